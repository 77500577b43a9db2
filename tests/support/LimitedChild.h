#pragma once

#include <QByteArray>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// What a child process run under a file-size limit gave back.
struct TLimitedChild {
    bool Started = false;
    bool Exited = false; // false: it ended by a signal (Signal)
    int ExitCode = -1;
    int Signal = 0;
    QByteArray ErrorOutput; // all it wrote to its standard error
};

// Runs body in a child forked from this process whose files may not grow
// beyond limit bytes (SIGXFSZ ignored, so a write past it fails as on a
// full disk), catching its standard error; body's result is the child's
// exit code (3 when the limit could not be set).
inline TLimitedChild RunUnderFileSizeLimit(rlim_t limit, const std::function<int()>& body)
{
    TLimitedChild result;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return result;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return result;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit bound{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &bound) != 0)
            ::_exit(3);
        ::_exit(body());
    }
    result.Started = true;
    ::close(pipeEnds[1]);
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.ErrorOutput.append(buffer, qsizetype(got));
    ::close(pipeEnds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return result;
    result.Exited = WIFEXITED(status);
    result.ExitCode = result.Exited ? WEXITSTATUS(status) : -1;
    result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}
