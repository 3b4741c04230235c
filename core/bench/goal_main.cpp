// The main of every benchmark program that has none of its own: runs the
// benchmarks as Google Benchmark's own main does, then checks the goals the
// program's files declared (bench::Goals), each on its own line and in the
// run's summary.
#include "core/bench/goal_reporter.hpp"

int main(int argc, char** argv) {
  bench::GoalReporter reporter;
  return bench::run_benchmarks(argc, argv, reporter);
}
