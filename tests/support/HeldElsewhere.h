#pragma once

// What a second process holds (a lock of a profile folder or of the profile
// list, taken as another run of the program takes it) until the test lets
// it go or the object goes.
#include <functional>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

class THeldElsewhere {
public:
    // take runs in a child forked from this process and says whether it
    // took what it holds; the child holds it until Release. A deferred
    // child is forked now and takes it only at Take() (so that it is forked
    // while this process holds nothing, and takes the lock in the middle of
    // a command of this process's).
    explicit THeldElsewhere(const std::function<bool()>& take, bool deferred = false)
    {
        int ready[2];
        int go[2];
        if (pipe(ready) != 0 || pipe(go) != 0)
            return;
        FDeferred = deferred;
        FPid = fork();
        if (FPid == 0) {
            close(ready[0]);
            close(go[1]);
            char start = 0;
            if (deferred && (read(go[0], &start, 1) != 1 || start != 's'))
                _exit(0);
            const char taken = take() ? '1' : '0';
            (void)!write(ready[1], &taken, 1);
            char byte = 0;
            (void)!read(go[0], &byte, 1); // until the parent lets go
            _exit(0);
        }
        close(ready[1]);
        close(go[0]);
        FGo = go[1];
        FReady = ready[0];
        if (!deferred)
            Take();
    }
    // The child takes what it holds (done by the constructor unless
    // deferred); Taken says whether it did.
    bool Take()
    {
        if (FReady < 0)
            return Taken;
        if (FDeferred && FGo >= 0) {
            const char start = 's';
            (void)!write(FGo, &start, 1);
        }
        char taken = 0;
        Taken = FPid > 0 && read(FReady, &taken, 1) == 1 && taken == '1';
        close(FReady);
        FReady = -1;
        return Taken;
    }
    ~THeldElsewhere()
    {
        Release();
        if (FReady >= 0)
            close(FReady);
    }
    THeldElsewhere(const THeldElsewhere&) = delete;
    THeldElsewhere& operator=(const THeldElsewhere&) = delete;

    [[nodiscard]] pid_t Pid() const { return FPid; }
    // The child lets go and ends; once this returns, what it held is free.
    void Release()
    {
        // Said, not only closed: a child forked meanwhile may keep a copy
        // of the pipe's end open.
        if (FGo >= 0) {
            (void)!write(FGo, "x", 1);
            close(FGo);
        }
        FGo = -1;
        if (FPid > 0) {
            int status = 0;
            (void)waitpid(FPid, &status, 0);
        }
        FPid = -1;
    }
    bool Taken = false;

private:
    pid_t FPid = -1;
    int FGo = -1;
    int FReady = -1;
    bool FDeferred = false;
};

// A take for THeldElsewhere: the child makes a TLock of what (a folder, the
// profile list's data folder) and holds it until it ends.
template <class TLock, class TWhat>
std::function<bool()> Taking(TWhat what)
{
    return [what] {
        static std::unique_ptr<TLock> lock;
        lock = std::make_unique<TLock>(what);
        return lock->Held();
    };
}
