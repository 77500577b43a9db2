#pragma once

#include <QString>

enum class TUnzipResult {
    Done,
    CannotOpenArchive,   // missing, unreadable or not a zip archive
    UnsafeEntry,         // an entry would land outside the folder, or is a link
    CorruptEntry,        // an entry cannot be read back intact
    CannotWrite,         // the target folder or a file in it cannot be written
    NoUnzipModule,       // the program's zip reading module cannot be loaded; nothing is written
};

// A sentence for the user.
[[nodiscard]] QString UnzipResultText(TUnzipResult result);

// Unpacks zipFile into destFolder, overwriting files of the same names, and
// returns when every file is written. filter, when not empty, is a wildcard
// ("*.xml") that the top-level items must match to be unpacked. Before
// anything is written every entry is checked: a name with "..", an absolute
// name or a symbolic link refuses the whole archive. A link already in
// destFolder is never followed (an entry that would pass through it stops the
// unpacking), so nothing lands outside destFolder.
[[nodiscard]] TUnzipResult ShellUnzip(const QString& zipFile, const QString& destFolder,
                                      const QString& filter = QString());
