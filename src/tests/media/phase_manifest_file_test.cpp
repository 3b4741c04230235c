// The phase manifest kept by the verifications: created by the first photo,
// entries replaced in place or appended, totals counted again, a damaged file
// kept aside, overlapping writers keeping every entry, hostile names kept
// inside the tenant's folder; and the two commands that read manifests back.
#include "core/tests/error_of.hpp"
#include "solvaro/media/phase_manifest_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "media_fixture.hpp"
#include "solvaro/media/manifest_commands.hpp"

namespace solvaro::media {
namespace {

using core::testing::error_of;

namespace fs = std::filesystem;
using namespace std::string_literals;

// A second later at every reading, from 2025-06-01T12:10:00Z.
class TickingClock final : public core::Clock {
 public:
  // The first reading returns `from` itself, since now() hands out the stored value before adding
  // one.
  explicit TickingClock(std::int64_t from) : next_(from) {}
  [[nodiscard]] core::Timestamp now() const override { return {next_++, 0}; }

 private:
  // Mutable because now() is const, and atomic because the overlapping verifications share one
  // clock across twenty threads.
  mutable std::atomic<std::int64_t> next_;
};

// Gives the permission bits without the file type. A path that stat cannot read gives 0, which
// fails a comparison with 0700 or 0600.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// By default the photo's entry lands in the file that kept() names. Passing std::nullopt as job or
// phase makes a photo that belongs to no manifest.
MediaFile photo(const std::string& id, std::optional<std::string> job = "J1",
                std::optional<std::string> phase = "post_install") {
  return MediaFile{.id = id,
                   .tenant_id = "t1",
                   .filename = id + "_1748779800.jpg",
                   .original_filename = "IMG_" + id + ".JPG",
                   .mime_type = "image/jpeg",
                   .file_size = 1234,
                   .job_id = std::move(job),
                   .phase = std::move(phase),
                   .created_at = "2025-06-01T12:00:00+00:00",
                   .cloud_filename = "c_" + id + ".jpg"};
}

// The two flags set the answers that the manifest's totals count. The overlay has an address and a
// latitude although has_overlay is false, so a copy that depended on that flag would lose them.
AnalysisResult verdict(bool acceptable, bool relevant) {
  return AnalysisResult{
      .profile = "verification",
      .success = true,
      .caption = "Inverter",
      .suggested_tags = std::vector<std::string>{"inverter"},
      .detected_objects = std::vector<DetectedObject>{{"inverter", 0.9, {1, 2, 3, 4}}},
      .raw_response = "{}",
      .quality_assessment = QualityAssessment{acceptable, {"glare"}, "reason q"},
      .relevance_assessment =
          RelevanceAssessment{
              relevant, true, {"inverter", "isolator"}, {"inverter", "isolator"}, {}, "reason r"},
      .overlay_metadata = OverlayMetadata{.address = "12 Mill Lane", .latitude = 53.8, .has_overlay = false},
  };
}

// verify() writes through the code under test and on_disk() parses the file anew, so assertions
// see what reached the disk.
class PhaseManifestFile : public testing::MediaTest {
 protected:
  // The ticking clock goes in after the base set-up, so each test runs with it and its readings
  // start again from kNowSeconds.
  void SetUp() override {
    MediaTest::SetUp();
    library_.clock = std::make_shared<TickingClock>(kNowSeconds);
  }
  fs::path folder() const { return media() / "manifests" / "t1"; }
  fs::path kept() const { return folder() / "J1_post_install.json"; }
  PhaseManifest on_disk() const { return phase_manifest_from_json(slurp(kept())).value(); }
  // The tenant is passed apart from the photo, whose own tenant_id stays t1, so a test can pair a
  // bad tenant with a good photo.
  core::Result<void> verify(const MediaFile& file, const AnalysisResult& result,
                            const std::string& tenant = "t1") {
    return update_phase_manifest(library_, media(), tenant, file, result);
  }
};

TEST_F(PhaseManifestFile, EntriesAreReplacedInPlaceOrAppendedAndCounted) {
  // A photo lacking its job or its phase succeeds without writing; not even the media root is
  // created.
  ASSERT_TRUE(verify(photo("p1", "J1", std::nullopt), verdict(true, true)));
  ASSERT_TRUE(verify(photo("p1", std::nullopt, "post_install"), verdict(true, true)));
  EXPECT_FALSE(fs::exists(media()));

  ASSERT_TRUE(verify(photo("p1"), verdict(false, false)));
  EXPECT_EQ(mode_of(media() / "manifests"), 0700u);
  EXPECT_EQ(mode_of(folder()), 0700u);
  EXPECT_EQ(mode_of(kept()), 0600u);
  PhaseManifest first = on_disk();
  EXPECT_EQ(first.total_photos, 1u);
  EXPECT_EQ(first.job_id, "J1");
  EXPECT_EQ(first.tenant_id, "t1");
  EXPECT_LE(core::parse_rfc3339(first.generated_at).value(), core::parse_rfc3339(first.updated_at).value());

  // Refers into `first`, a copy in memory, so it still holds the first verdict after the file is
  // rewritten below.
  const ManifestPhotoEntry& entry = first.photos.at(0);
  EXPECT_EQ(entry.cloud_filename, "c_p1.jpg");
  EXPECT_EQ(entry.equipment_visible, (std::vector<std::string>{"inverter", "isolator"}));
  EXPECT_EQ(entry.quality_reason, "reason q");
  EXPECT_EQ(entry.raw_gemini_response, "{}");
  // The verification's own stamp is copied even when it says there is none.
  EXPECT_EQ(entry.overlay_address, "12 Mill Lane");
  EXPECT_EQ(entry.overlay_postcode, std::nullopt);

  // A result without assessments still earns an entry; its verdicts stay unset and count toward
  // neither total.
  ASSERT_TRUE(verify(photo("p2"), AnalysisResult{.profile = "verification"}));
  ASSERT_TRUE(verify(photo("p1"), verdict(true, true)));  // re-verified: same place
  ASSERT_TRUE(verify(photo("p3"), verdict(false, true)));
  const PhaseManifest last = on_disk();
  ASSERT_EQ(last.photos.size(), 3u);
  EXPECT_EQ(last.photos[0].file_id, "p1");
  EXPECT_EQ(last.photos[0].quality_acceptable, true);
  EXPECT_GT(last.photos[0].analyzed_at, entry.analyzed_at);
  EXPECT_EQ(last.photos[1].file_id, "p2");
  EXPECT_EQ(last.photos[1].quality_acceptable, std::nullopt);
  EXPECT_EQ(last.photos[1].quality_reason, std::nullopt);
  EXPECT_TRUE(last.photos[1].quality_issues.empty());
  EXPECT_EQ(last.photos[1].overlay_address, std::nullopt);
  EXPECT_EQ(last.photos[2].file_id, "p3");
  EXPECT_EQ(last.total_photos, 3u);
  // p2 has no verdict and p3 failed quality, which leaves p1 alone passing; p1 and p3 are the two
  // relevant ones.
  EXPECT_EQ(last.photos_passing_quality, 1u);
  EXPECT_EQ(last.photos_relevant, 2u);
  EXPECT_EQ(last.generated_at, first.generated_at);
  EXPECT_EQ(out_.str().find("⚠️"), std::string::npos);
  EXPECT_NE(
      out_.str().find("📋 Updated manifest: " + kept().string() + " (photos: 3, quality_ok: 1, relevant: 2)"),
      std::string::npos)
      << out_.str();
}

TEST_F(PhaseManifestFile, ADamagedManifestIsKeptAsideNeverLost) {
  fs::create_directories(folder());
  // Broken JSON first, then bytes that are not UTF-8. The second pass writes over the good
  // manifest left by the first, so both start from a damaged file.
  for (const std::string& damaged : {"{"s, "\xff\xfe not text"s}) {
    std::ofstream(kept(), std::ios::binary) << damaged;
    ASSERT_TRUE(verify(photo("p1"), verdict(true, true)));
    EXPECT_EQ(on_disk().total_photos, 1u);
  }
  const std::vector<std::string> names = names_in(folder());
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "J1_post_install.json");
  // The prefix stops after the first digit of the day, so the rest of the stamp is left open.
  EXPECT_TRUE(names[1].starts_with("J1_post_install.json.unreadable-2025060"));
  EXPECT_TRUE(names[2].starts_with("J1_post_install.json.unreadable-2025060"));
  // Sorting by content makes the check independent of which copy's name comes first; "{" precedes
  // "\xff" because std::string compares bytes as unsigned.
  std::vector<std::string> kept_bytes{slurp(folder() / names[1]), slurp(folder() / names[2])};
  std::sort(kept_bytes.begin(), kept_bytes.end());
  EXPECT_EQ(kept_bytes, (std::vector<std::string>{"{", "\xff\xfe not text"}));
  EXPECT_NE(err_.str().find("⚠️ Unreadable manifest kept as "), std::string::npos) << err_.str();
}

// Adding an entry rewrites a shared file, so writers that did not wait for each other could drop
// entries. Twenty ids must leave twenty entries, and the even numbers 0 to 18 give the ten that
// pass quality.
TEST_F(PhaseManifestFile, OverlappingVerificationsOfOnePhaseKeepEveryEntry) {
  std::vector<std::thread> threads;
  std::atomic<int> failures = 0;
  for (int i = 0; i < 20; ++i) {
    // `i` is captured by value because the loop goes on changing it; the references stay valid
    // because the threads are joined before the test ends.
    threads.emplace_back([&, i] {
      if (!verify(photo("p" + std::to_string(i)), verdict(i % 2 == 0, true))) ++failures;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  const PhaseManifest manifest = on_disk();
  EXPECT_EQ(manifest.photos.size(), 20u);
  EXPECT_EQ(manifest.total_photos, 20u);
  EXPECT_EQ(manifest.photos_passing_quality, 10u);
  // A second name would be a leftover working file, or a copy set aside after reading a
  // half-written manifest.
  EXPECT_EQ(names_in(folder()), std::vector<std::string>{"J1_post_install.json"});
}

TEST_F(PhaseManifestFile, HostileNamesStayInsideTheTenantsFolder) {
  struct Case {
    std::string job, phase, error;
  };
  // Separators become "_" while dots stay: "/" and ".." give "_" + "_" + ".." + ".json", that is
  // "__...json". The s suffix keeps the NUL inside the job name; without it the string would end
  // at "J".
  const std::vector<Case> cases = {
      {"/", "..", "ok"},
      {"..", "/../../x", "ok"},
      {":", "a\\b", "ok"},
      {"J\0/../x"s, "p", "Failed to write manifest: the file name holds a NUL character"},
      {std::string(10'000, 'j'), "p", "Failed to write manifest: File name too long"},
  };
  for (const auto& c : cases) {
    auto done = verify(photo("p1", c.job, c.phase), verdict(true, true));
    EXPECT_EQ(done ? "ok" : done.error().message, c.error) << c.job.size();
  }
  EXPECT_EQ(names_in(media()), std::vector<std::string>{"manifests"});
  EXPECT_EQ(names_in(media() / "manifests"), std::vector<std::string>{"t1"});
  // Five cases leave three names, so the two failed writes left nothing behind.
  EXPECT_EQ(names_in(folder()), (std::vector<std::string>{"..__.._.._x.json", "__...json", "__a_b.json"}));
  // A tenant id of ".." is refused outright, not cleaned as job and phase are.
  EXPECT_EQ(error_of(verify(photo("p1"), verdict(true, true), "..")),
            "Invalid tenant id for media storage");
  // A plain file stands where the media root should be, so no directory can be made below it.
  std::ofstream(dir() / "blocked") << "a file";
  auto blocked = update_phase_manifest(library_, dir() / "blocked", "t1", photo("p1"), verdict(true, true));
  EXPECT_TRUE(error_of(blocked).starts_with("Failed to create manifest directory: ")) << error_of(blocked);
}

TEST_F(PhaseManifestFile, JobManifestsAreListedByTheirCleanedPrefix) {
  EXPECT_EQ(list_job_manifests(library_, {"J1"}).value(), std::vector<std::string>{});
  fs::create_directories(folder());
  // Two of these belong to J1's list. "J10_" does not match the prefix "J1_", and an empty phase,
  // another extension and a name that is not UTF-8 are passed over. "A_B_pre.json" is found by
  // asking for job "A/B".
  for (const char* name :
       {"J1_pre_install.json", "J1_post_install__20250102_030405.json", "J10_pre_install.json", "J1_.json",
        "J1_notes.txt", "A_B_pre.json", "J1_\xff.json"}) {
    std::ofstream(folder() / name) << "{}";
  }
  auto listed = list_job_manifests(library_, {"J1"}).value();
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"post_install__20250102_030405", "pre_install"}));
  EXPECT_EQ(list_job_manifests(library_, {"A/B"}).value(), std::vector<std::string>{"pre"});
  EXPECT_EQ(list_job_manifests(library_, {"J\0"s}).value(), std::vector<std::string>{});
  sign_out();
  EXPECT_EQ(error_of(list_job_manifests(library_, {"J1"})), "Not authenticated");
}

TEST_F(PhaseManifestFile, APhaseManifestReadsBackOrSaysWhyNot) {
  EXPECT_EQ(get_phase_manifest(library_, {"J1", "post_install"}).value(), std::nullopt);
  ASSERT_TRUE(verify(photo("p1"), verdict(true, true)));
  EXPECT_EQ(get_phase_manifest(library_, {"J1", "post_install"}).value(), on_disk());
  // J1's manifest exists at this point, so an empty answer shows the name was not cut short at the
  // NUL.
  EXPECT_EQ(get_phase_manifest(library_, {"J1\0"s, "post_install"}).value(), std::nullopt);

  std::ofstream(kept(), std::ios::binary) << "{";
  EXPECT_TRUE(error_of(get_phase_manifest(library_, {"J1", "post_install"}))
                  .starts_with("Failed to parse manifest: EOF while parsing an object"));
  // The bad byte is reported as a failure to read, not to parse, so the encoding is checked before
  // the JSON.
  std::ofstream(kept(), std::ios::binary) << "{\"job_id\":\"\xff\"}";
  EXPECT_EQ(error_of(get_phase_manifest(library_, {"J1", "post_install"})),
            "Failed to read manifest: stream did not contain valid UTF-8");
  fs::remove(kept());
  fs::create_directory(kept());
  EXPECT_EQ(error_of(get_phase_manifest(library_, {"J1", "post_install"})),
            "Failed to read manifest: Is a directory");
}

TEST_F(PhaseManifestFile, GeneratedNamesStayInsideTheTenantsFolderAndBadTenantsAreRefused) {
  ASSERT_TRUE(generate_phase_manifest(library_, {"../../x", "/.."}));
  EXPECT_EQ(error_of(generate_phase_manifest(library_, {std::string(10'000, 'j'), "p"})),
            "Failed to write manifest: File name too long");
  EXPECT_EQ(names_in(media() / "manifests"), std::vector<std::string>{"t1"});
  // Dots are replaced here too: "../../x" becomes "______x" and "/.." becomes "___", joined by "_"
  // and followed by "__" and the stamp. 12:10:01 is the clock's second reading, so one was taken
  // before it.
  EXPECT_EQ(names_in(folder()), std::vector<std::string>{"______x______20250601_121001.json"});
  EXPECT_NE(out_.str().find("📋 Generated phase manifest: " +
                            (folder() / "______x______20250601_121001.json").string() + " (0 photos)"),
            std::string::npos)
      << out_.str();

  sign_in("..");
  EXPECT_EQ(error_of(generate_phase_manifest(library_, {"J1", "p"})),
            "Invalid tenant id for media storage");
  EXPECT_EQ(error_of(get_phase_manifest(library_, {"J1", "p"})), "Invalid tenant id for media storage");
  EXPECT_EQ(error_of(list_job_manifests(library_, {"J1"})), "Invalid tenant id for media storage");
}

}  // namespace
}  // namespace solvaro::media
