#pragma once

#include <QString>

#include <memory>

class QLockFile;

// The one door to the device package in the Programs folder: an installation
// replaces the package's files and catalogue only while it holds this lock,
// and a command copies the files it is going to send only while it holds it,
// so that no copy ever holds parts of two packages. The lock is a file beside
// the folder ("Programs.lock" for ".../Programs/"), shared by every window
// and every process of the program; one whose process has ended is taken
// over. It is held for moments (files moved or copied), so a holder is
// waited for, up to a bound.
class TProgramsFolderLock {
public:
    static constexpr int kDefaultWaitMs = 30000;

    explicit TProgramsFolderLock(const QString& programsFolder, int waitMs = kDefaultWaitMs);
    ~TProgramsFolderLock();
    TProgramsFolderLock(const TProgramsFolderLock&) = delete;
    TProgramsFolderLock& operator=(const TProgramsFolderLock&) = delete;

    [[nodiscard]] bool Held() const { return FHeld; }
    // Why it is not held, for the log and the user: the holding process,
    // or the lock file that could not be made.
    [[nodiscard]] const QString& Problem() const { return FProblem; }

    [[nodiscard]] static QString LockFilePath(const QString& programsFolder);

private:
    std::unique_ptr<QLockFile> FFile;
    bool FHeld = false;
    QString FProblem;
};
