#pragma once

#include <functional>

// Runs other in a second process (forked from this one) while this process
// runs mine: the second process starts when this one is about to, so that
// the two overlap, and this process waits for its end. other returns whether
// its work went through, which the second process gives as its exit code
// (0 when it did, 1 when not; 3 when it was never started). A second process
// that cannot be made or does not exit fails the test; otherExitCode is -1
// then.
void RunBesideAnotherProcess(const std::function<bool()>& other, const std::function<void()>& mine,
                             int& otherExitCode);
