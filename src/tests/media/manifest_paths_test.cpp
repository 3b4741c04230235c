// Where phase manifests go: the nine-character path cleaning, the one tenant
// folder rule, the kept manifest's path and the generated manifest's name.
#include "solvaro/media/manifest_paths.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/error_of.hpp"

namespace solvaro::media {
namespace {

using core::testing::error_of;

namespace fs = std::filesystem;
using namespace std::string_literals;

// Each of the nine characters becomes one underscore. Spaces, tabs, accented letters, ".." and
// zero bytes pass through, so cleaning alone does not make a usable folder name.
TEST(ManifestPaths, CleaningKeepsAllButNineCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"(a"b*c/d:e<f>g?h\i|j)", "a_b_c_d_e_f_g_h_i_j"},
      {"pre install. é\t", "pre install. é\t"},
      {"..", ".."},
      {"", ""},
      {"nul\0x"s, "nul\0x"s},
  };
  for (const auto& [text, clean] : cases) EXPECT_EQ(sanitize_path_component(text), clean) << text;
}

// The tenant is judged after cleaning, so "/" is accepted as "_". A job and phase of ".." only
// become part of a file name: "..", "_", ".." and ".json" give ".._...json".
TEST(ManifestPaths, KeptManifestPathsAndTheTenantFolderRule) {
  const fs::path base = "/data/media";
  struct Case {
    std::string tenant, job, phase;
    fs::path path;
  };
  const std::vector<Case> cases = {
      {"t1", "J7", "post_install", base / "manifests" / "t1" / "J7_post_install.json"},
      {"t1", "A/B", "pre:install", base / "manifests" / "t1" / "A_B_pre_install.json"},
      {"t/1", "A:B", "pre install", base / "manifests" / "t_1" / "A_B_pre install.json"},
      {"/", "..", "..", base / "manifests" / "_" / ".._...json"},
  };
  for (const auto& c : cases) {
    auto path = phase_manifest_path(base, c.tenant, c.job, c.phase);
    ASSERT_TRUE(path) << c.tenant;
    EXPECT_EQ(*path, c.path);
  }
  // Cleaning leaves these four unchanged, so they need a refusal of their own. The s suffix keeps
  // the zero byte in the last one.
  for (const std::string& tenant : {""s, "."s, ".."s, "t\0x"s}) {
    EXPECT_EQ(error_of(phase_manifest_path(base, tenant, "J1", "p")),
              "Invalid tenant id for media storage");
    EXPECT_EQ(error_of(manifest_folder(base, tenant)), "Invalid tenant id for media storage");
  }
  EXPECT_EQ(manifest_folder(base, "t:1").value(), base / "manifests" / "t_1");
}

// Replacement is by character and not by byte: "é" takes two bytes in UTF-8 but gives one
// underscore. "Jé" and "ü" thus become "J_" and "_", joined by one underscore and followed by two
// before the time.
TEST(ManifestPaths, GeneratedNamesKeepOnlyAsciiLettersDigitsAndDashes) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"J-7/b", "post_install", "J-7_b_post_install__20250314_093015.json"},
      {"J 7.b", "Post-Install", "J_7_b_Post-Install__20250314_093015.json"},
      {"Jé", "ü", "J_____20250314_093015.json"},
      {"", "", "___20250314_093015.json"},
  };
  for (const auto& [job, phase, name] : cases) {
    EXPECT_EQ(timestamped_manifest_file_name(job, phase, "20250314_093015"), name) << job;
  }
}

}  // namespace
}  // namespace solvaro::media
