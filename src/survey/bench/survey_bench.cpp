// The survey commands as the page calls them: JSON arguments through the
// dispatcher, the real database file, the reply written as JSON, with the
// program's allocator settings.
//   append_survey_op on a survey of 2,000 entries   goal < 10 ms
//   get_survey_display of a 20-room survey          goal < 10 ms
//   undo then redo of a rename in the 20-room house: the native half of the
//   plan editor's undo/redo, which the editor's 50 ms goal includes
// Beside them, the two parts of an append that grow with the journal: one
// read and replay of the stored text, and the row's write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/bench/goal.hpp"
#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "generated_house.hpp"
#include "planfold/journal.hpp"
#include "solvaro/app/app_services.hpp"
#include "solvaro/app/commands.hpp"
#include "solvaro/app/headless.hpp"
#include "solvaro/database/survey_queries.hpp"
#include "solvaro/survey/survey_commands.hpp"

namespace {

constexpr std::size_t kLongJournal = 2000;

// The generated house, then renames of its rooms until the journal is `length` long.
std::vector<planfold::Op> house_ops(std::size_t length) {
  std::vector<planfold::Op> ops = planfold::bench::generated_house_ops();
  for (std::size_t i = 0; ops.size() < length; ++i) {
    const std::string room = fmt::format("room-{}-{}", i % 2, (i / 2) % planfold::bench::rooms_per_storey);
    ops.push_back(planfold::op::SetName{room, fmt::format("Room {}", i)});
  }
  return ops;
}

class Surveys {
 public:
  Surveys()
      : dir_(std::filesystem::temp_directory_path() / ("survey_bench_" + std::to_string(::getpid()))),
        state_(load()),
        dispatcher_(solvaro::app::command_table(), &state_, handle_) {
    auto session = state_.session->write();
    **session = solvaro::auth::AuthSession{.tenant_id = "t1", .user_id = "u1", .user_email = "ann@acme.test"};
  }
  ~Surveys() { std::filesystem::remove_all(dir_); }

  // A survey whose journal holds `ops`, one command each; answers its id.
  std::string survey(const std::vector<planfold::Op>& ops) {
    const std::string id = solvaro::survey::create_survey(store_, {.name = "Bench"})->id;
    planfold::Journal journal;
    std::int64_t at_ms = 1'765'000'000'000;
    for (const planfold::Op& op : ops) planfold::push_entry(journal, at_ms++, op);
    texts_[id] = planfold::write_journal(journal);
    restore(id);
    return id;
  }

  // Puts the survey's journal back as it was made.
  void restore(const std::string& id) {
    auto db = state_.db->lock();
    const std::string& text = texts_[id];
    auto entries = static_cast<std::int64_t>(planfold::read_journal(text)->entries.size());
    (void)solvaro::update_survey_journal(**db, "t1", id, text, entries, 20, "2026-01-01T00:00:00+00:00");
  }

  void invoke(benchmark::State& bench, std::string_view command, std::string args) {
    auto outcome = solvaro::app::invoke_and_wait(dispatcher_, command, std::move(args));
    if (!outcome) bench.SkipWithError(outcome.error().c_str());
    benchmark::DoNotOptimize(outcome);
  }

  // Undoes the last step; answers the undone entries as JSON text.
  std::string undo(benchmark::State& bench, std::string args) {
    auto outcome = solvaro::app::invoke_and_wait(dispatcher_, "undo_survey_op", std::move(args));
    if (!outcome) bench.SkipWithError(outcome.error().c_str());
    if (!outcome) return "[]";
    auto answer = core::json::parse(*outcome);
    const core::json::Value* undone = answer ? answer->find("undone") : nullptr;
    return undone ? core::json::to_text(*undone) : "[]";
  }

 private:
  solvaro::AppState load() {
    std::ostringstream log;
    return *solvaro::load_app_state(dir_, solvaro::now_utc(), log);
  }

  std::filesystem::path dir_;
  solvaro::AppState state_;
  solvaro::survey::SurveyStore store_ = solvaro::app::survey_store(state_);
  solvaro::app::HeadlessHandle handle_;
  solvaro::app::Dispatcher dispatcher_;
  std::map<std::string, std::string> texts_;
};

void BM_AppendSurveyOpOn2000Entries(benchmark::State& bench) {
  Surveys surveys;
  const std::string id = surveys.survey(house_ops(kLongJournal));
  const std::string args =
      fmt::format(R"({{"surveyId":"{}","op":{{"op":"set_name","room_id":"room-0-3","name":"Snug"}}}})", id);
  for (auto _ : bench) {
    bench.PauseTiming();
    surveys.restore(id);
    bench.ResumeTiming();
    surveys.invoke(bench, "append_survey_op", args);
  }
}
BENCHMARK(BM_AppendSurveyOpOn2000Entries)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_GetSurveyDisplayOf20Rooms(benchmark::State& bench) {
  Surveys surveys;
  const std::string id = surveys.survey(planfold::bench::generated_house_ops());
  const std::string args = fmt::format(R"({{"surveyId":"{}"}})", id);
  for (auto _ : bench) surveys.invoke(bench, "get_survey_display", args);
}
BENCHMARK(BM_GetSurveyDisplayOf20Rooms)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

const ::bench::Goals goals{
    {.benchmark = "BM_AppendSurveyOpOn2000Entries",
     .figure = "survey, append_survey_op on 2,000 entries",
     .limit = 10,
     .unit = " ms"},
    {.benchmark = "BM_GetSurveyDisplayOf20Rooms",
     .figure = "survey, get_survey_display of 20 rooms",
     .limit = 10,
     .unit = " ms"},
};

// One undo and one redo of the last step, each answering the whole view.
void BM_UndoRedoOf20Rooms(benchmark::State& bench) {
  Surveys surveys;
  std::vector<planfold::Op> ops = planfold::bench::generated_house_ops();
  ops.push_back(planfold::op::SetName{"room-0-0", "Kitchen"});
  const std::string id = surveys.survey(ops);
  const std::string args = fmt::format(R"({{"surveyId":"{}"}})", id);
  for (auto _ : bench) {
    const std::string undone = surveys.undo(bench, args);
    surveys.invoke(bench, "redo_survey_ops", fmt::format(R"({{"surveyId":"{}","entries":{}}})", id, undone));
  }
}
BENCHMARK(BM_UndoRedoOf20Rooms)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Baselines of the append: reading and replaying the stored journal once,
// and the row's write alone.
void BM_ReadAndReplay2000Entries(benchmark::State& bench) {
  planfold::Journal journal;
  std::int64_t at_ms = 0;
  for (const planfold::Op& op : house_ops(kLongJournal)) planfold::push_entry(journal, ++at_ms, op);
  const std::string text = planfold::write_journal(journal);
  for (auto _ : bench) benchmark::DoNotOptimize(planfold::replay_journal(*planfold::read_journal(text)));
}
BENCHMARK(BM_ReadAndReplay2000Entries)->Unit(benchmark::kMillisecond);

void BM_SaveRowOf2000Entries(benchmark::State& bench) {
  Surveys surveys;
  const std::string id = surveys.survey(house_ops(kLongJournal));
  for (auto _ : bench) surveys.restore(id);
}
BENCHMARK(BM_SaveRowOf2000Entries)->Unit(benchmark::kMillisecond);

}  // namespace
