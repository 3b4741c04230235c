/*
 * Pins the fixed survey tables: fixture kinds, house archetypes, roof and wall templates, and the
 * heat library of U-values, regions and age bands. Each test fetches its catalogues afresh and
 * checks their size, their order or chosen rows. Some rows are written to JSON and compared as
 * whole text, so key order, number format and wording all count. The tests share no state and can
 * run in any order.
 */
#include "solvaro/survey/catalogues.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace solvaro::survey {
namespace {

using core::json::to_text;

TEST(Catalogues, ListsHoldTheirRowsInOrder) {
  const auto kinds = fixture_kind_catalogue();
  ASSERT_EQ(kinds.size(), 26u);
  EXPECT_EQ(kinds.front().id, "baseunit");
  EXPECT_EQ(kinds.back().id, "showertray");
  // The member pointer serves as the predicate: count_if reads the kitchen flag of each row.
  EXPECT_EQ(std::ranges::count_if(kinds, &FixtureKindInfo::kitchen), 10);
  for (const FixtureKindInfo& kind : kinds) {
    // Two booleans are compared, so the rule holds in both directions: the two named kinds must
    // have an elevation and every other kind must have zero.
    EXPECT_EQ(kind.elevation_mm != 0, kind.id == "wallunit" || kind.id == "worktop") << kind.id;
  }

  const auto archetypes = archetype_catalogue();
  ASSERT_EQ(archetypes.size(), 7u);
  EXPECT_EQ(to_text(archetypes.front()),
            R"json({"id":"terraced_mid","label":"Terraced (mid)","is_flat":false,"attachment":"both"})json");
  EXPECT_EQ(to_text(archetypes.back()), R"({"id":"flat","label":"Flat","is_flat":true,"attachment":"both"})");
  EXPECT_EQ(std::ranges::count_if(archetypes, &ArchetypeInfo::is_flat), 1);

  EXPECT_EQ(roof_template_catalogue().size(), 8u);
  std::vector<std::string> wall_ids;
  // Only the ids are gathered, because their order is what matters here; comparing the vectors
  // also fixes the number of rows at ten.
  for (const WallTemplateInfo& wall : wall_template_catalogue()) wall_ids.push_back(wall.id);
  EXPECT_EQ(wall_ids,
            (std::vector<std::string>{"solid_brick_9", "solid_brick_13", "cavity_early", "cavity_filled",
                                      "timber_frame_brick_clad", "no_fines_concrete", "stone_rubble_uk",
                                      "stone_rubble_es", "hollow_block_camara_es", "modern_full_fill"}));
}

TEST(Catalogues, RoofTemplatesWriteSevenRoofKeysAndBareLayers) {
  const auto roofs = roof_template_catalogue();
  // The roof object has exactly seven keys, from structure to insulation_at. Ceiling layers carry
  // only material, thickness and the proposed flag, and no total is written for them, unlike the
  // wall templates.
  EXPECT_EQ(
      to_text(roofs.front()),
      R"({"id":"cut_rafter_plain_tile","label":"Cut rafter, plain clay tile","era":"pre-1940s","region":"uk",)"
      R"("identify":"Rafters cut on site and birdsmouthed over purlins, with a ridge board and no diagonal webs )"
      R"(— an open triangular space you can stand up in. Plain clay tiles are small, about 265 by 165, flat, )"
      R"(and double-lapped so every course shows two tiles deep. Rosemary is the common trade name for them.",)"
      R"("caution":"Plain tiles want 35 degrees and a lot of these roofs are shallower after a re-cover with )"
      R"(something heavier. Underlay is often absent, and where 1F felt was added it will be perished and torn )"
      R"(along the eaves. A cut roof is the convertible one — the purlins carry the load, not the ceiling )"
      R"(joists — but only a structural scheme says so on the day.",)"
      R"("roof":{"structure":"timber_rafter","covering":"clay_plain_tile","underlay":"none","shape":"gabled",)"
      R"("pitch_deg":40.0,"void":"unboarded","insulation_at":"ceiling"},)"
      R"("ceiling_layers":[{"material":"plaster","thickness_mm":15,"proposed":false},)"
      R"({"material":"timber_joist","thickness_mm":100,"proposed":false}]})");
  for (const RoofTemplateInfo& roof : roofs) {
    // Flat roofs carry a pitch of 2 degrees rather than 0, so it is the shape and not a zero pitch
    // that marks them.
    if (roof.roof.shape == "flat") {
      EXPECT_EQ(roof.roof.pitch_deg, 2.0) << roof.id;
    }
  }
  // Accented letters must come through unchanged, and the index ties the label to its place in the
  // list.
  EXPECT_EQ(roofs[4].label, "Cubierta a la catalana, teja árabe");
}

