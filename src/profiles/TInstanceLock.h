#pragma once

#include <QString>

// Tells the first running instance of the program from later ones, so that
// only the first removes the working profiles earlier runs left behind. The
// lock lives in the given folder (the runtime folder) for the object's
// lifetime. A start is the first when no other instance runs at that time,
// whichever of them started first. The system drops the lock when its
// process ends, however it ends, so a crashed instance holds no start back.
class TInstanceLock {
public:
    explicit TInstanceLock(const QString& folder, const QString& name = QStringLiteral("Vantelo3"));
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    [[nodiscard]] bool IsFirstInstance() const { return FFirst; }

private:
    int FHandle = -1;
    bool FFirst = false;
};
