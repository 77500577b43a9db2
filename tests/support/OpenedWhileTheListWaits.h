#pragma once

// Another process of the program that holds the profile list of a data
// folder and, when told to, opens a profile (marks it open in a window, as
// a window of that process would) and only then lets go of the list, keeping
// the profile open until the object goes. A change of this process that
// waits for the list meanwhile finds the profile open once it has the list.
#include "ProfileOpenMark.h"
#include "TProfileCatalogue.h"
#include "TProfileWriteLock.h"

#include <QString>
#include <QStringList>

#include <optional>

#include <sys/wait.h>
#include <unistd.h>

class TOpenedWhileTheListWaits {
public:
    // base: the data folder whose list is held; marks: the folder of the
    // open marks; key: what the other process opens.
    TOpenedWhileTheListWaits(const QString& base, const QString& marks, const QString& key)
    {
        if (pipe(FReady) != 0 || pipe(FGo) != 0 || pipe(FOpened) != 0)
            return;
        FChild = fork();
        if (FChild == 0) {
            std::optional<TProfileListLock> list;
            list.emplace(base);
            const char taken = list->Held() ? '1' : '0';
            (void)!write(FReady[1], &taken, 1);
            char c = 0;
            if (read(FGo[0], &c, 1) != 1 || c != 'o') {
                _exit(0);
            }
            const TProfileOpenMark mark(marks, QStringList{key});
            list.reset();
            (void)!write(FOpened[1], "o", 1);
            (void)!read(FGo[0], &c, 1); // until the test ends
            _exit(0);
        }
        char taken = 0;
        Taken = FChild > 0 && read(FReady[0], &taken, 1) == 1 && taken == '1';
    }
    ~TOpenedWhileTheListWaits() { Release(); }
    TOpenedWhileTheListWaits(const TOpenedWhileTheListWaits&) = delete;
    TOpenedWhileTheListWaits& operator=(const TOpenedWhileTheListWaits&) = delete;

    // The other process opens the profile and lets go of the list; once
    // this returns, the profile is open there and the list is free.
    void OpenAndLetGo()
    {
        if (FChild <= 0 || FOpenedDone)
            return;
        (void)!write(FGo[1], "o", 1);
        char c = 0;
        FOpenedDone = read(FOpened[0], &c, 1) == 1;
    }
    // While the result lives, the first wait of this process for the list
    // has the other process open the profile and let go (and counts it in
    // waits); the waits go on.
    [[nodiscard]] TProfileWriteLock::TWaitWatcherScope OpenAtTheFirstWait(int& waits)
    {
        return TProfileWriteLock::TWaitWatcherScope([this, &waits](const TProfileWriteLock::TWaitNotice& notice) {
            if (notice.First) {
                ++waits;
                OpenAndLetGo();
            }
            return true;
        });
    }
    // The other process ends (and lets go of what it still holds).
    void Release()
    {
        if (FChild <= 0)
            return;
        (void)!write(FGo[1], "x", 1);
        int status = 0;
        waitpid(FChild, &status, 0);
        FChild = -1;
        for (int* pipe : {FReady, FGo, FOpened})
            for (int i = 0; i < 2; ++i)
                close(pipe[i]);
    }
    [[nodiscard]] pid_t Pid() const { return FChild; }
    bool Taken = false;

private:
    int FReady[2] = {-1, -1};
    int FGo[2] = {-1, -1};
    int FOpened[2] = {-1, -1};
    pid_t FChild = -1;
    bool FOpenedDone = false;
};
