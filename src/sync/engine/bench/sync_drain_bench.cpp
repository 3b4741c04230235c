// Draining 2,000 queued job photos through a provider that answers at once
// (goal: at most 3 ms a row), one of them 8 MB and the rest 16 KB; the
// process's peak memory may grow by at most twice the largest photo.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include "core/base/clock.hpp"
#include "core/bench/goal.hpp"
#include "solvaro/database/media_queries.hpp"
#include "solvaro/database/sync_queries.hpp"
#include "solvaro/media/media_file.hpp"
#include "solvaro/sync_engine/sync_push.hpp"
#include "scripted_provider.hpp"

namespace solvaro::sync {
namespace {

// Also the divisor of the time per row and the uploaded count that a valid run must reach.
constexpr int kRows = 2'000;
constexpr std::size_t kLargest = 8u << 20;
constexpr std::size_t kSmall = 16u << 10;

// A high-water mark that never falls, so the difference of two readings shows only what went past
// the earlier peak. Linux gives ru_maxrss in kilobytes, hence the factor 1024.
std::int64_t peak_rss_bytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

// A signed-in device in its own temporary folder, which the destructor removes. Call queue_photos
// before push, or there is nothing to drain.
class Device {
 public:
  Device() {
    std::string pattern = (std::filesystem::temp_directory_path() / "solvaro-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the writable buffer of a local string.
    folder_ = ::mkdtemp(pattern.data());
    auto provider = std::make_shared<testing::ScriptedProvider>();
    provider->record = false;
    auth::AuthSession session;
    session.tenant_id = "t1";
    session.user_id = "u1";
    session.access_token = core::Secret("token");
    session.token_expires_at = 4'000'000'000;
    // The ledger is given a runner that calls the work at once on the same thread, so no worker
    // pool is needed here.
    engine_ = SyncEngine{
        .db = std::make_shared<core::Guarded<Database>>(
            *open_database(folder_ / "solvaro.db", {.say = [](std::string_view) {}, .clock = {}})),
        .sign_in = {.app_data_dir = folder_,
                    .session = std::make_shared<auth::SessionSlot>(session),
                    .backend = std::make_shared<BackendSlot>(ActiveBackend{"t1", provider}),
                    .out = &quiet_,
                    .err = &quiet_},
        .data_folder = folder_,
        .pushes = std::make_shared<PushLedger>([](std::function<void()> work) { work(); })};
  }
  ~Device() { std::filesystem::remove_all(folder_); }

  void queue_photos() {
    std::filesystem::create_directories(folder_ / "media" / "t1");
    // Held for the whole loop and released on return, before push needs the database.
    auto db = *engine_.db->lock();
    (void)ensure_placeholder_job(*db, "J1", "t1");
    // Photo 0 has 8 MiB and the other 1,999 have 16 KiB, about 39 MiB in all. Keeping every photo
    // in memory would be about 4.9 times the largest, well over the goal of 2.
    for (int i = 0; i < kRows; ++i) {
      const std::string name = fmt::format("p{}.jpg", i);
      std::ofstream(folder_ / "media" / "t1" / name, std::ios::binary)
          << std::string(i == 0 ? kLargest : kSmall, '\xAB');
      MediaFile file{.id = fmt::format("m{}", i), .tenant_id = "t1", .user_id = "u1", .filename = name,
                     .original_filename = name, .file_type = "photo", .mime_type = "image/jpeg",
                     .file_path = "t1/" + name, .job_id = "J1", .phase = "pre_install",
                     .quality_status = "pending", .created_at = "2025-06-01T12:00:00+00:00",
                     .updated_at = "2025-06-01T12:00:00+00:00"};
      (void)insert_media_file(*db, file);
      (void)queue_media_file(*db, "t1", file.id, serialize_media_file(file));
    }
  }

  // Turns the callback into a blocking call; the wait keeps the promise alive until the callback
  // has stored the status.
  core::Result<SyncStatus> push() {
    std::promise<core::Result<SyncStatus>> done;
    sync_push(engine_, [&done](core::Result<SyncStatus> status) { done.set_value(std::move(status)); });
    return done.get_future().get();
  }

 private:
  std::filesystem::path folder_;
  std::ostringstream quiet_;
  SyncEngine engine_;
};

void drain_2000_photos(benchmark::State& state) {
  double ms_per_row = 0;
  double growth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Device device;
    device.queue_photos();
    // Read after the photos are written, so the memory that setup needed is already in the
    // baseline.
    const std::int64_t before = peak_rss_bytes();
    state.ResumeTiming();
    const auto started = std::chrono::steady_clock::now();
    auto status = device.push();
    // Measured apart from the benchmark's own timer, which still runs while the Device is
    // destroyed and its folder removed.
    const auto took = std::chrono::steady_clock::now() - started;
    // Rows that were dropped or failed would take less work and make the figure look better than
    // it is.
    if (!status || status->uploaded != kRows) {
      state.SkipWithError(status ? "not every row was uploaded" : status.error().message.c_str());
      break;
    }
    // A drain of 5,000 ms gives 5,000 / 2,000 = 2.5 ms a row.
    ms_per_row = std::chrono::duration<double, std::milli>(took).count() / kRows;
    growth = static_cast<double>(peak_rss_bytes() - before) / static_cast<double>(kLargest);
  }
  state.counters["ms_per_row"] = ms_per_row;
  state.counters["peak_growth_x_largest_photo"] = growth;
}
// The repetitions share one process and its peak, so later ones can show less growth than the
// first.
BENCHMARK(drain_2000_photos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

const ::bench::Goals goals{
    {.benchmark = "drain_2000_photos",
     .figure = "sync drain of 2,000 photos, a row",
     .limit = 3,
     .unit = " ms",
     .counter = "ms_per_row"},
    {.benchmark = "drain_2000_photos",
     .figure = "sync drain of 2,000 photos, peak memory growth",
     .limit = 2,
     .unit = "x the largest photo",
     .counter = "peak_growth_x_largest_photo",
     .worst = true},
};

}  // namespace
}  // namespace solvaro::sync
