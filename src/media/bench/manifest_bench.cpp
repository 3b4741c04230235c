// Phase manifests at the size of a large job: one verification recorded in
// a manifest of 500 photos (goal: under 20 ms), and the manifest of a phase
// of 500 photos with three stored analyses each generated (goal: under 200 ms).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <sstream>
#include <string>

#include "bench_folders.hpp"
#include "core/bench/goal.hpp"
#include "core/json/record.hpp"
#include "solvaro/app/app_state.hpp"
#include "solvaro/database/analysis_queries.hpp"
#include "solvaro/database/media_queries.hpp"
#include "solvaro/database/sync_queries.hpp"
#include "solvaro/media/manifest_commands.hpp"
#include "solvaro/media/phase_manifest_file.hpp"

namespace solvaro::media {
namespace {

using bench::NoHost;
using bench::Scratch;
namespace fs = std::filesystem;

// The number fixes the whole record, so photo(i) can be called again to get the same id or to hit
// the same manifest entry. The creation time is i seconds after midnight: photo 499 is m-00000499,
// created at 00:08:19.
MediaFile photo(int i) {
  return MediaFile{
      .id = fmt::format("m-{:08}", i),
      .tenant_id = "t1",
      .user_id = "u1",
      .filename = fmt::format("m-{:08}_1767225600.jpg", i),
      .original_filename = fmt::format("IMG_{:05}.JPG", i),
      .file_type = "photo",
      .mime_type = "image/jpeg",
      .file_size = 3'000'000 + i,
      .file_path = fmt::format("t1/m-{:08}_1767225600.jpg", i),
      .job_id = "J-1042",
      .phase = "post_install",
      .quality_status = "pending",
      .created_at = fmt::format("2026-01-01T{:02}:{:02}:{:02}+00:00", i / 3600, i / 60 % 60, i % 60),
      .updated_at = "2026-01-01T00:00:00+00:00",
      .cloud_filename = fmt::format("SOLAR_PIC_P_{:05}.jpg", i)};
}

// A verification's result as the model typically answers: verdicts, five
// boxes, a stamp and the reply text (about two kilobytes in all).
AnalysisResult verification(int i) {
  std::vector<DetectedObject> boxes;
  for (int b = 0; b < 5; ++b)
    boxes.push_back({fmt::format("object {}", b), 0.8, {100 * b, 120, 100 * b + 90, 610}});
  // Only the quality verdict depends on the number: a multiple of three is not acceptable, so 0
  // fails while 1 and 2 pass. The rest is equal for every photo.
  return AnalysisResult{
      .profile = "combined",
      .success = true,
      .caption = "Inverter and isolator mounted on the garage wall beside the consumer unit",
      .suggested_tags = std::vector<std::string>{"inverter", "isolator", "garage", "consumer_unit"},
      .detected_objects = std::move(boxes),
      .raw_response = std::string(1500, 'r'),
      .quality_assessment = QualityAssessment{i % 3 != 0, {"slight_blur"}, "Labels are readable"},
      .relevance_assessment = RelevanceAssessment{true,
                                                  true,
                                                  {"inverter", "isolator"},
                                                  {"inverter"},
                                                  {"isolator"},
                                                  "The inverter is shown; the isolator is partly hidden"},
      .overlay_metadata = OverlayMetadata{.address = "12 Mill Lane, Leeds",
                                          .postcode = "LS6 2AB",
                                          .latitude = 53.8201,
                                          .longitude = -1.5732,
                                          .gps_accuracy = "±4 m",
                                          .altitude = "61 m",
                                          .compass = "212° SW",
                                          .installer_name = "Sam Okafor",
                                          .timestamp = "01/03/2026 09:09",
                                          .has_overlay = true},
  };
}

void BM_RecordAVerificationInAFiveHundredPhotoManifest(benchmark::State& state) {
  Scratch scratch;
  std::ostringstream quiet;
  // Just the message streams are set: update_phase_manifest gets the folder, tenant, photo and
  // result as arguments, so this benchmark opens no database.
  MediaLibrary library{.out = &quiet, .err = &quiet};
  // Fills the manifest before the timed loop, so the build-up is not measured. Google Benchmark
  // may call this function again with a larger iteration count, and each call then starts from a
  // new folder.
  for (int i = 0; i < 500; ++i) {
    if (!update_phase_manifest(library, scratch.path(), "t1", photo(i), verification(i))) {
      state.SkipWithError("the manifest could not be built");
      return;
    }
  }
  int next = 0;
  for (auto _ : state) {
    const int i = next++ % 500;  // re-verified: the entry is replaced in place
    // Set-up stored photo i with verification(i), so the first pass writes a shifted result: photo
    // 0 turns from unacceptable to acceptable, photo 2 the other way, and photo 1 keeps its
    // verdict. Building the two arguments is part of the measured time.
    if (!update_phase_manifest(library, scratch.path(), "t1", photo(i), verification(i + 1))) {
      state.SkipWithError("the manifest could not be updated");
      return;
    }
  }
  // The file name is made of the job and phase set in photo(), so they must change together: this
  // form of file_size throws when the file is missing.
  state.counters["manifest_bytes"] =
      static_cast<double>(fs::file_size(scratch.path() / "manifests" / "t1" / "J-1042_post_install.json"));
}
BENCHMARK(BM_RecordAVerificationInAFiveHundredPhotoManifest)->Unit(benchmark::kMillisecond);

void BM_GenerateTheManifestOfFiveHundredPhotos(benchmark::State& state) {
  Scratch scratch;
  std::ostringstream quiet;
  auto loaded = bench::load_or_skip(state, scratch.path(), quiet);
  if (!loaded) return;
  {
    // The braces release the database before the timed calls reach it through the library. The
    // transaction is declared after the locked handle and so ends before it.
    auto db = loaded->db->lock();
    // One transaction covers all 2,000 media and analysis rows; without it SQLite would commit
    // each insert by itself and set-up would take far longer.
    auto batch = sqlite::Transaction::begin((*db)->connection());
    (void)ensure_placeholder_job(**db, "J-1042", "t1");
    for (int i = 0; i < 500; ++i) {
      (void)insert_media_file(**db, photo(i));
      // Any three consecutive numbers hold one multiple of three, so each photo has exactly one
      // unacceptable analysis. Its place varies: the oldest for photo 0, the newest for photo 499,
      // whose results are 499, 500 and 501.
      for (int a = 0; a < 3; ++a) {
        (void)save_media_analysis_row(**db, {.id = fmt::format("a-{}-{}", i, a),
                                             .media_file_id = photo(i).id,
                                             .profile = "combined",
                                             .analysis_data = serialize_analysis_result(verification(i + a)),
                                             .created_at = fmt::format("2026-01-02T00:00:0{}+00:00", a),
                                             .updated_at = "2026-01-02T00:00:00+00:00"});
      }
    }
    if (batch) (void)batch->commit();
  }
  {
    // The command's arguments name just a job and a phase, so the tenant comes from this session
    // and must match the one in photo().
    auto slot = loaded->session->write();
    **slot = auth::AuthSession{.tenant_id = "t1", .user_id = "u1"};
  }
  NoHost host(scratch.path());
  MediaLibrary library{
      .db = loaded->db, .session = loaded->session, .host = &host, .out = &quiet, .err = &quiet};
  for (auto _ : state) {
    auto reply = generate_phase_manifest(library, {"J-1042", "post_install"});
    // The reply is checked as text, so this relies on total_photos being its last member and on
    // the 500 photos inserted above.
    if (!reply || !reply->ends_with(R"("total_photos":500})")) {
      state.SkipWithError("the manifest was not generated whole");
      return;
    }
  }
}
BENCHMARK(BM_GenerateTheManifestOfFiveHundredPhotos)->Unit(benchmark::kMillisecond);

const ::bench::Goals goals{
    {.benchmark = "BM_RecordAVerificationInAFiveHundredPhotoManifest",
     .figure = "manifests, a verification recorded among 500 photos",
     .limit = 20,
     .unit = " ms"},
    {.benchmark = "BM_GenerateTheManifestOfFiveHundredPhotos",
     .figure = "manifests, a phase of 500 photos generated",
     .limit = 200,
     .unit = " ms"},
};

}  // namespace
}  // namespace solvaro::media
