#pragma once

#include <QByteArrayView>
#include <QString>

class QSaveFile;

// A file is replaced through a QSaveFile: written beside the old one, then
// renamed over it. Opened buffered, a write the disk cuts short (disk full,
// a file size limit) shows only in the flush inside commit(), which renames
// all the same and leaves a short file in the old one's place. These put the
// new file in place only once every byte reached it.

// Flushes what file still buffers and commits it when that worked; a failed
// or short flush cancels instead and keeps the old file. reason, when given,
// gets why it failed.
bool CommitSaveFile(QSaveFile& file, QString* reason = nullptr);

// Writes bytes as the whole new content of path. False keeps the old file
// (reason, when given, tells why).
bool WriteWholeFile(const QString& path, QByteArrayView bytes, QString* reason = nullptr);
