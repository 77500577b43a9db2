#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Tells the first running instance of the program from later ones, so that
// only the first removes the working profiles earlier runs left behind. The
// lock lives in the given folder (the runtime folder) for the object's
// lifetime; a lock left by a crashed instance is taken over.
class TInstanceLock {
public:
    explicit TInstanceLock(const QString& folder, const QString& name = QStringLiteral("Vantelo3"));
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    [[nodiscard]] bool IsFirstInstance() const { return FFirst; }

private:
    std::unique_ptr<QLockFile> FLock;
    bool FFirst = false;
};
