/*
 * Feeds made-up benchmark runs to the goal checker and compares what it reports. A fixture points
 * an environment variable at a file in a temporary directory, the checker and the declaring call
 * write tab-separated rows there, and the tests read them back. The checker also prints readable
 * lines to a stream it is given and returns whether each goal got a usable figure.
 */
#include "core/bench/goal.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.hpp"

namespace {

// The goals' rows go to the file the run names, as `make bench` sets it.
class BenchGoal : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("SOLVARO_BENCH_GOALS", rows_file.c_str(), 1); }
  void TearDown() override { ::unsetenv("SOLVARO_BENCH_GOALS"); }

  std::string rows() const {
    std::ifstream in(rows_file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Has to stay above rows_file: members are initialised in declaration order, and the file's path
  // is built from dir.
  core::testing::TempDir dir;
  std::string rows_file = (dir.path / "goals.tsv").string();
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bench::Run timed(std::string name, double seconds, bool failed = false) {
  return {.benchmark = std::move(name), .seconds = seconds, .failed = failed};
}
bench::Run counted(double value) { return {.benchmark = "BM_A", .seconds = 1, .counters = {{"c", value}}}; }

const bench::Target kTime{.benchmark = "BM_A", .figure = "a", .limit = 4, .unit = " ms"};
const bench::Target kOverB{.benchmark = "BM_A", .figure = "a", .limit = 1.25, .unit = "x", .over = "BM_B"};
const bench::Target kRatio{.benchmark = "BM_A", .figure = "a", .limit = 1.5, .unit = "x", .counter = "c"};
const bench::Target kAtLeast{.benchmark = "BM_A", .figure = "a", .limit = 3, .unit = "x", .counter = "c", .at_least = true};
// What matters here is the unit: a zero counter in milliseconds is accepted as met, while zero
// with the unit "x" is reported as not run.
const bench::Target kTimeCounter{.benchmark = "BM_A", .figure = "a", .limit = 3, .unit = " ms", .counter = "c"};

TEST_F(BenchGoal, EveryGoalLeavesOneRowAndOnlyAMeasuredFigureIsMetOrMissed) {
  struct Case {
    const char* what;
    std::vector<bench::Run> runs;
    bench::Target target;
    std::string row;  // its row, the figure's name left out
  };
  // Times go in as seconds and come out as milliseconds. Runs of 2, 3 and 9 ms give 3.00, the
  // median, where their mean of 4.67 would miss the limit of 4. Over BM_B, 0.003 / 0.002 gives
  // 1.50x against 1.25x.
  const std::vector<Case> cases{
      {"met: the median run", {timed("BM_A", 0.002), timed("BM_A", 0.003), timed("BM_A", 0.009)}, kTime,
       "3.00 ms\t<= 4 ms\tmet"},
      {"missed", {timed("BM_A", 0.005)}, kTime, "5.00 ms\t<= 4 ms\tMISSED"},
      {"the benchmark did not run", {timed("BM_B", 0.001)}, kTime, "none\t<= 4 ms\tnot run"},
      {"the benchmark it is set over did not run", {timed("BM_A", 0.001)}, kOverB, "none\t<= 1.25x\tnot run"},
      {"set over another: the ratio of their times", {timed("BM_A", 0.003), timed("BM_B", 0.002)}, kOverB,
       "1.50x\t<= 1.25x\tMISSED"},
      {"its only run failed", {timed("BM_A", 0.001, true)}, kTime, "none\t<= 4 ms\tnot run"},
      {"a failed run beside one that ran is left out", {timed("BM_A", 0.001), timed("BM_A", 0.050, true)}, kTime,
       "1.00 ms\t<= 4 ms\tmet"},
      {"the runs lack its counter", {timed("BM_A", 0.001)}, kRatio, "none\t<= 1.5x\tnot run"},
      {"a ratio of zero", {counted(0)}, kRatio, "0.00x\t<= 1.5x\tnot run"},
      {"below zero", {counted(-1)}, kRatio, "-1.00x\t<= 1.5x\tnot run"},
      {"a time of zero: shorter than the clock tells", {counted(0)}, kTimeCounter, "0.00 ms\t<= 3 ms\tmet"},
      {"not a number", {counted(kNaN)}, kRatio, "nanx\t<= 1.5x\tnot run"},
      {"infinite, at most", {counted(kInf)}, kRatio, "infx\t<= 1.5x\tnot run"},
      {"infinite, at least", {counted(kInf)}, kAtLeast, "infx\t>= 3x\tnot run"},
      {"zero, at least", {counted(0)}, kAtLeast, "0.00x\t>= 3x\tnot run"},
      {"at least, met", {counted(3)}, kAtLeast, "3.00x\t>= 3x\tmet"},
      {"at least, missed", {counted(2.5)}, kAtLeast, "2.50x\t>= 3x\tMISSED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case without a file, so the whole content can be compared with the one row this
    // case writes.
    std::remove(rows_file.c_str());
    bench::Runs runs;
    for (const bench::Run& run : c.runs) runs.add(run);
    std::FILE* lines = std::tmpfile();
    ASSERT_NE(lines, nullptr);
    const bool all_run = bench::check_goals(runs, {c.target}, lines);
    std::fclose(lines);
    EXPECT_EQ(rows(), "a\t" + c.row + "\t\n");
    // A missed goal still returns true; false is for a goal left without a usable figure.
    EXPECT_EQ(all_run, !c.row.ends_with("not run"));
  }
}

TEST_F(BenchGoal, AProgramDeclaresItsGoalsBeforeItMeasuresAndPrintsEachChecked) {
  // Built before declare_goals(), which takes no argument and still has to find this goal. Its row
  // has an empty figure column, since nothing has been measured.
  const bench::Goals goals{{.benchmark = "BM_Declared", .figure = "declared goal", .limit = 20, .unit = " ms"}};
  bench::declare_goals();
  EXPECT_NE(rows().find("declared goal\t\t<= 20 ms\tdeclared\t\n"), std::string::npos) << rows();

  std::FILE* lines = std::tmpfile();
  ASSERT_NE(lines, nullptr);
  bench::Runs runs;
  runs.add(timed("BM_A", 0.005));
  // kTime is measured but missed, and kOverB lacks a BM_B run; the second makes the result false.
  EXPECT_FALSE(bench::check_goals(runs, {kTime, kOverB}, lines));
  std::rewind(lines);
  char text[256] = {};
  const std::size_t read = std::fread(text, 1, sizeof text - 1, lines);
  std::fclose(lines);
  EXPECT_EQ(std::string(text, read), "a: 5.00 ms (goal <= 4 ms, MISSED)\na: none (goal <= 1.25x, not run)\n");
}

}  // namespace
