#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Zip archives for tests, written here byte by byte so that no test links a
// zip library (the program reads archives through its zip module, loaded at
// the first unpacking). Entries are stored uncompressed, so a test can
// damage an entry's data in place.
struct TTestZipEntry {
    QByteArray Name;          // a name ending in "/" is a folder
    QByteArray Content;
    bool SymbolicLink = false; // marked as a Unix link (Content is its target)
};

// The archive's bytes, entries in the order given.
[[nodiscard]] QByteArray TestZipBytes(const std::vector<TTestZipEntry>& entries);
// Writes the archive to path; false when it cannot be written.
bool WriteTestZip(const QString& path, const std::vector<TTestZipEntry>& entries);
