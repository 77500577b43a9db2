#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QLockFile;

// Marks a profile open in a window of the program, and finds who else has
// it open: another window (of this or another instance of the program), by
// the same mark, or an unattended run, by the lock it holds for its whole
// run (TProfileLock). A window's mark is a lock file "<key>.window.lock" in
// the folder of the runs' locks, under every text that names the profile. A
// run's lock is only read, never taken, so a scheduled run that starts
// meanwhile is not held back by a window. A mark whose process has ended is
// taken over; the marks go with the object.
class TProfileOpenMark {
public:
    TProfileOpenMark(QString folder, const QStringList& keys);
    ~TProfileOpenMark();
    TProfileOpenMark(const TProfileOpenMark&) = delete;
    TProfileOpenMark& operator=(const TProfileOpenMark&) = delete;

    // Who else had the profile open when the mark was made.
    struct TOther {
        bool Run = false; // an unattended run, else a window
        qint64 Pid = 0;
        QString Key;
        QString Host; // another computer's (a data folder on a share); empty: this one
        QString File; // the mark or lock file that names it
    };
    [[nodiscard]] const std::optional<TOther>& Other() const { return FOther; }
    // What a window tells of it: empty when nobody else has it open.
    [[nodiscard]] QString Notice(const QString& profileName) const;

    [[nodiscard]] static QString LockFilePath(const QString& folder, const QString& key);
    // Whether a file of the marks' folder, by its name, is a window's mark
    // or an unattended run's lock: each holds a profile open at the place of
    // its folder only, so a copy elsewhere (a data folder moved whole) would
    // name a process that has nothing open there.
    [[nodiscard]] static bool IsMarkFileName(const QString& fileName);

    // Who else has the profile under key open now: an unattended run (by
    // its lock in folder), else a window of another process, or another
    // window of this one (by its mark; own: the asking window's own mark,
    // which is no other); nothing when none does.
    [[nodiscard]] static std::optional<TOther> OpenElsewhere(const QString& folder, const QString& key,
                                                             const TProfileOpenMark* own = nullptr);
    // Who in another process (a window, an unattended run, on this
    // computer or another) has the profile under key open now; nothing
    // when none does. The windows of this process are left out.
    [[nodiscard]] static std::optional<TOther> OpenInAnotherProcess(const QString& folder, const QString& key);
    // Whether this mark holds the profile under key (the keys compare as
    // the profile list's do, without regard to case).
    [[nodiscard]] bool Holds(const QString& key) const;
    // Who other is, as a window tells it: "an unattended run of the program
    // (process 4711)", "another window of the program (process 4711)".
    [[nodiscard]] static QString Who(const TOther& other);

private:
    std::vector<std::unique_ptr<QLockFile>> FMarks;
    QStringList FPaths; // of the marks held
    std::optional<TOther> FOther;
};
