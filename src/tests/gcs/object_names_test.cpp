/*
 * Pins how object names in a bucket are put together from a prefix, a run and a source image.
 * Parts are joined as plain text, so a prefix meant as a folder has to bring its own slash. A
 * result name takes two steps: the stem of the image is cut out, then placed below the run with
 * .json added.
 */
#include "solvaro/gcs/object_names.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace solvaro::gcs {
namespace {

using Text = std::optional<std::string>;

TEST(GcsObjectNames, PrefixesJoinAsTheyStand) {
  struct Case {
    Text configured, asked, effective;
  };
  // A prefix already present in the asked path is not folded, and an empty prefix stays distinct
  // from none.
  for (const auto& c : std::vector<Case>{{"data/", "photos/", "data/photos/"},
                                         {"data", "photos/", "dataphotos/"},
                                         {"data/", "data/photos/", "data/data/photos/"},
                                         {"data/", std::nullopt, "data/"},
                                         {std::nullopt, "photos/", "photos/"},
                                         {"", std::nullopt, ""},
                                         {std::nullopt, std::nullopt, std::nullopt}}) {
    EXPECT_EQ(effective_prefix(c.configured, c.asked), c.effective)
        << c.configured.value_or("<none>") << " + " << c.asked.value_or("<none>");
  }
  EXPECT_EQ(training_data_name(std::nullopt, "batch1.jsonl"), "training_data/batch1.jsonl");
  EXPECT_EQ(training_data_name("data/", "batch1.jsonl"), "data/training_data/batch1.jsonl");
  EXPECT_EQ(training_data_name("data", "batch1.jsonl"), "datatraining_data/batch1.jsonl");
}

TEST(GcsObjectNames, AResultIsNamedAfterTheStemOfItsImage) {
  struct Case {
    std::string source, stem;
  };
  // The part after the last slash is cut at its last dot, so a dot in a folder name does not
  // count. Backslashes do not separate folders.
  for (const auto& c : std::vector<Case>{{"photos/2024/site.visit.jpg", "site.visit"},
                                         {"photos/2024/site", "site"},
                                         {"site.jpg", "site"},
                                         {"photos/.env", ""},
                                         {"photos/2024/", ""},
                                         {"", ""},
                                         {"C:\\shots\\site.v2.jpg", "C:\\shots\\site.v2"},
                                         {"a.b/c", "c"}}) {
    EXPECT_EQ(result_stem(c.source), c.stem) << c.source;
  }
  EXPECT_EQ(analysis_result_name(std::nullopt, "run1", "photos/2024/site.visit.jpg"),
            "training_data/results/run1/site.visit.json");
  // An empty run and an empty stem are accepted, leaving a double slash and a bare .json.
  EXPECT_EQ(analysis_result_name("data/", "", ".env"), "data/training_data/results//.json");
  EXPECT_EQ(storage_url("b", "data/x y.json"), "gs://b/data/x y.json");
  EXPECT_EQ(leaf_name("data/photos/a.jpg"), "a.jpg");
  EXPECT_EQ(leaf_name("top"), "top");
}

}  // namespace
}  // namespace solvaro::gcs
