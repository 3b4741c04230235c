// The model's read-only queries.
#include "survey_fixture.hpp"

namespace planfold {
namespace {

using namespace testing;

// Room "r" with one 1000 mm wall (wall 0) and an 800 mm opening centred on it
// (span 100..900), plus a 4000 mm wall 1.
SurveyModel short_wall() {
  // The opening refers to wall 0 by index, so it has to come after the walls.
  return build({op::StartRoom{.room_id = "r"}, wall("r", 1000, 0), wall("r", 4000, 90), opening(0, 800)});
}

TEST(OpeningOverlap, SpansAreClampedToTheWallAndTouchingIsNotOverlap) {
  // Copied, not bound by reference, because the model returned by short_wall is gone at the end of
  // this statement.
  const Room room = short_wall().rooms[0];
  struct Case {
    Index wall;
    std::optional<std::int64_t> offset;
    std::int64_t width;
    std::optional<std::int64_t> overlap;
  };
  // The width is cut to the wall first and the span is then moved inside it: offset 5000 with
  // width 200 becomes 800..1000 and shares 100 with 100..900. A missing offset centres the span.
  // Touching gives no hit, yet an empty span inside the opening is a hit with overlap 0, so
  // callers must tell 0 from none.
  const Case cases[] = {
      {0, 900, 100, std::nullopt},  // 900..1000 touches 100..900
      {0, 850, 100, 50},
      {0, 5000, 200, 100},          // clamped to 800..1000
      {0, -50, 100, std::nullopt},  // clamped to 0..100, touching
      {0, std::nullopt, 10, 10},    // centred 495..505
      {0, 0, 99999, 800},           // width cut to the wall
      {0, 400, -5, 0},              // an empty span strictly inside another
      {1, 0, 4000, std::nullopt},   // other wall
      {2, 0, 100, std::nullopt},    // no such wall
      {0, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), 800},
  };
  for (const Case& c : cases) {
    const auto hit = opening_overlap(room, c.wall, c.offset, c.width, std::nullopt);
    ASSERT_EQ(hit.has_value(), c.overlap.has_value()) << c.width << "@" << c.offset.value_or(-1);
    if (hit) {
      EXPECT_EQ(*hit, (OpeningOverlap{c.wall, 0, *c.overlap}));
    }
  }
  EXPECT_FALSE(opening_overlap(room, 0, 850, 100, Index{0})) << "the excluded opening does not count";
}

// Opening 4 covers 50..150 and meets both opening 0 (by 50) and opening 1 (by 100), but is listed
// only against opening 0. The second number in a result is the later opening of the pair, whereas
// opening_overlap reports the one already there.
TEST(OpeningOverlap, EachClashIsListedOnceAgainstTheFirstEarlierOpening) {
  const SurveyModel model = build(
      {opening(0, 300, 0), opening(0, 200, 850), opening(1, 500, 0), opening(0, 100, 50)}, short_wall());
  // Openings: 0 = 100..900, 1 = 0..300, 2 = 800..1000, 3 on wall 1, 4 = 50..150.
  EXPECT_EQ(overlapping_openings(model.rooms[0]),
            (std::vector<OpeningOverlap>{{0, 1, 200}, {0, 2, 100}, {0, 4, 50}}));
}

// A given id overrides the index, so 9 is ignored once opening-3 is found. An id missing from that
// kind gives false with the index unchanged, even where the index exists. Without an id the flag
// says whether the index is in range.
TEST(ElementIndex, ByIdOrByIndex) {
  const Room room = furnished_room().rooms[0];
  EXPECT_EQ(element_index_by_id(room, ElementKind::opening, 9, "opening-3"), (ElementIndex{true, 2}));
  EXPECT_EQ(element_index_by_id(room, ElementKind::opening, 1, "emitter-1"), (ElementIndex{false, 1}));
  EXPECT_EQ(element_index_by_id(room, ElementKind::emitter, 0, "emitter-1"), (ElementIndex{true, 0}));
  EXPECT_EQ(element_index_by_id(room, ElementKind::wall_feature, 1, std::nullopt), (ElementIndex{false, 1}));
  EXPECT_EQ(element_index_by_id(room, ElementKind::opening, 3, std::nullopt), (ElementIndex{true, 3}));
}

// The fourth field marks a proposed layer, which the built sums leave out: 12 + 100 + 50 = 162 for
// the ceiling and 102 + 100 = 202 for the wall, with 50 + 90 = 140 proposed. No layers gives none,
// but layers without insulation give 0.
TEST(LayerSums, OnlyBuiltLayersCountAndExactMaterialsMatter) {
  Room room;
  EXPECT_EQ(ceiling_insulation_mm(room), std::nullopt);
  EXPECT_EQ(ceiling_layers_thickness_mm(room), std::nullopt);
  room.ceiling_layers = {
      {"plasterboard", 12}, {"insulation", 100}, {"Insulation", 50}, {"insulation", 200, true}};
  EXPECT_EQ(ceiling_insulation_mm(room), 100);
  EXPECT_EQ(ceiling_layers_thickness_mm(room), 162);
  room.ceiling_layers = {{"plasterboard", 12}};
  EXPECT_EQ(ceiling_insulation_mm(room), 0);

  Wall wall;
  EXPECT_EQ(layers_thickness_mm(wall), std::nullopt);
  EXPECT_EQ(proposed_addition_mm(wall), 0);
  wall.layers = {{"brick", 102}, {"cavity", 50, true}, {"insulation", 90, true}, {"block", 100}};
  EXPECT_FALSE(has_cavity(wall)) << "a proposed cavity is not there yet";
  EXPECT_EQ(layers_thickness_mm(wall), 202);
  EXPECT_EQ(proposed_addition_mm(wall), 140);
  wall.layers.push_back({"cavity", 50});
  EXPECT_TRUE(has_cavity(wall));
}

TEST(FindRoom, FirstExactMatch) {
  const SurveyModel model = furnished_room();
  // Compares addresses: the result points into the model and is valid only while the model lives
  // unchanged.
  EXPECT_EQ(find_room(model, "r"), &model.rooms[0]);
  EXPECT_EQ(find_room(model, "r "), nullptr);
  EXPECT_EQ(find_fixture(model.rooms[0], "f1"), &model.rooms[0].fixtures[0]);
  EXPECT_EQ(find_fixture(model.rooms[0], "F1"), nullptr);
  EXPECT_EQ(SurveyModel{}, (SurveyModel{{}, {}, HeatDesign{}}));
}

}  // namespace
}  // namespace planfold
