#pragma once

// Property tests: RapidCheck draws random sequences of commands and shrinks a
// failure to its shortest form. The test command runs a fixed seed, so no
// landing fails on a new draw; a deep run (VANTELO_DEEP=1, scripts/deep.sh)
// draws many more cases from a new seed. VANTELO_PROPERTY_SEED=N repeats the
// run of seed N; VANTELO_PROPERTY_CASES=N sets the number of cases. A failure
// names its seed and the shrunk sequence; keep each as a row of its own.
//
// A property that counts what it draws (CheckProperty with TRounds) draws in
// a deep run until that count reaches VANTELO_PROPERTY_STEPS (else the run's
// DeepSteps): in rounds of one cycle of sizes (MaxSize + 1 cases), round k
// from the first seed + k, so that a run can be split over several processes,
// each with a first seed of its own and its share of the steps. A round that
// fails names its seed and cases (VANTELO_PROPERTY_SEED=S
// VANTELO_PROPERTY_CASES=C repeats it alone); with VANTELO_PROPERTY_GO_ON=1
// the run goes on with the next round, shrinking the first few failures (a
// property may go on past a failure within its round too, telling it as it
// was drawn, so that the later rounds draw every size).

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "TestDepth.h"

namespace vantelo_property {

struct PropertyRun
{
    int Cases = 20;       // in the test command
    int DeepCases = 2000; // in a deep run
    qint64 DeepSteps = 0; // in a deep run of a property that counts its commands (TRounds)
    int MaxSize = 40;     // the longest sequence RapidCheck grows to
    std::uint64_t Seed = 1;
};

[[nodiscard]] inline std::uint64_t PropertySeed(const PropertyRun& run)
{
    bool ok = false;
    const qulonglong given = qEnvironmentVariable("VANTELO_PROPERTY_SEED").toULongLong(&ok);
    if (ok)
        return given;
    if (DeepRun())
        return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return run.Seed;
}

[[nodiscard]] inline int PropertyCases(const PropertyRun& run)
{
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("VANTELO_PROPERTY_CASES", &ok);
    if (ok && given > 0)
        return given;
    return DeepRun() ? run.DeepCases : run.Cases;
}

// The commands a deep run draws before it ends; 0 when it draws a number of
// cases instead (the test command, or VANTELO_PROPERTY_CASES given).
[[nodiscard]] inline qint64 PropertySteps(const PropertyRun& run)
{
    if (!DeepRun() || run.DeepSteps <= 0 || qEnvironmentVariableIsSet("VANTELO_PROPERTY_CASES"))
        return 0;
    bool ok = false;
    const qint64 given = qEnvironmentVariable("VANTELO_PROPERTY_STEPS").toLongLong(&ok);
    return ok && given > 0 ? given : run.DeepSteps;
}

// VANTELO_PROPERTY_GO_ON=1: a deep run goes on past a round that broke.
[[nodiscard]] inline bool PropertyGoOn()
{
    return qEnvironmentVariableIntValue("VANTELO_PROPERTY_GO_ON") != 0;
}

// One round: RapidCheck's run of cases from seed. Fails the running
// GoogleTest test with the seed and the shrunk counterexample (the first
// counterexample when shrink is false); false when the property broke.
template <typename Testable>
bool CheckRound(const PropertyRun& run, std::uint64_t seed, int cases, bool shrink, Testable& testable)
{
    rc::detail::TestParams params;
    params.seed = seed;
    params.maxSuccess = cases;
    params.maxSize = run.MaxSize;
    params.disableShrinking = !shrink;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    rc::detail::TestMetadata metadata;
    metadata.id = std::string(info->test_suite_name()) + "/" + info->name();
    metadata.description = info->name();
    const auto result = rc::detail::checkTestable(testable, metadata, params);
    std::ostringstream message;
    rc::detail::printResultMessage(result, message);
    std::cout << "[property] " << metadata.id << " seed " << params.seed << ", " << params.maxSuccess
              << " cases" << std::endl;
    if (result.template is<rc::detail::SuccessResult>())
        return true;
    ADD_FAILURE() << "seed " << params.seed << " (VANTELO_PROPERTY_SEED=" << params.seed
                  << " VANTELO_PROPERTY_CASES=" << params.maxSuccess << (DeepRun() ? " VANTELO_DEEP=1" : "")
                  << (shrink ? "" : "; not shrunk") << ")\n"
                  << message.str();
    return false;
}

// Checks the property inside the running GoogleTest test; fails it with the
// seed and RapidCheck's shrunk counterexample.
template <typename Testable>
void CheckProperty(const PropertyRun& run, Testable&& testable)
{
    (void)CheckRound(run, PropertySeed(run), PropertyCases(run), true, testable);
}

// Shrinking a sequence of a hundred steps costs some hundred sequences: past
// the first few rounds that broke, a round that breaks is told unshrunk.
inline constexpr int kShrunkRounds = 3;

// What a property that counts its commands tells the rounds: how many it
// has drawn, and that a round begins.
struct TRounds {
    std::function<qint64()> Drawn;
    std::function<void()> Begin;
};

// As above; a deep run draws rounds until rounds.Drawn() reaches
// PropertySteps.
template <typename Testable>
void CheckProperty(const PropertyRun& run, const TRounds& rounds, Testable&& testable)
{
    const qint64 steps = PropertySteps(run);
    if (steps <= 0) {
        rounds.Begin();
        (void)CheckRound(run, PropertySeed(run), PropertyCases(run), true, testable);
        return;
    }
    const bool goOn = PropertyGoOn();
    const std::uint64_t first = PropertySeed(run);
    std::uint64_t seed = first;
    int broken = 0;
    while (rounds.Drawn() < steps) {
        rounds.Begin();
        if (!CheckRound(run, seed++, run.MaxSize + 1, broken < kShrunkRounds, testable) && (++broken, !goOn))
            break;
    }
    std::cout << "[property] rounds from seed " << first << " to " << seed - 1 << ": " << rounds.Drawn()
              << " commands drawn of " << steps << ", " << broken << " round(s) broke" << std::endl;
}

} // namespace vantelo_property
