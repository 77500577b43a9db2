#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

// Console output plus one line with the ratio of two benchmarks of the same
// run (the measured one over its baseline), from their median real times
// when repetitions are asked for and from the single run otherwise.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    TRatioReporter(std::string measured, std::string baseline)
        : FMeasured(std::move(measured)), FBaseline(std::move(baseline))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                auto& slot = FTimes[run.run_name.function_name];
                if (median || !slot.FromMedian)
                    slot = {run.GetAdjustedRealTime(), median};
            }
        }
    }

    // Real times of both per iteration in the benchmarks' own unit; false
    // when either did not run.
    bool Times(double& measured, double& baseline) const
    {
        const auto m = FTimes.find(FMeasured);
        const auto b = FTimes.find(FBaseline);
        if (m == FTimes.end() || b == FTimes.end() || b->second.Time <= 0)
            return false;
        measured = m->second.Time;
        baseline = b->second.Time;
        return true;
    }

    void PrintRatio(const char* what) const
    {
        double measured = 0;
        double baseline = 0;
        if (Times(measured, baseline))
            std::printf("%s: %s over %s = %.2f\n", what, FMeasured.c_str(), FBaseline.c_str(), measured / baseline);
    }

private:
    struct TTime {
        double Time = 0;
        bool FromMedian = false;
    };
    std::string FMeasured;
    std::string FBaseline;
    std::map<std::string, TTime> FTimes;
};
