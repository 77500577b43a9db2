/*
 * Replaces a file's content through a QSaveFile, so a failed write leaves the old file standing.
 * WriteWholeFile opens, marks and fills the replacement, then leaves the flush and the rename to
 * CommitSaveFile.
 */
#include "SaveFileCommit.h"

#include <QSaveFile>

#include "StaleReplaceFiles.h"

bool CommitSaveFile(QSaveFile& file, QString* reason)
{
    if (!file.isOpen()) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    if (!file.flush()) {
        if (reason)
            *reason = file.errorString();
        // The reason is copied before this point; once writing is cancelled, commit() can only
        // discard and return false.
        file.cancelWriting();
        (void)file.commit(); // removes the partial file at once
        return false;
    }
    if (!file.commit()) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    return true;
}

bool WriteWholeFile(const QString& path, QByteArrayView bytes, QString* reason)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    // Marked before the first byte is written, so a sweep running meanwhile finds the replacement
    // held.
    HoldReplaceFile(file.handle());
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        if (reason)
            *reason = file.errorString();
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file, reason);
}
