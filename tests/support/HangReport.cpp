/*
 * Starts a thread that sleeps for a set time, then names the running test and has gdb print the
 * stacks of this process's threads to standard error. A GoogleTest listener writes the name as
 * tests start and end and the sleeping thread reads it later, so both go through one mutex. The
 * listener has to be added before the tests run, or the report can name none.
 */
#include "HangReport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::mutex gRunningLock;
std::string gRunning;

// Keeps the name of the test now running.
class TRunningTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        const std::lock_guard lock(gRunningLock);
        gRunning = std::string(info.test_suite_name()) + "." + info.name();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const std::lock_guard lock(gRunningLock);
        gRunning.clear();
    }
};

void Report(int seconds)
{
    std::string running;
    {
        // Copied so that the lock is free again before gdb runs.
        const std::lock_guard lock(gRunningLock);
        running = gRunning.empty() ? std::string("none (between tests)") : gRunning;
    }
    std::fprintf(stderr, "\n[ hang report ] the process has run for %d s; the test running: %s; its threads:\n",
                 seconds, running.c_str());
    std::fflush(stderr);
    const std::string pid = std::to_string(getpid());
    // pid has to outlive this array, which points into its text; -batch makes gdb quit after the
    // last command.
    const char* argv[] = {"gdb", "-p", pid.c_str(), "-batch", "-nx", "-ex", "set pagination off",
                          "-ex", "thread apply all bt 40", "-ex", "detach", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // gdb's answers go where the test's failures go.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "gdb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number instead of setting errno.
    if (spawned != 0) {
        std::fprintf(stderr, "[ hang report ] gdb could not be started (error %d): no threads to show\n", spawned);
        return;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::fprintf(stderr, "[ hang report ] end\n");
    std::fflush(stderr);
}

} // namespace

void StartHangReport()
{
    const char* text = std::getenv("VANTELO_HANG_REPORT_SECONDS");
    // Text that does not start with a number gives 0 and turns the report off, as an unset
    // variable does.
    const int seconds = text ? std::atoi(text) : 0;
    if (seconds <= 0)
        return;
    ::testing::UnitTest::GetInstance()->listeners().Append(new TRunningTest);
    // gdb is started as a child of this process; the kernel lets a process
    // read only its own descendants unless it is told otherwise.
    (void)prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    // Nothing joins this thread: when the tests end first, the process exits during the sleep and
    // no report appears.
    std::thread([seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        Report(seconds);
    }).detach();
}
