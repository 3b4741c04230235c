// A goal a benchmark checks. Its words close the figure's printed line, and
// its row goes to the file SOLVARO_BENCH_GOALS names (scripts/bench.sh sets
// it), from which `make bench` prints every goal of the run at its end.
#pragma once

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct Goal {
  std::string figure;    // what is measured, as the summary names it
  std::string measured;  // the figure with its unit, as printed
  std::string limit;     // "<= 4", ">= 3x", with its unit
  bool met = false;
  // For a goal set below what the engine itself costs: that cost, measured
  // in the same run, and what it is.
  std::string floor = {};
};

// Keeps the row and answers "(goal <= 4)" or "(goal <= 4, MISSED)".
inline std::string check(const Goal& goal) {
  if (const char* path = std::getenv("SOLVARO_BENCH_GOALS"); path != nullptr && *path != '\0') {
    if (std::FILE* file = std::fopen(path, "a")) {
      fmt::print(file, "{}\t{}\t{}\t{}\t{}\n", goal.figure, goal.measured, goal.limit,
                 goal.met ? "met" : "MISSED", goal.floor);
      std::fclose(file);
    }
  }
  return fmt::format("(goal {}{})", goal.limit, goal.met ? "" : ", MISSED");
}

// A goal on one benchmark's figure, declared beside the benchmark and checked
// by the benchmarks' own main (goal_main.cpp) once all have run. A goal whose
// benchmark did not run (a filter left it out, or it failed) is not checked.
struct Target {
  std::string_view benchmark;  // its name as registered: "BM_X", "BM_X/case"
  std::string_view figure;     // as the summary names it
  double limit;
  // " ms" or " us" for a time (of one iteration, or its share over `over`'s);
  // for a counter, what the counter counts ("x" for a ratio).
  std::string_view unit;
  std::string_view counter = {};  // none: the benchmark's time
  std::string_view over = {};     // another benchmark: the time's ratio to its time
  double scale = 1;               // the counter times this is in `unit`
  bool at_least = false;
  // The worst of the runs instead of their median: a peak's first run is its
  // only honest one, later runs find the memory already grown.
  bool worst = false;
};

inline std::vector<Target>& declared_goals() {
  static std::vector<Target> goals;
  return goals;
}

// The goals of one benchmark file: `const bench::Goals goals{{...}, {...}};`
struct Goals {
  Goals(std::initializer_list<Target> targets) {
    declared_goals().insert(declared_goals().end(), targets.begin(), targets.end());
  }
};

}  // namespace bench
