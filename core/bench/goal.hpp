// A goal a benchmark checks. Its words close the figure's printed line, and
// its row goes to the file SOLVARO_BENCH_GOALS names (scripts/bench.sh sets
// it), from which `make bench` prints every goal of the run at its end.
#pragma once

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
      fmt::print(file, "{}\t{}\t{}\t{}\t{}\n", goal.figure, goal.measured, goal.limit, goal.met ? "met" : "MISSED",
                 goal.floor);
      std::fclose(file);
    }
  }
  return fmt::format("(goal {}{})", goal.limit, goal.met ? "" : ", MISSED");
}

}  // namespace bench
