// A pull of 5,000 job updates, 5,000 validation results and 5,000 admin
// tasks written into a real database file, beside the same statements run by
// the sqlite3 shell on an identical copy in the same run. Both commit every
// statement on its own, as the pull does. Goal: ratio (pull / shell) <= 1.5.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/time.hpp"
#include "core/bench/goal.hpp"
#include "core/tests/temp_dir.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/database/media_queries.hpp"
#include "solvaro/database/sync_queries.hpp"
#include "solvaro/sync_engine/pull.hpp"

namespace solvaro {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Used for both the seeded rows and the bundle, so their numbers line up; three kinds of row make
// the 15,000 of the goal.
constexpr int kRows = 5'000;
// One fixed time for the database clock, the seeded rows, the bundle and the script, so both sides
// write the same stamps.
constexpr const char* kNow = "2026-01-02T03:04:05+00:00";

Database open(const fs::path& file) {
  // Messages are dropped and the clock stands still at `kNow`.
  return *open_database(file, {.say = [](std::string_view) {}, .clock = [] { return *core::parse_rfc3339(kNow); }});
}

// The device before the pull: the jobs and their photos the bundle names.
void seed(const fs::path& file) {
  Database db = open(file);
  // One transaction around the 10,000 inserts keeps the seeding short; it is not part of the
  // measured time.
  auto batch = sqlite::Transaction::begin(db.connection());
  for (int i = 0; i < kRows; ++i) {
    // The job goes in first because the photo with the same number names it.
    const std::string job = fmt::format("job-{}", i);
    (void)ensure_placeholder_job(db, job, "t1");
    MediaFile f{.id = fmt::format("photo-{}", i),
                .tenant_id = "t1",
                .user_id = "u1",
                .filename = "f.jpg",
                .original_filename = "f.jpg",
                .file_type = "photo",
                .mime_type = "image/jpeg",
                .file_size = 1000,
                .file_path = "t1/f.jpg",
                .quality_status = "pending",
                .created_at = kNow,
                .updated_at = kNow};
    f.job_id = job;
    f.phase = "pre_install";
    (void)insert_media_file(db, f);
  }
  if (batch) (void)batch->commit();
}  // the last connection closing folds the write-ahead log into the file

backend::SyncResult bundle() {
  backend::SyncResult b{.synced_at = kNow};
  // Entries with the same number belong together: `v-7` names `photo-7` and `job-7`, and `k-7`
  // names `job-7`. The seed made those jobs and photos, so the updates find rows to change.
  for (int i = 0; i < kRows; ++i) {
    b.job_updates.push_back({.id = fmt::format("job-{}", i), .status = "completed"});
    b.validation_results.push_back({.id = fmt::format("v-{}", i),
                                    .photo_id = fmt::format("photo-{}", i),
                                    .job_id = fmt::format("job-{}", i),
                                    .phase = "pre_install",
                                    .validation_status = "approved",
                                    .confidence = 0.9,
                                    .issues = {"blurry"},
                                    .validated_at = kNow,
                                    .validated_by = "office"});
    b.admin_tasks.push_back({.id = fmt::format("k-{}", i),
                             .task_type = "photo_review",
                             .job_id = fmt::format("job-{}", i),
                             .title = "Retake the roof",
                             .priority = "high",
                             .status = "pending",
                             .created_at = kNow});
  }
  return b;
}

// The statements the pull runs for `b`, with their values written in.
std::string shell_script(const backend::SyncResult& b) {
  // Both settings belong to a connection, so the shell has to make them for itself. No BEGIN
  // follows, which leaves each statement to commit on its own.
  std::string sql = "PRAGMA foreign_keys = ON;\nPRAGMA busy_timeout = 5000;\n";
  for (const auto& job : b.job_updates) {
    sql += fmt::format("UPDATE jobs SET status = '{}', updated_at = '{}' WHERE id = '{}' AND tenant_id = 't1';\n",
                       job.status, kNow, job.id);
  }
  for (const auto& v : b.validation_results) {
    // Three statements per result: look for the photo, insert or update the result, then mark the
    // photo. The numbered fields let one value serve several places, as `{5}` does for three
    // stamps. The confidence, the issues and 'approved' are written out and must follow any change
    // in `bundle`. Values go in without escaping, so the bundle's text must hold no single quote.
    sql += fmt::format(
        "SELECT EXISTS(SELECT 1 FROM media_files WHERE id = '{1}' AND tenant_id = 't1');\n"
        "INSERT INTO validation_results (id, photo_id, job_id, phase, validation_status, confidence, issues,"
        " ai_notes, validated_at, validated_by, requires_resubmission, synced_at) VALUES ('{0}', '{1}', '{2}',"
        " '{3}', '{4}', 0.9, '[\"blurry\"]', NULL, '{5}', '{6}', 0, '{5}') ON CONFLICT(id) DO UPDATE SET"
        " validation_status = excluded.validation_status, confidence = excluded.confidence, issues ="
        " excluded.issues, ai_notes = excluded.ai_notes, validated_at = excluded.validated_at, validated_by ="
        " excluded.validated_by, requires_resubmission = excluded.requires_resubmission, synced_at ="
        " excluded.synced_at WHERE validation_results.photo_id IN (SELECT id FROM media_files WHERE tenant_id ="
        " 't1');\n"
        "UPDATE media_files SET quality_status = 'approved', updated_at = '{5}' WHERE id = '{1}' AND tenant_id ="
        " 't1';\n",
        v.id, v.photo_id, v.job_id, v.phase, v.validation_status, kNow, v.validated_by);
  }
  for (const auto& t : b.admin_tasks) {
    // `photo_id` and `description` are literal NULLs because the bundle leaves them unset;
    // `job_id` is dereferenced because it sets that one on each task.
    sql += fmt::format(
        "INSERT INTO admin_tasks (id, tenant_id, task_type, job_id, photo_id, title, description, priority,"
        " status, created_at, due_date, synced_at) VALUES ('{}', 't1', '{}', '{}', NULL, '{}', NULL, '{}', '{}',"
        " '{}', NULL, '{}') ON CONFLICT(id) DO UPDATE SET title = excluded.title, description ="
        " excluded.description, priority = excluded.priority, status = excluded.status, due_date ="
        " excluded.due_date, synced_at = excluded.synced_at WHERE admin_tasks.tenant_id = 't1';\n",
        t.id, t.task_type, *t.job_id, t.title, t.priority, t.status, t.created_at, kNow);
  }
  sql += fmt::format(
      "INSERT INTO sync_metadata (tenant_id, last_pull_at) VALUES ('t1', '{0}') ON CONFLICT(tenant_id) DO UPDATE"
      " SET last_pull_at = '{0}';\n",
      b.synced_at);
  return sql;
}

// A fresh copy of the seeded file, without the side files of an earlier run.
void fresh_copy(const fs::path& from, const fs::path& to) {
  // The empty suffix removes the database itself, since `copy_file` fails when the target exists.
  // A leftover `-wal` could be taken by SQLite for the new copy's log. Removing a file that is not
  // there is no error.
  for (const char* side : {"", "-wal", "-shm"}) fs::remove(to.string() + side);
  fs::copy_file(from, to);
}

// Seconds the sqlite3 shell takes to run `script` on `db`; negative when it failed.
double run_shell(const fs::path& db, const fs::path& script) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // The child reads the script as its standard input, and the lookups' output goes to /dev/null.
  posix_spawn_file_actions_addopen(&files, 0, script.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  std::string program = "sqlite3";
  std::string path = db.string();
  // `argv` needs writable char pointers, hence the two strings, which must outlive the spawn.
  char* argv[] = {program.data(), path.data(), nullptr};
  const auto start = Clock::now();
  pid_t child = 0;
  // If the spawn fails this stays -1, which does not read as a normal exit, so the function
  // answers -1.
  int status = -1;
  // The clock is already running, so starting the shell and reading the script count towards its
  // time.
  if (posix_spawnp(&child, "sqlite3", &files, nullptr, argv, environ) == 0) ::waitpid(child, &status, 0);
  const std::chrono::duration<double> took = Clock::now() - start;
  posix_spawn_file_actions_destroy(&files);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1;
}

void BM_PullAgainstSqliteShell(benchmark::State& state) {
  core::testing::TempDir scratch;
  const fs::path folder = scratch.path;
  seed(folder / "seeded.db");
  const backend::SyncResult pulled = bundle();
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the shell opens it.
  std::ofstream(folder / "pull.sql") << shell_script(pulled);
  double pull_seconds = 0;
  double shell_seconds = 0;
  for (auto _ : state) {
    // Each run starts from the seeded rows; on a used copy the inserts would meet their own ids
    // and turn into updates.
    fresh_copy(folder / "seeded.db", folder / "pull.db");
    {
      Database db = open(folder / "pull.db");
      // Opening the database stays outside the pull's time. The surrounding block closes it again
      // before the shell's turn.
      const auto start = Clock::now();
      auto counts = sync::apply_pull_bundle(db, "t1", pulled);
      const std::chrono::duration<double> took = Clock::now() - start;
      if (!counts || counts->tasks_received != kRows) state.SkipWithError("the pull failed");
      // The reported time is the pull's alone; copying and the shell run are left out.
      state.SetIterationTime(took.count());
      pull_seconds += took.count();
    }
    fresh_copy(folder / "seeded.db", folder / "shell.db");
    const double shell = run_shell(folder / "shell.db", folder / "pull.sql");
    if (shell < 0) state.SkipWithError("the sqlite3 shell failed");
    shell_seconds += shell;
  }
  // Totals become averages per run: 3.6 s and 3.0 s over three runs give 1200 ms, 1000 ms and a
  // ratio of 1.2.
  const auto runs = static_cast<double>(state.iterations());
  state.counters["pull_ms"] = pull_seconds / runs * 1000;
  state.counters["shell_ms"] = shell_seconds / runs * 1000;
  state.counters["ratio"] = shell_seconds > 0 ? pull_seconds / shell_seconds : 0;
}
// `UseManualTime` makes the benchmark report the time set in the loop. The count is fixed at three
// runs.
BENCHMARK(BM_PullAgainstSqliteShell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The benchmark and counter names repeat, as text, the function and the counter set above, so a
// rename has to be made in both places.
const ::bench::Goals goals{
    {.benchmark = "BM_PullAgainstSqliteShell",
     .figure = "sync pull of 15,000 rows vs the sqlite3 shell",
     .limit = 1.5,
     .unit = "x",
     .counter = "ratio"},
};

}  // namespace
}  // namespace solvaro
