// Google Benchmark's console output, keeping every run for the goals the
// program's files declared (goal.hpp), and the run of a benchmark program
// that ends by checking them.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "core/bench/goal.hpp"

namespace bench {

class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      bench::Run kept{.benchmark = std::move(name),
                      .seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit),
                      .failed = run.error_occurred || run.iterations == 0};
      for (const auto& [counter, value] : run.counters) kept.counters.emplace(counter, value);
      runs_.add(std::move(kept));
    }
    ConsoleReporter::ReportRuns(runs);
  }

  const Runs& runs() const { return runs_; }

 private:
  Runs runs_;
};

// Runs the benchmarks the command line picks, then checks every declared
// goal; the program's exit status, 1 when any goal reads "not run".
inline int run_benchmarks(int argc, char** argv, GoalReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  declare_goals();
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool all_run = check_goals(reporter.runs(), declared_goals(), stdout);
  benchmark::Shutdown();
  return all_run ? 0 : 1;
}

}  // namespace bench
