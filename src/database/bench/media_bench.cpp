// The gallery's two heavy paths on a real file: storing 10,000 media rows
// one insert at a time, and one filtered, searched listing over 10,000 rows
// (goal: under 20 ms).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/bench/goal.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/database/media_queries.hpp"
#include "solvaro/database/sync_queries.hpp"

namespace solvaro {
namespace {

constexpr int kRows = 10'000;

// A temporary folder of its own for each run, removed with everything in it on destruction.
// Declare it before the Database opened from it: locals are destroyed in reverse, so the
// connection closes before its files go.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "solvaro-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string and not
    // a literal.
    folder_ = ::mkdtemp(pattern.data());
  }
  ~Scratch() { std::filesystem::remove_all(folder_); }
  Database open() {
    // The do-nothing sink keeps migration lines out of the benchmark's output, since an empty one
    // would print them; the empty clock means system time.
    return *open_database(folder_ / "solvaro.db", {.say = [](std::string_view) {}, .clock = {}});
  }

 private:
  std::filesystem::path folder_;
};

// The row depends only on i and the tenant, so runs are comparable. Up to 10,000 rows, created_at
// rises with i: 3661 gives 01:01:01.661. Rows stored in that order and read last first are
// therefore already in listing order.
MediaFile media(int i, const char* tenant) {
  MediaFile f;
  f.id = fmt::format("{}-{:08}", tenant, i);
  f.tenant_id = tenant;
  f.user_id = "user";
  f.filename = f.id + ".jpg";
  f.original_filename = fmt::format("IMG_{:05}.jpg", i);
  f.file_type = i % 10 == 0 ? "document" : "photo";
  f.mime_type = "image/jpeg";
  f.file_size = 1'000'000 + i;
  f.file_path = "/data/media/" + f.filename;
  f.title = fmt::format("Roof view {}", i);
  f.description = i % 3 == 0 ? std::optional<std::string>("South elevation, scaffold up") : std::nullopt;
  f.tags = R"(["roof","solar"])";
  f.job_id = fmt::format("job-{}", i % 50);
  f.phase = "pre_install";
  f.quality_status = "pending";
  f.created_at =
      fmt::format("2026-01-01T{:02}:{:02}:{:02}.{:03}+00:00", i / 3600 % 24, i / 60 % 60, i % 60, i % 1000);
  f.updated_at = f.created_at;
  f.lat = 53.8;
  f.long_ = -1.55;
  f.captured_at = f.created_at;
  return f;
}

// Setup only: one transaction, so the listing's fixture is quick to build.
void fill(Database& db, const char* tenant, int count) {
  auto batch = sqlite::Transaction::begin(db.connection());
  // These are the fifty job ids that media() hands out with i % 50.
  for (int j = 0; j < 50; ++j) (void)ensure_placeholder_job(db, fmt::format("job-{}", j), tenant);
  for (int i = 0; i < count; ++i) (void)insert_media_file(db, media(i, tenant));
  if (batch) (void)batch->commit();
}

void BM_InsertMediaFiles(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Scratch scratch;
    Database db = scratch.open();
    for (int j = 0; j < 50; ++j) (void)ensure_placeholder_job(db, fmt::format("job-{}", j), "t1");
    std::vector<MediaFile> files;
    for (int i = 0; i < kRows; ++i) files.push_back(media(i, "t1"));
    state.ResumeTiming();
    // No transaction is open here, so each insert commits by itself and that cost is part of the
    // measured time.
    for (const auto& f : files) {
      if (!insert_media_file(db, f)) state.SkipWithError("insert failed");
    }
  }
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_InsertMediaFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QueryMediaFilesSearch(benchmark::State& state) {
  Scratch scratch;
  Database db = scratch.open();
  fill(db, "t1", kRows);
  fill(db, "t2", 1'000);
  // The search text occurs only in the description, which every third row has, and every tenth row
  // is a document. Of t1's 10,000 rows, 3,334 carry the description and 334 of those are
  // documents, which leaves 3,000 matches.
  const MediaFilter filter{.file_type = "photo", .search = "elevation"};
  std::size_t found = 0;
  for (auto _ : state) {
    auto files = query_media_files(db, "t1", filter);
    if (!files) state.SkipWithError("query failed");
    found = files->size();
    benchmark::DoNotOptimize(files);
  }
  state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK(BM_QueryMediaFilesSearch)->Unit(benchmark::kMillisecond);

const ::bench::Goals goals{
    {.benchmark = "BM_QueryMediaFilesSearch",
     .figure = "media rows, a filtered search over 10,000",
     .limit = 20,
     .unit = " ms"},
};

}  // namespace
}  // namespace solvaro
