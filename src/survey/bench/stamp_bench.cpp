// Stamping through the command path, the way the page calls it: the house
// template (about 60 operations, each checked against the model as it is
// appended) on an empty survey, the same command refused on a survey of
// 2,000 entries (it loads and reads the whole journal first), and one room
// stamped onto that long survey. Goal: each under 50 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "core/base/time.hpp"
#include "core/bench/goal.hpp"
#include "core/json/reader.hpp"
#include "solvaro/app/commands.hpp"
#include "solvaro/app/headless.hpp"

namespace {

class Runner {
 public:
  Runner()
      : dir_(std::filesystem::temp_directory_path() / ("survey_stamp_bench_" + std::to_string(::getpid()))),
        state_(load()),
        dispatcher_(solvaro::app::command_table(), &state_, handle_) {}
  ~Runner() { std::filesystem::remove_all(dir_); }

  // The answer of a command that must succeed.
  std::string ok(std::string_view name, const std::string& args) {
    auto answer = solvaro::app::invoke_and_wait(dispatcher_, name, args);
    if (!answer) {
      // The set-up is wrong, not slow: nothing would be measured.
      std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), answer.error().c_str());
      std::abort();
    }
    return *std::move(answer);
  }
  solvaro::app::Outcome call(std::string_view name, const std::string& args) {
    return solvaro::app::invoke_and_wait(dispatcher_, name, args);
  }

  std::string new_survey() {
    auto created = core::json::parse(ok("create_survey", R"({"name":"Bench"})"));
    return std::string(created->find("id")->as_string());
  }

 private:
  solvaro::AppState load() {
    std::filesystem::create_directories(dir_);
    const auto now = solvaro::now_utc();
    std::ofstream(dir_ / "offline_identity.json") << fmt::format(
        R"({{"tenant_id":"acme","user_id":"u1","user_email":"ann@acme.test","user_role":"admin",)"
        R"("signed_in_at":"{}"}})",
        core::format_rfc3339(now));
    std::ostringstream log;
    return *solvaro::load_app_state(dir_, now, log);
  }

  std::filesystem::path dir_;
  solvaro::AppState state_;
  solvaro::app::HeadlessHandle handle_;
  solvaro::app::Dispatcher dispatcher_;
};

std::string stamp_house_args(const std::string& survey_id) {
  return fmt::format(R"({{"surveyId":"{}","archetypeId":"flat","hallSide":"right"}})", survey_id);
}

// A survey of `rooms` stamped rooms, six entries each.
std::string long_survey(Runner& runner, int rooms) {
  const std::string id = runner.new_survey();
  for (int i = 0; i < rooms; ++i) {
    runner.ok(
        "survey_stamp_room",
        fmt::format(R"({{"surveyId":"{}","roomId":"r{}","name":"Room {}","widthMm":4000,"depthMm":3000}})",
                    id, i, i));
  }
  return id;
}

void BM_StampHouseOnEmptySurvey(benchmark::State& bench) {
  Runner runner;
  for (auto _ : bench) {
    bench.PauseTiming();
    const std::string args = stamp_house_args(runner.new_survey());
    bench.ResumeTiming();
    benchmark::DoNotOptimize(runner.ok("survey_stamp_house", args));
  }
}

void BM_StampHouseRefusedOnLongSurvey(benchmark::State& bench) {
  Runner runner;
  const std::string args = stamp_house_args(long_survey(runner, 334));
  for (auto _ : bench) {
    auto refused = runner.call("survey_stamp_house", args);
    if (refused) bench.SkipWithError("a survey with entries was stamped");
    benchmark::DoNotOptimize(refused);
  }
}

void BM_StampRoomOnLongSurvey(benchmark::State& bench) {
  Runner runner;
  const std::string id = long_survey(runner, 334);
  const std::string stamp =
      fmt::format(R"({{"surveyId":"{}","roomId":"extra","name":"Extra","widthMm":4000,"depthMm":3000}})", id);
  const std::string undo = fmt::format(R"({{"surveyId":"{}"}})", id);
  for (auto _ : bench) {
    benchmark::DoNotOptimize(runner.ok("survey_stamp_room", stamp));
    // Back to 2,004 entries for the next round.
    bench.PauseTiming();
    runner.ok("undo_survey_op", undo);
    bench.ResumeTiming();
  }
}

BENCHMARK(BM_StampHouseOnEmptySurvey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StampHouseRefusedOnLongSurvey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StampRoomOnLongSurvey)->Unit(benchmark::kMillisecond);

const ::bench::Goals goals{
    {.benchmark = "BM_StampHouseOnEmptySurvey",
     .figure = "stamp, the house on an empty survey",
     .limit = 50,
     .unit = " ms"},
    {.benchmark = "BM_StampHouseRefusedOnLongSurvey",
     .figure = "stamp, the house refused on 2,000 entries",
     .limit = 50,
     .unit = " ms"},
    {.benchmark = "BM_StampRoomOnLongSurvey",
     .figure = "stamp, a room on 2,000 entries",
     .limit = 50,
     .unit = " ms"},
};

}  // namespace
