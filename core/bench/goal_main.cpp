// The main of every benchmark program that has none of its own: runs the
// benchmarks as Google Benchmark's own main does, then checks the goals the
// program's files declared (bench::Goals) against the runs, each on its own
// line and in the run's summary.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/bench/goal.hpp"

namespace {

// One figure of every run of each benchmark, errored runs left out.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      runs_[name].push_back(run);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void check_goals() const {
    for (const bench::Target& target : bench::declared_goals()) {
      const auto value = figure(target);
      if (!value) continue;
      const bool met = target.at_least ? *value >= target.limit : *value <= target.limit;
      const std::string measured = fmt::format("{:.2f}{}", *value, target.unit);
      fmt::print(
          "{}: {} {}\n", target.figure, measured,
          bench::check({std::string(target.figure), measured,
                        fmt::format("{} {}{}", target.at_least ? ">=" : "<=", target.limit, target.unit),
                        met}));
    }
  }

 private:
  // The target's figure over the runs of its benchmark: their median, or
  // their worst; none when the benchmark (or the one it is set over) did not run.
  std::optional<double> figure(const bench::Target& target) const {
    const auto values = figures(target.benchmark, target);
    if (values.empty()) return std::nullopt;
    double value = pick(values, target);
    if (!target.over.empty()) {
      const auto under = figures(target.over, target);
      if (under.empty()) return std::nullopt;
      value /= pick(under, target);
    }
    return value;
  }

  std::vector<double> figures(std::string_view benchmark, const bench::Target& target) const {
    std::vector<double> values;
    const auto found = runs_.find(std::string(benchmark));
    if (found == runs_.end()) return values;
    for (const Run& run : found->second) {
      if (!target.counter.empty()) {
        const auto counter = run.counters.find(std::string(target.counter));
        if (counter != run.counters.end()) values.push_back(counter->second * target.scale);
      } else {
        const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        values.push_back(target.over.empty() ? seconds * unit_multiplier(target.unit) : seconds);
      }
    }
    return values;
  }

  static double pick(std::vector<double> values, const bench::Target& target) {
    std::ranges::sort(values);
    if (target.worst) return target.at_least ? values.front() : values.back();
    return values[values.size() / 2];
  }

  static double unit_multiplier(std::string_view unit) {
    if (unit == " us") return 1e6;
    if (unit == " ms") return 1e3;
    return 1;
  }

  std::map<std::string, std::vector<Run>> runs_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.check_goals();
  benchmark::Shutdown();
  return 0;
}
