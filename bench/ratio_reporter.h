// A console reporter that also remembers each benchmark's time per iteration, so that a
// benchmark can be printed next to its baseline as a ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions, keep the median; without, the single run.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
                continue;
            }
            std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration && times_.count(name) != 0 &&
                medians_.count(name) != 0) {
                continue;
            }
            times_[name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate) {
                medians_[name] = true;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "name: x.xx times baseline" for each pair that ran.
    void PrintRatios(const std::vector<std::pair<std::string, std::string>>& pairs) const {
        std::printf("\n%-34s %-28s %s\n", "benchmark", "baseline (memcpy)", "ratio");
        for (const auto& [name, baseline] : pairs) {
            auto a = times_.find(name);
            auto b = times_.find(baseline);
            if (a == times_.end() || b == times_.end() || b->second <= 0) {
                continue;
            }
            std::printf("%-34s %-28s %.2f\n", name.c_str(), baseline.c_str(),
                        a->second / b->second);
        }
    }

    // The time per iteration of a benchmark that ran, in nanoseconds; 0 when it did not.
    double TimeOf(const std::string& name) const {
        auto found = times_.find(name);
        return found == times_.end() ? 0.0 : found->second;
    }

  private:
    std::map<std::string, double> times_;
    std::map<std::string, bool> medians_;
};

}  // namespace bench
