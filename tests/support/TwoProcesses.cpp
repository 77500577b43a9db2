#include "TwoProcesses.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

void RunBesideAnotherProcess(const std::function<bool()>& other, const std::function<void()>& mine,
                             int& otherExitCode)
{
    otherExitCode = -1;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The second process: it waits for the go, does its work and ends
        // without returning into the test.
        close(go[1]);
        char byte = 0;
        if (read(go[0], &byte, 1) != 1)
            _exit(3);
        _exit(other() ? 0 : 1);
    }
    close(go[0]);
    if (child < 0) {
        close(go[1]);
        FAIL() << "no second process";
    }
    const bool started = write(go[1], "x", 1) == 1;
    close(go[1]); // unstarted, the second process reads the end and exits
    if (started)
        mine();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(started) << "the second process was not started";
    ASSERT_TRUE(WIFEXITED(status));
    otherExitCode = WEXITSTATUS(status);
}
