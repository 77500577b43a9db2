#pragma once

// Another process of the program that holds the profile list of a data
// folder and, when told to, does something under the list's lock (opens a
// profile, stores one of its own...) and only then lets go of the list,
// keeping what it did until the object goes. A change of this process that
// waits for the list meanwhile finds it done once it has the list.
#include "ProfileOpenMark.h"
#include "TProfileCatalogue.h"
#include "TProfileWriteLock.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

class TDoneWhileTheListWaits {
public:
    // base: the data folder whose list is held; done runs in the other
    // process under the list's lock, and what it returns is kept there until
    // the process ends.
    TDoneWhileTheListWaits(const QString& base, const std::function<std::shared_ptr<void>()>& done)
    {
        if (pipe(FReady) != 0 || pipe(FGo) != 0 || pipe(FDone) != 0)
            return;
        FChild = fork();
        if (FChild == 0) {
            std::optional<TProfileListLock> list;
            list.emplace(base);
            const char taken = list->Held() ? '1' : '0';
            (void)!write(FReady[1], &taken, 1);
            char c = 0;
            if (read(FGo[0], &c, 1) != 1 || c != 'd') {
                _exit(0);
            }
            const std::shared_ptr<void> kept = done();
            list.reset();
            (void)!write(FDone[1], "d", 1);
            (void)!read(FGo[0], &c, 1); // until the test ends
            _exit(0);
        }
        char taken = 0;
        Taken = FChild > 0 && read(FReady[0], &taken, 1) == 1 && taken == '1';
    }
    ~TDoneWhileTheListWaits() { Release(); }
    TDoneWhileTheListWaits(const TDoneWhileTheListWaits&) = delete;
    TDoneWhileTheListWaits& operator=(const TDoneWhileTheListWaits&) = delete;

    // The other process does what it was given and lets go of the list;
    // once this returns, it is done there and the list is free.
    void DoAndLetGo()
    {
        if (FChild <= 0 || FDoneThere)
            return;
        (void)!write(FGo[1], "d", 1);
        char c = 0;
        FDoneThere = read(FDone[0], &c, 1) == 1;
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
        for (int* pipe : {FReady, FGo, FDone})
            for (int i = 0; i < 2; ++i)
                close(pipe[i]);
    }
    [[nodiscard]] pid_t Pid() const { return FChild; }
    [[nodiscard]] bool Done() const { return FDoneThere; }
    bool Taken = false;

private:
    int FReady[2] = {-1, -1};
    int FGo[2] = {-1, -1};
    int FDone[2] = {-1, -1};
    pid_t FChild = -1;
    bool FDoneThere = false;
};

// The other process opens a profile (marks it open in a window, as a window
// of that process would), keeping it open until the object goes.
class TOpenedWhileTheListWaits : public TDoneWhileTheListWaits {
public:
    // base: the data folder whose list is held; marks: the folder of the
    // open marks; key: what the other process opens.
    TOpenedWhileTheListWaits(const QString& base, const QString& marks, const QString& key)
        : TDoneWhileTheListWaits(base, [marks, key] {
              return std::shared_ptr<void>(std::make_shared<TProfileOpenMark>(marks, QStringList{key}));
          })
    {
    }

    // The other process opens the profile and lets go of the list; once
    // this returns, the profile is open there and the list is free.
    void OpenAndLetGo() { DoAndLetGo(); }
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
};
