// The goals a benchmark program checks, declared beside its benchmarks
// (bench::Goals) and checked by the benchmarks' main (goal_main.cpp) once all
// have run. Each goal leaves rows in the file SOLVARO_BENCH_GOALS names
// (scripts/bench.sh sets it): one as the program starts, one once it is
// checked. `make bench` prints them all in one table at its end, so a goal
// whose program stops before checking it still shows, as "not run".
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {

// A goal on one benchmark's figure.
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

// One run of a benchmark, as its goals read it.
struct Run {
  std::string benchmark;  // as registered, with its arguments
  double seconds = 0;     // one iteration's real time
  std::map<std::string, double, std::less<>> counters;
  bool failed = false;  // it stopped with an error, or ran no iteration
};

enum class Verdict { met, missed, not_run };

// What a figure says of its goal. No figure, one not finite, or one not above
// zero reads "not run": every goal is on a ratio, a size, a count or a time of
// work done, and zero or less is what a measurement that never happened
// leaves. Only a time may be zero: work shorter than the clock can tell.
inline Verdict verdict(std::optional<double> figure, const Target& target) {
  if (!figure || !std::isfinite(*figure)) return Verdict::not_run;
  const bool time = target.unit == " ms" || target.unit == " us";
  if (*figure < 0 || (*figure == 0 && !time)) return Verdict::not_run;
  const bool met = target.at_least ? *figure >= target.limit : *figure <= target.limit;
  return met ? Verdict::met : Verdict::missed;
}

// "<= 4 ms", ">= 3x".
inline std::string goal_words(const Target& target) {
  return fmt::format("{} {}{}", target.at_least ? ">=" : "<=", target.limit, target.unit);
}

// Appends a row to the run's goals file, when the run keeps one: the figure,
// what was measured, the goal, its state ("declared", "met", "MISSED" or
// "not run") and an empty floor (only page goals measure one).
inline void write_row(std::string_view figure, std::string_view measured, std::string_view goal,
                      std::string_view state) {
  const char* path = std::getenv("SOLVARO_BENCH_GOALS");
  if (path == nullptr || *path == '\0') return;
  if (std::FILE* file = std::fopen(path, "a")) {
    fmt::print(file, "{}\t{}\t{}\t{}\t\n", figure, measured, goal, state);
    std::fclose(file);
  }
}

// Every declared goal's row, written before any benchmark runs.
inline void declare_goals() {
  for (const Target& target : declared_goals()) write_row(target.figure, "", goal_words(target), "declared");
}

// The runs of a program's benchmarks, and the figures its goals read from them.
class Runs {
 public:
  // A failed run is left out: its time and counters are what it had when it stopped.
  void add(Run run) {
    if (!run.failed) runs_[run.benchmark].push_back(std::move(run));
  }

  // The target's figure over the runs of its benchmark: their median, or
  // their worst; none when the benchmark, or the one it is set over, has no
  // run that gives it.
  std::optional<double> figure(const Target& target) const {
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

 private:
  std::vector<double> figures(std::string_view benchmark, const Target& target) const {
    std::vector<double> values;
    const auto found = runs_.find(benchmark);
    if (found == runs_.end()) return values;
    for (const Run& run : found->second) {
      if (!target.counter.empty()) {
        const auto counter = run.counters.find(target.counter);
        if (counter != run.counters.end()) values.push_back(counter->second * target.scale);
      } else {
        values.push_back(target.over.empty() ? run.seconds * unit_multiplier(target.unit) : run.seconds);
      }
    }
    return values;
  }

  static double pick(std::vector<double> values, const Target& target) {
    std::ranges::sort(values);
    if (target.worst) return target.at_least ? values.front() : values.back();
    return values[values.size() / 2];
  }

  static double unit_multiplier(std::string_view unit) {
    if (unit == " us") return 1e6;
    if (unit == " ms") return 1e3;
    return 1;
  }

  std::map<std::string, std::vector<Run>, std::less<>> runs_;
};

// Checks every goal against the runs, each on its own line to `out` and in
// its row; false when any reads "not run".
inline bool check_goals(const Runs& runs, const std::vector<Target>& targets, std::FILE* out) {
  bool all_run = true;
  for (const Target& target : targets) {
    const auto figure = runs.figure(target);
    const Verdict verdict = bench::verdict(figure, target);
    const std::string measured = figure ? fmt::format("{:.2f}{}", *figure, target.unit) : "none";
    const std::string_view state = verdict == Verdict::met ? "met" : verdict == Verdict::missed ? "MISSED" : "not run";
    write_row(target.figure, measured, goal_words(target), state);
    fmt::print(out, "{}: {} (goal {}{})\n", target.figure, measured, goal_words(target),
               verdict == Verdict::met ? "" : fmt::format(", {}", state));
    all_run = all_run && verdict != Verdict::not_run;
  }
  return all_run;
}

}  // namespace bench