TEST(Catalogues, WallTemplatesSumTheirLayers) {
  const auto walls = wall_template_catalogue();
  // Hands back a copy of the row. The iterator is dereferenced without a test against the end, so
  // the id has to be in the catalogue.
  const auto find = [&](std::string_view id) { return *std::ranges::find(walls, id, &WallTemplateInfo::id); };
  EXPECT_EQ(find("solid_brick_9").thickness_mm, 228);
  EXPECT_EQ(find("stone_rubble_es").thickness_mm, 640);
  EXPECT_EQ(find("hollow_block_camara_es").thickness_mm, 265);
  // The total is the sum of the layers: 12 + 100 + 100 + 102 = 314 mm. An empty caution is written
  // as an empty string and not left out.
  EXPECT_EQ(
      to_text(walls.back()),
      R"({"id":"modern_full_fill","label":"Modern, full fill","era":"2000s onwards","region":"any",)"
      R"("identify":"Aircrete or dense block inner leaf with the cavity fully filled at build time. Wide )"
      R"(cavity — 100 mm or more — because the insulation is doing the work rather than the masonry.",)"
      R"("caution":"","thickness_mm":314,"layers":[{"material":"plasterboard","thickness_mm":12,)"
      R"("proposed":false},{"material":"aircrete","thickness_mm":100,"proposed":false},)"
      R"({"material":"insulation","thickness_mm":100,"proposed":false},)"
      R"({"material":"brick","thickness_mm":102,"proposed":false}]})");
}

TEST(Catalogues, HeatLibraryHoldsPresetsRegionsAndAgeBands) {
  const HeatLibrary library = heat_library();
  ASSERT_EQ(library.u_presets.size(), 26u);
  ASSERT_EQ(library.regions.size(), 19u);
  EXPECT_EQ(library.age_bands,
            (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M"}));
  EXPECT_EQ(to_text(library.u_presets.front()),
            R"({"id":"wall-solid-brick","name":"Solid brick, uninsulated","era":"pre-1919","w_m2k":2.1,)"
            R"("for_element":"wall"})");
  EXPECT_EQ(to_text(library.u_presets.back()),
            R"({"id":"door-insulated","name":"Insulated composite or uPVC","era":"modern","w_m2k":1.8,)"
            R"("for_element":"door"})");
  // The index is part of the expectation: a region inserted before this one shifts the row and
  // fails the comparison.
  EXPECT_EQ(to_text(library.regions[11]),
            R"({"id":"ni","name":"Northern Ireland","latitude":54.6,"longitude":-5.93,"temp_c":-2.2})");
  EXPECT_EQ(library.regions.back().id, "highlands");
  EXPECT_EQ(library.regions.back().temp_c, -4.3);
  // The full text is long, so only its two ends are compared, which is enough to show that
  // u_presets is written first and age_bands last.
  const std::string text = to_text(library);
  EXPECT_TRUE(text.starts_with(R"({"u_presets":[{)")) << text.substr(0, 40);
  EXPECT_TRUE(text.ends_with(R"(],"age_bands":["A","B","C","D","E","F","G","H","I","J","K","L","M"]})"));
}

}  // namespace
}  // namespace solvaro::survey
