#pragma once

#include <QString>
#include <QStringList>

// An ini or store file is replaced by writing its new content beside it under
// "<file name>.XXXXXX" and renaming that over the file. A process killed in
// between leaves the replacement behind; it holds nothing the real file
// needs. The writer holds a lock on its replacement for as long as it has it
// open (HoldReplaceFile), and the system lets the lock go when the writer
// ends, however it ends. A sweep removes only a replacement nobody holds and
// that is older than any replace can take: one that another window or
// process is staging, however long it takes, is never its to remove.

inline constexpr int kStaleReplaceAgeSeconds = 60;

// Marks the replacement open on handle as held by its writer (a lock of its
// open file, let go when it is closed or the process ends).
void HoldReplaceFile(int handle);
// Removes the replacement at path when no writer holds it; false (and the
// file left) when one does or it could not be removed.
[[nodiscard]] bool RemoveAbandonedReplaceFile(const QString& path);

// True for "<name>.ini.XXXXXX" and "<name>.dat.XXXXXX" (six letters or digits).
[[nodiscard]] bool IsReplaceFileName(const QString& fileName);
// Removes the stale replacement files directly in folder; returns their names.
QStringList RemoveStaleReplaceFiles(const QString& folder);

// A replace of a file anywhere (a configuration the user saves to a folder of
// their choice) is noted in a journal folder while it runs. A process killed
// in between leaves its note; the next start reads it and sweeps the
// replacement left beside that file. Without a journal folder (or with a
// relative one, which is refused) nothing is noted.
void SetReplaceJournalFolder(const QString& folder);
[[nodiscard]] QString ReplaceJournalFolder();

// True for "<target's file name>.XXXXXX" (six letters or digits).
[[nodiscard]] bool IsReplaceFileOf(const QString& fileName, const QString& targetFileName);
// Removes the stale replacements of one file; returns their paths.
QStringList RemoveStaleReplaceFilesOf(const QString& targetPath);

// Notes a replace of targetPath for as long as it lives.
class TReplaceNote {
public:
    explicit TReplaceNote(const QString& targetPath);
    ~TReplaceNote();
    TReplaceNote(const TReplaceNote&) = delete;
    TReplaceNote& operator=(const TReplaceNote&) = delete;

private:
    QString FNote;
};

// Sweeps the replacements of every stale note in the journal folder and
// removes those notes; returns the paths of the replacements removed.
QStringList SweepReplaceJournal();
