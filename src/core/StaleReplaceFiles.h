#pragma once

#include <QString>
#include <QStringList>

// An ini or store file is replaced by writing its new content beside it under
// "<file name>.XXXXXX" and renaming that over the file. A process killed in
// between leaves the replacement behind; it holds nothing the real file
// needs. Such files are removed once they are older than any replace can
// take, so a replace that another process is doing right now is never
// disturbed.

inline constexpr int kStaleReplaceAgeSeconds = 60;

// True for "<name>.ini.XXXXXX" and "<name>.dat.XXXXXX" (six letters or digits).
[[nodiscard]] bool IsReplaceFileName(const QString& fileName);
// Removes the stale replacement files directly in folder; returns their names.
QStringList RemoveStaleReplaceFiles(const QString& folder);
