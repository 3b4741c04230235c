// The media library's heavy paths: a 3840x2160 photograph (Debian's
// mate-backgrounds "Elephants", saved as PNG) stored with compression on,
// against `cwebp -lossless` at the same effort on the same file in the same
// run (goal: at most 1.1 times its time); and the gallery's listing of
// 10,000 records, query and JSON (goal: under 20 ms).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "bench_folders.hpp"
#include "core/bench/goal.hpp"
#include "core/json/record.hpp"
#include "solvaro/app/app_state.hpp"
#include "solvaro/database/media_queries.hpp"
#include "solvaro/database/sync_queries.hpp"
#include "solvaro/media/gallery_commands.hpp"
#include "solvaro/media/image_codec.hpp"
#include "solvaro/media/media_store.hpp"
#include "test_images.hpp"

namespace solvaro::media {
namespace {

namespace fs = std::filesystem;
constexpr const char* kPhotograph = "/usr/share/backgrounds/mate/abstract/Elephants_3840x2160.jpg";

using bench::Scratch;

// A file that cannot be opened gives an empty string, not an error; below, decoding that text
// fails and the benchmark is skipped with the install hint.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_StoreLosslessWebpAgainstCwebp(benchmark::State& state) {
  const std::string jpeg = slurp(kPhotograph);
  auto image = decode_image(as_bytes(jpeg), Channels::rgb);
  if (!image) {
    state.SkipWithError("the photograph is missing: install mate-backgrounds");
    return;
  }
  Scratch scratch;
  // Both sides start from this same PNG: the store gets it as bytes in memory, cwebp reads it from
  // the file.
  const std::string png = testing::make_png({.width = image->width, .height = image->height, .samples = image->pixels});
  const fs::path source = scratch.path() / "elephants.png";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // cwebp opens it.
  std::ofstream(source, std::ios::binary) << png;
  std::ostringstream quiet;
  MediaLibrary library{.out = &quiet, .err = &quiet};
  double store_total = 0, cwebp_total = 0;
  std::size_t stored_size = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto stored = store_media_file(library, {.tenant_id = "t1",
                                             .user_id = "u1",
                                             .media_dir = scratch.path() / "media",
                                             .source_name = "elephants.png",
                                             .bytes = png,
                                             .input = {.file_type = "photo"},
                                             .compress = true});
    const double store = seconds_since(start);
    // Success alone does not show that the photograph was compressed; the type does, so a plain
    // copy is not timed as a compression.
    if (!stored || stored->mime_type != "image/webp") {
      state.SkipWithError("the photograph was not recompressed");
      return;
    }
    stored_size = static_cast<std::size_t>(stored->file_size);
    start = std::chrono::steady_clock::now();
    // With -lossless, cwebp takes -q as effort, not as loss of quality. Its time also covers
    // starting the process, reading the PNG and writing the output, which each pass overwrites.
    const std::string command = fmt::format("cwebp -quiet -lossless -q 75 -m 4 {} -o {}", source.string(),
                                            (scratch.path() / "cwebp.webp").string());
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("cwebp failed: install webp");
      return;
    }
    const double cwebp = seconds_since(start);
    // Reports the store's time alone; the loop also runs cwebp, which the benchmark's own clock
    // would count in.
    state.SetIterationTime(store);
    store_total += store;
    cwebp_total += cwebp;
  }
  state.counters["cwebp_s"] = cwebp_total / static_cast<double>(state.iterations());
  // Totals over all passes are divided, not single ratios averaged: stores of 5 and 6 seconds
  // against cwebp runs of 5 and 5 give 11 / 10 = 1.1, just within the goal.
  state.counters["ratio"] = store_total / cwebp_total;  // goal: at most 1.1
  state.counters["png_bytes"] = static_cast<double>(png.size());
  state.counters["webp_bytes"] = static_cast<double>(stored_size);
}
// UseManualTime makes the benchmark use the value given to SetIterationTime. The count is fixed at
// two, and each pass compresses the large photo twice, once on each side.
BENCHMARK(BM_StoreLosslessWebpAgainstCwebp)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

void BM_ListTenThousandMediaFiles(benchmark::State& state) {
  Scratch scratch;
  std::ostringstream quiet;
  auto loaded = bench::load_or_skip(state, scratch.path(), quiet);
  if (!loaded) return;
  {
    auto db = loaded->db->lock();
    auto batch = sqlite::Transaction::begin((*db)->connection());
    // The jobs are stored before the photos that name them. Photo i goes to job i % 50, which
    // gives every job 200 photos.
    for (int j = 0; j < 50; ++j) (void)ensure_placeholder_job(**db, fmt::format("job-{}", j), "t1");
    // Creation times are i seconds after midnight and so all differ: photo 9,999 gets 02:46:39.
    for (int i = 0; i < 10'000; ++i) {
      MediaFile f{.id = fmt::format("m-{:08}", i),
                  .tenant_id = "t1",
                  .user_id = "u1",
                  .filename = fmt::format("m-{:08}.jpg", i),
                  .original_filename = fmt::format("IMG_{:05}.jpg", i),
                  .file_type = "photo",
                  .mime_type = "image/jpeg",
                  .file_size = 1'000'000 + i,
                  .file_path = fmt::format("t1/m-{:08}.jpg", i),
                  .title = fmt::format("Roof view {}", i),
                  .tags = R"(["roof","solar"])",
                  .job_id = fmt::format("job-{}", i % 50),
                  .phase = "pre_install",
                  .quality_status = "pending",
                  .created_at = fmt::format("2026-01-01T{:02}:{:02}:{:02}+00:00", i / 3600, i / 60 % 60, i % 60),
                  .updated_at = "2026-01-01T00:00:00+00:00",
                  .lat = 53.8,
                  .long_ = -1.55};
      (void)insert_media_file(**db, f);
    }
    if (batch) (void)batch->commit();
  }
  {
    // list_media_files takes the tenant from the session, so this must be the t1 of the rows
    // above; otherwise those rows are not listed and the size check stops the run.
    auto slot = loaded->session->write();
    **slot = auth::AuthSession{.tenant_id = "t1", .user_id = "u1"};
  }
  MediaLibrary library{.db = loaded->db, .session = loaded->session, .out = &quiet, .err = &quiet};
  std::size_t bytes = 0;
  double query_total = 0, json_total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto files = list_media_files(library, {});
    query_total += seconds_since(start);
    if (!files || files->size() != 10'000) {
      state.SkipWithError("the listing failed");
      return;
    }
    start = std::chrono::steady_clock::now();
    // The text is a temporary, so json_total includes freeing it. The listed records are freed at
    // the end of the pass, in the benchmark's time but in neither total.
    bytes = core::json::to_text(*files).size();
    json_total += seconds_since(start);
    benchmark::DoNotOptimize(bytes);
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["query_ms"] = query_total / runs * 1000;
  state.counters["json_ms"] = json_total / runs * 1000;
  state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ListTenThousandMediaFiles)->Unit(benchmark::kMillisecond);

// The first goal is set on the ratio counter; the second names no counter and is given in
// milliseconds, the unit its benchmark reports. The entries repeat the function names and the
// counter's key, so they must change together.
const ::bench::Goals goals{
    {.benchmark = "BM_StoreLosslessWebpAgainstCwebp",
     .figure = "media store, a 3840x2160 photo stored vs cwebp",
     .limit = 1.1,
     .unit = "x",
     .counter = "ratio"},
    {.benchmark = "BM_ListTenThousandMediaFiles",
     .figure = "media library, 10,000 records listed as JSON",
     .limit = 20,
     .unit = " ms"},
};

}  // namespace
}  // namespace solvaro::media
