/*
 * Checks the word rules and lookup tables behind the survey's text fields. Matching is loose for
 * stored words and roof coverings, which may differ in case or outer spaces, but exact for age
 * bands and opening styles. The last test turns template rows into the layers and roof that a
 * model stores.
 */
#include "planfold/vocab.hpp"

#include <gtest/gtest.h>

#include <array>

namespace planfold {
namespace {

TEST(WordMatch, TrimsUnicodeSpaceAndIgnoresAsciiCase) {
  struct Case {
    const char* stored;
    bool matches;
  };
  // Only the ends are trimmed and only ASCII letters are folded, so an extra letter, an extra word
  // or an accented letter still breaks the match.
  const Case cases[] = {
      {"external", true},
      {" external\t", true},
      {"EXTERNAL", true},
      {"\u00a0External\u3000", true},
      {"\u2003external\u2028", true},
      {"externals", false},
      {"external wall", false},
      {"", false},
      {"ext\u00e9rnal", false},
      {"\u200bexternal", false},  // zero-width space is not white space
  };
  for (const Case& c : cases) EXPECT_EQ(word_matches(c.stored, "external"), c.matches) << c.stored;
  EXPECT_TRUE(is_blank(" \r\n\u0085\u00a0\u1680\u2000\u200a\u202f\u205f\u3000"));
  EXPECT_FALSE(is_blank("\u00a0x"));
  // The space between the letters is kept.
  EXPECT_EQ(trimmed_text("\t a b \u00a0"), "a b");
}

TEST(AgeBand, OneCapitalLetterFromAToM) {
  for (const char* yes : {"A", "C", "M"}) EXPECT_TRUE(is_age_band(yes)) << yes;
  // "N" and "@" sit just outside the range, next to M and A; the others fail on case or length.
  for (const char* no : {"N", "a", "A ", "AB", "", "@"}) EXPECT_FALSE(is_age_band(no)) << no;
}

TEST(OpeningStyle, ExactLookupInTheStyleTable) {
  EXPECT_EQ(opening_kind_for_style("french"), OpeningKind::door);
  EXPECT_EQ(opening_kind_for_style("garage"), OpeningKind::door);
  EXPECT_EQ(opening_kind_for_style("louvre"), OpeningKind::window);
  // Unlike word matching, neither case nor a trailing space is forgiven here.
  EXPECT_EQ(opening_kind_for_style("Casement"), std::nullopt);
  EXPECT_EQ(opening_kind_for_style("sash "), std::nullopt);
}

TEST(RoofCoverings, MinimumPitchesAndFlatCoverings) {
  EXPECT_EQ(minimum_pitch_deg(" Slate "), 25.0);
  EXPECT_EQ(minimum_pitch_deg("concrete_interlocking_tile"), 17.5);
  EXPECT_EQ(minimum_pitch_deg("EPDM"), 1.0);
  EXPECT_EQ(minimum_pitch_deg("turf"), std::nullopt);
  EXPECT_TRUE(is_flat_roof_covering("grp"));
  EXPECT_FALSE(is_flat_roof_covering("metal_sheet"));
  EXPECT_TRUE(is_known_roof_covering("Thatch"));
  EXPECT_TRUE(is_known_roof_covering("liquid_applied"));
  EXPECT_FALSE(is_known_roof_covering("turf"));
}

TEST(Templates, LayersAndRoofsComeFromTheRows) {
  constexpr std::array<LayerRow, 3> rows{{{"brick", 102}, {"cavity", 50}, {"block", 100}}};
  const WallTemplate wall{rows};
  // 102 + 50 + 100 = 252, and a template without rows sums to 0.
  EXPECT_EQ(wall_template_thickness_mm(wall), 252);
  EXPECT_EQ(wall_template_thickness_mm(WallTemplate{}), 0);
  const std::vector<Layer> layers = wall_template_layers(wall);
  ASSERT_EQ(layers.size(), 3u);
  // A row holds just a material and a thickness, so the other layer fields stay unset.
  EXPECT_EQ(layers[1], (Layer{"cavity", 50, false, std::nullopt, std::nullopt}));

  constexpr std::array<LayerRow, 1> ceiling{{{"insulation", 270}}};
  const RoofTemplate roof{"timber_truss", "slate", "felt", "gable", "unboarded", "ceiling", 35.0, ceiling};
  // Starts from a default roof, so fields not assigned below are expected to keep their defaults.
  Roof expected;
  expected.structure = "timber_truss";
  expected.covering = "slate";
  expected.underlay = "felt";
  expected.shape = "gable";
  expected.pitch_deg = 35.0;
  expected.void_ = "unboarded";
  expected.insulation_at = "ceiling";
  EXPECT_EQ(roof_from_template(roof), expected);
  EXPECT_EQ(roof_template_layers(roof),
            (std::vector<Layer>{{"insulation", 270, false, std::nullopt, std::nullopt}}));
}

}  // namespace
}  // namespace planfold
