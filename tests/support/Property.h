#pragma once

// Property tests: RapidCheck draws random sequences of commands and shrinks a
// failure to its shortest form. The test command runs a fixed seed, so no
// landing fails on a new draw; a deep run (VANTELO_DEEP=1, scripts/deep.sh)
// draws many more cases from a new seed. VANTELO_PROPERTY_SEED=N repeats the
// run of seed N; VANTELO_PROPERTY_CASES=N sets the number of cases. A failure
// names its seed and the shrunk sequence; keep each as a row of its own.

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QString>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "TestDepth.h"

namespace vantelo_property {

struct PropertyRun
{
    int Cases = 20;       // in the test command
    int DeepCases = 2000; // in a deep run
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

// Checks the property inside the running GoogleTest test; fails it with the
// seed and RapidCheck's shrunk counterexample.
template <typename Testable>
void CheckProperty(const PropertyRun& run, Testable&& testable)
{
    rc::detail::TestParams params;
    params.seed = PropertySeed(run);
    params.maxSuccess = PropertyCases(run);
    params.maxSize = run.MaxSize;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    rc::detail::TestMetadata metadata;
    metadata.id = std::string(info->test_suite_name()) + "/" + info->name();
    metadata.description = info->name();
    const auto result = rc::detail::checkTestable(std::forward<Testable>(testable), metadata, params);
    std::ostringstream message;
    rc::detail::printResultMessage(result, message);
    std::cout << "[property] " << metadata.id << " seed " << params.seed << ", " << params.maxSuccess
              << " cases\n";
    if (!result.template is<rc::detail::SuccessResult>())
        ADD_FAILURE() << "seed " << params.seed << " (VANTELO_PROPERTY_SEED=" << params.seed << ")\n"
                      << message.str();
}

} // namespace vantelo_property
