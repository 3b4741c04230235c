// The job data commands on a real file, from argument text to answer text:
// listing 10,000 pending admin tasks (goal: under 30 ms), and saving and
// reading back a 1 MB checklist (goal: under 20 ms each).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/base/guarded.hpp"
#include "core/bench/goal.hpp"
#include "solvaro/auth/session_guard.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/database/admin_task_queries.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/jobs/jobs_command_table.hpp"

namespace solvaro::jobs {
namespace {

// Ids are padded to five digits, so task-00000 to task-09999 sort as text in numeric order; above
// 100,000 tasks that would no longer hold.
constexpr int kTasks = 10'000;

// A database file in a fresh folder and a user of "acme" signed in.
class Device {
 public:
  Device() {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string
    // that ends with them.
    std::string pattern = (std::filesystem::temp_directory_path() / "solvaro-bench-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    db_ = std::make_shared<core::Guarded<Database>>(
        *open_database(folder_ / "solvaro.db", {.say = [](std::string_view) {}, .clock = {}}));
    auth::AuthSession session;
    // The seeded tasks are inserted under this same tenant id; the two must stay equal for the
    // rows to belong to the signed-in user.
    session.tenant_id = "acme";
    session_ = std::make_shared<auth::SessionSlot>(session);
    services_.provide(*session_).provide(*db_);
  }
  // This body runs before the members are destroyed, so the database can still be open when its
  // folder is removed; POSIX allows unlinking open files.
  ~Device() { std::filesystem::remove_all(folder_); }
  // A copy would share the folder, and whichever was destroyed first would delete it under the
  // other.
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  core::Guarded<Database>& database() { return *db_; }
  // Runs one command the way a request would, with a fresh Invocation for each call. The argument
  // text is taken by value and moved on, so a caller that keeps its text pays for a copy.
  command::Outcome call(command::Outcome (*runner)(command::Invocation&), std::string_view name,
                        std::string args) {
    command::Invocation in(name, std::move(args), &services_);
    return runner(in);
  }

 private:
  std::filesystem::path folder_;
  std::shared_ptr<core::Guarded<Database>> db_;
  std::shared_ptr<auth::SessionSlot> session_;
  command::Services services_;
};

void BM_ListAdminTasks(benchmark::State& state) {
  Device device;
  {
    // The inner block ends the hold on the database before the timed commands ask for it. The
    // transaction is declared after the hold, so it is destroyed first, while the database is
    // still held.
    auto held = *device.database().lock();
    Database& db = *held;
    // One transaction around all inserts spares SQLite a separate commit for each row. If it
    // cannot begin, the inserts still run, each committing by itself, and the commit below is
    // skipped.
    auto batch = sqlite::Transaction::begin(db.connection());
    for (int i = 0; i < kTasks; ++i) {
      // The remainder by 50 spreads the tasks over 50 jobs, 200 each, and even numbers get a
      // photo, so both present and null photo ids are written. Creation times are one second
      // apart: task 9,999 gets 02:46:39.
      const AdminTask task{
          .id = fmt::format("task-{:05}", i),
          .task_type = "photo_review",
          .job_id = fmt::format("job-{}", i % 50),
          .photo_id = i % 2 == 0 ? std::optional<std::string>(fmt::format("photo-{}", i)) : std::nullopt,
          .title = fmt::format("Retake the roof photo {}", i),
          .description = "The array is out of frame on the south side",
          .priority = "medium",
          .status = i % 10 == 0 ? "done" : "pending",
          .created_at = fmt::format("2026-01-01T{:02}:{:02}:{:02}+00:00", i / 3600 % 24, i / 60 % 60, i % 60),
          .due_date = std::nullopt};
      (void)insert_admin_task(db, "acme", task);
    }
    if (batch) (void)batch->commit();
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto answer = device.call(&run_list_admin_tasks, "list_admin_tasks", "{}");
    if (!answer) state.SkipWithError("listing failed");
    bytes = answer->size();
    // Keeps the compiler from discarding an answer that nothing else reads.
    benchmark::DoNotOptimize(answer);
  }
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ListAdminTasks)->Unit(benchmark::kMillisecond);

// About 1 MB of checklist: phases of steps, each with its photos and notes.
std::string checklist_args() {
  std::string steps;
  // The size is tested before each step is added, so the text ends less than one step past
  // 1,000,000 bytes, at about 9,500 steps.
  for (int i = 0; steps.size() < 1'000'000; ++i) {
    // Doubled braces are literal braces to fmt. The first placeholder is the separator, empty for
    // step 0 and a comma after that, so the array has no stray comma. Progress is the remainder by
    // 100 with ".5" appended: step 107 gets 7.5.
    steps += fmt::format(
        R"({}{{"step":{},"done":{},"title":"Fix panel rail {}","photos":["p-{}-a","p-{}-b"],"progress":{}.5}})",
        i == 0 ? "" : ",", i, i % 2 == 0 ? "true" : "false", i, i, i, i % 100);
  }
  return R"({"jobId":"J-1","checklist":{"phase":"mid_install","steps":[)" + steps + "]}}";
}

void BM_SaveChecklist(benchmark::State& state) {
  Device device;
  // Built once, outside the timing. Each pass still copies this text into the call, so that copy
  // is part of the measured time.
  const std::string args = checklist_args();
  for (auto _ : state) {
    auto answer = device.call(&run_save_job_workflow, "save_job_workflow", args);
    if (!answer) state.SkipWithError("save failed");
  }
  state.counters["args_bytes"] = static_cast<double>(args.size());
}
BENCHMARK(BM_SaveChecklist)->Unit(benchmark::kMillisecond);

void BM_GetChecklist(benchmark::State& state) {
  Device device;
  if (!device.call(&run_save_job_workflow, "save_job_workflow", checklist_args())) {
    // Raised before the loop, this makes the loop run no iterations, so a failed save is not timed
    // as a read.
    state.SkipWithError("save failed");
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The job id must match the one checklist_args writes, or there is no saved checklist to read.
    auto answer = device.call(&run_get_job_workflow, "get_job_workflow", R"({"jobId":"J-1"})");
    if (!answer) state.SkipWithError("read failed");
    bytes = answer->size();
    benchmark::DoNotOptimize(answer);
  }
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GetChecklist)->Unit(benchmark::kMillisecond);

// The benchmark strings repeat the function names that BENCHMARK registers, so renaming a function
// means changing its string too. The limits are in milliseconds, as are the reports set up by Unit
// above.
const ::bench::Goals goals{
    {.benchmark = "BM_ListAdminTasks",
     .figure = "job data, 10,000 pending admin tasks listed",
     .limit = 30,
     .unit = " ms"},
    {.benchmark = "BM_SaveChecklist",
     .figure = "job data, a 1 MB checklist saved",
     .limit = 20,
     .unit = " ms"},
    {.benchmark = "BM_GetChecklist",
     .figure = "job data, a 1 MB checklist read back",
     .limit = 20,
     .unit = " ms"},
};

}  // namespace
}  // namespace solvaro::jobs
