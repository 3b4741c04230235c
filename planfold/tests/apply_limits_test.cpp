// Every accept/refuse boundary of the operations, one table: each case runs
// on a fresh furnished room, and a refusal must leave the model untouched.
#include <cmath>
#include <limits>

#include "survey_fixture.hpp"

namespace planfold {
namespace {

using namespace testing;

// One row of the table: an operation and the answer expected from it. Rows do not build on each
// other, because the test gives each one its own copy of the starting room, so they can be added,
// removed or reordered freely. To cover a new limit, add the last accepted value and the first
// refused one, as with ceiling heights 6000 and 6001.
struct Case {
  // Printed when the row fails, and the only thing there that tells the rows apart, so keep each
  // label distinct.
  const char* what;
  // Holds any of the operation types by value. The test passes it to apply_op unchanged, so a row
  // can hold values that are out of range on purpose.
  Op op;
  // The return value expected of apply_op. False also asks for the model to stay exactly as it
  // was; true makes no demand on the model's contents.
  bool applied;
};

// NaN compares false with everything, so a check written as "below the minimum or above the
// maximum" would let it through. The rows that use it pin down that turns, roof pitch and air
// changes refuse it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Tests finiteness apart from range. A box rotation of 370 is accepted while an infinite one is
// refused, so that field has no limit at a full turn but must still be a finite number.
constexpr double inf = std::numeric_limits<double>::infinity();

// The material is a fixed word, leaving the thickness to decide the outcome. The rows accept 1 and
// 600 and refuse 0 and 601, and a single bad layer refuses the whole list even when the layer
// before it is fine.
Layer layer(std::int64_t mm) {
  return Layer{.material = "brick", .thickness_mm = mm};
}
// Both measures are optional so that a row can test one with the other absent: roof_pitched(75.5)
// fails on pitch alone, and roof_pitched({}, 9) on insulation alone. The texts of the roof stay at
// their defaults, which the accepted rows show to be no obstacle.
Roof roof_pitched(std::optional<double> pitch, std::optional<std::int64_t> insulation = {}) {
  Roof roof;
  roof.pitch_deg = pitch;
  roof.insulation_mm = insulation;
  return roof;
}
// Eaves height and flat width can each be left out, so a refusal can be tied to one of them.
// shape("a_frame", {}, 99) has no eaves and fails on the flat width, while shape("\t", {}) has no
// measures at all and fails on its blank kind.
CeilingShape shape(std::string kind, std::optional<std::int64_t> eaves,
                   std::optional<std::int64_t> flat = {}) {
  return CeilingShape{.kind = std::move(kind), .eaves_height_mm = eaves, .flat_width_mm = flat};
}
// Varies only x, width and rotation. The fixed y of 0 and depth of 600 must stay within the
// limits, or the accepted row box(0, 600, 370) would fail and the refused rows would no longer
// show which value was at fault. The id "f1" has to name a fixture in the starting room for the
// same reason.
op::SetFixtureBox box(std::int64_t x, std::int64_t w, double rotation) {
  return {.room_id = "r",
          .fixture_id = "f1",
          .x_mm = x,
          .y_mm = 0,
          .width_mm = w,
          .depth_mm = 600,
          .rotation_deg = rotation};
}
op::AddCeilingOpening ceiling_opening(std::int64_t width, std::int64_t height) {
  // The inner braces fill the opening by position. Width and height have the same type here, so
  // swapping them would still compile, yet they have different rules: the rows accept the largest
  // 64-bit width but refuse a height of 6001.
  return {.room_id = "r", .opening = {CeilingOpeningKind::rooflight, width, height, std::nullopt}};
}
// An absent number builds an operation with no U-value, which clears the target; zero would
// instead be a value to set. The target is passed through unchecked, so rows can point at wall 4
// or at an unknown opening id.
op::SetUValue u_value(FabricTarget target, std::optional<double> w) {
  return {.room_id = "r", .target = target, .u_value = w ? std::optional(UValue{.w_m2k = *w}) : std::nullopt};
}

// Indexes count from 0, and the starting room has four walls, four openings, two ceiling openings
// and one emitter, so 3 is the last wall and 4 is one past it. Changing that room in the fixture
// shifts these rows. Where an id is given it outranks the index: feature index 7 with the id
// "feature-1" is accepted, while opening index 0 with an unknown id is refused. Fields left out
// keep their defaults, which is how the "cleared" rows clear a value.
const Case cases[] = {
    // Rooms and walls.
    {"unknown room", op::SetName{.room_id = "nope", .name = "x"}, false},
    {"room ids compare byte for byte", op::SetName{.room_id = "R", .name = "x"}, false},
    {"empty name", op::SetName{.room_id = "r", .name = ""}, true},
    {"duplicate room", op::StartRoom{.room_id = "r", .name = "again"}, false},
    {"ceiling 300", op::SetCeilingHeight{.room_id = "r", .height_mm = 300}, true},
    {"ceiling 299", op::SetCeilingHeight{.room_id = "r", .height_mm = 299}, false},
    {"ceiling 6000", op::SetCeilingHeight{.room_id = "r", .height_mm = 6000}, true},
    {"ceiling 6001", op::SetCeilingHeight{.room_id = "r", .height_mm = 6001}, false},
    {"wall 50", wall("r", 50, 0), true},
    {"wall 49", wall("r", 49, 0), false},
    {"wall 100000", wall("r", 100000, 0), true},
    {"wall 100001", wall("r", 100001, 0), false},
    {"turn -360", wall("r", 1000, -360), true},
    {"turn 360.5", wall("r", 1000, 360.5), false},
    {"turn NaN", wall("r", 1000, nan), false},
    {"wall length on wall 3", op::SetWallLength{.room_id = "r", .wall_idx = 3, .length_mm = 100}, true},
    {"wall length on wall 4", op::SetWallLength{.room_id = "r", .wall_idx = 4, .length_mm = 100}, false},
    {"wall length 49", op::SetWallLength{.room_id = "r", .wall_idx = 0, .length_mm = 49}, false},
    {"turn change NaN", op::SetWallTurn{.room_id = "r", .wall_idx = 0, .turn_deg = nan}, false},
    {"turn change -inf", op::SetWallTurn{.room_id = "r", .wall_idx = 0, .turn_deg = -inf}, false},
    {"delete wall 4 of 4", op::DeleteWall{.room_id = "r", .wall_idx = 4}, false},
    {"delete huge index", op::DeleteWall{.room_id = "r", .wall_idx = std::numeric_limits<Index>::max()},
     false},
    {"room type blank", op::SetRoomType{.room_id = "r", .room_type = " \t\u00a0"}, false},
    {"wall thickness 25", op::SetWallThickness{.room_id = "r", .thickness_mm = 25}, true},
    {"wall thickness 1001", op::SetWallThickness{.room_id = "r", .thickness_mm = 1001}, false},
    {"edge thickness cleared", op::SetEdgeThickness{.room_id = "r", .wall_idx = 0}, true},
    {"edge thickness 24", op::SetEdgeThickness{.room_id = "r", .wall_idx = 0, .thickness_mm = 24}, false},
    {"edge thickness on wall 4", op::SetEdgeThickness{.room_id = "r", .wall_idx = 4}, false},
    {"adjacency on wall 4", op::SetWallAdjacency{.room_id = "r", .wall_idx = 4}, false},
    {"place an open ring", op::PlaceRoom{.room_id = "r", .tx_mm = 2500}, false},
    {"storey -2", op::SetRoomStorey{.room_id = "r", .storey = -2}, true},
    {"storey 8", op::SetRoomStorey{.room_id = "r", .storey = 8}, true},
    {"storey -3", op::SetRoomStorey{.room_id = "r", .storey = -3}, false},
    {"storey 9", op::SetRoomStorey{.room_id = "r", .storey = 9}, false},
    {"buildup 500", op::SetFloorBuildup{.room_id = "r", .buildup_mm = 500}, true},
    {"buildup 49", op::SetFloorBuildup{.room_id = "r", .buildup_mm = 49}, false},
    {"building part 4", op::SetBuildingPart{.room_id = "r", .part = 4}, true},
    {"building part 5", op::SetBuildingPart{.room_id = "r", .part = 5}, false},
    {"note with neither", op::AttachNote{.room_id = "r"}, false},
    {"note with text", op::AttachNote{.room_id = "r", .text = "damp"}, true},
    // Openings.
    {"opening on the last wall", opening(3, 500), true},
    {"opening past the last wall", opening(4, 500), false},
    {"opening width 0", opening(0, 0), false},
    {"opening with a blank id", opening(0, 500, {}, " "), false},
    {"opening with a taken id", opening(0, 500, {}, "opening-1"), false},
    {"emitter may reuse an opening id",
     op::AddEmitter{.room_id = "r", .wall_idx = 0, .width_mm = 500, .emitter_id = "opening-1"}, true},
    {"opening offset anywhere", op::SetOpeningOffset{.room_id = "r", .opening_idx = 0, .offset_mm = -99999},
     true},
    {"opening index past the list", op::SetOpeningOffset{.room_id = "r", .opening_idx = 4}, false},
    {"opening width -1", op::SetOpeningWidth{.room_id = "r", .opening_idx = 0, .width_mm = -1}, false},
    {"heights 0..6000",
     op::SetOpeningHeights{.room_id = "r", .opening_idx = 0, .sill_mm = 0, .head_mm = 6000}, true},
    {"head equal to sill",
     op::SetOpeningHeights{.room_id = "r", .opening_idx = 0, .sill_mm = 900, .head_mm = 900}, false},
    {"sill -1", op::SetOpeningHeights{.room_id = "r", .opening_idx = 0, .sill_mm = -1, .head_mm = 900},
     false},
    {"head 6001", op::SetOpeningHeights{.room_id = "r", .opening_idx = 0, .sill_mm = 0, .head_mm = 6001},
     false},
    {"extreme heights",
     op::SetOpeningHeights{.room_id = "r",
                           .opening_idx = 0,
                           .sill_mm = std::numeric_limits<std::int64_t>::min(),
                           .head_mm = std::numeric_limits<std::int64_t>::max()},
     false},
    {"window style on a window", op::SetOpeningStyle{.room_id = "r", .opening_idx = 0, .style = "sash"},
     true},
    {"door style on a window", op::SetOpeningStyle{.room_id = "r", .opening_idx = 0, .style = "sliding"},
     false},
    {"unknown style", op::SetOpeningStyle{.room_id = "r", .opening_idx = 0, .style = "Sliding"}, true},
    {"cill 300/300",
     op::SetCill{.room_id = "r", .opening_idx = 0, .cill = Cill{.projection_mm = 300, .overhang_mm = 300}},
     true},
    {"cill projection 301", op::SetCill{.room_id = "r", .opening_idx = 0, .cill = Cill{.projection_mm = 301}},
     false},
    {"cill overhang -1", op::SetCill{.room_id = "r", .opening_idx = 0, .cill = Cill{.overhang_mm = -1}},
     false},
    {"setback 600", op::SetFrameSetback{.room_id = "r", .opening_idx = 0, .setback_mm = 600}, true},
    {"setback 601", op::SetFrameSetback{.room_id = "r", .opening_idx = 0, .setback_mm = 601}, false},
    {"delete opening 4 of 4", op::DeleteOpening{.room_id = "r", .opening_idx = 4}, false},
    {"delete opening by unknown id",
     op::DeleteOpening{.room_id = "r", .opening_idx = 0, .opening_id = "opening-9"}, false},
    // Emitters and wall features.
    {"emitter with negative offset",
     op::AddEmitter{.room_id = "r", .wall_idx = 0, .offset_mm = -5, .width_mm = 1}, true},
    {"emitter width 0", op::AddEmitter{.room_id = "r", .wall_idx = 0, .width_mm = 0}, false},
    {"emitter offset -1", op::SetEmitterOffset{.room_id = "r", .emitter_idx = 0, .offset_mm = -1}, false},
    {"emitter size 100/6000",
     op::SetEmitterSize{.room_id = "r", .emitter_idx = 0, .width_mm = 100, .height_mm = 6000}, true},
    {"emitter width 99",
     op::SetEmitterSize{.room_id = "r", .emitter_idx = 0, .width_mm = 99, .height_mm = 600}, false},
    {"emitter height 6001",
     op::SetEmitterSize{.room_id = "r", .emitter_idx = 0, .width_mm = 600, .height_mm = 6001}, false},
    {"delete emitter 1 of 1", op::DeleteEmitter{.room_id = "r", .emitter_idx = 1}, false},
    {"feature depth 0", op::AddWallFeature{.room_id = "r", .wall_idx = 0, .width_mm = 100, .depth_mm = 0},
     false},
    {"recess -1500", op::AddWallFeature{.room_id = "r", .wall_idx = 0, .width_mm = 100, .depth_mm = -1500},
     true},
    {"feature depth 1501",
     op::AddWallFeature{.room_id = "r", .wall_idx = 0, .width_mm = 100, .depth_mm = 1501}, false},
    {"feature width 0", op::AddWallFeature{.room_id = "r", .wall_idx = 0, .width_mm = 0, .depth_mm = 100},
     false},
    {"delete feature by id",
     op::DeleteWallFeature{.room_id = "r", .feature_idx = 7, .feature_id = "feature-1"}, true},
    // Fixtures.
    {"duplicate fixture", op::AddFixture{.room_id = "r", .fixture = fixture("f1")}, false},
    {"run repeating its own id",
     op::AddFixtureRun{.room_id = "r", .fixtures = {fixture("u1"), fixture("u1")}}, false},
    {"empty run", op::AddFixtureRun{.room_id = "r"}, false},
    {"box width 19", box(0, 19, 0), false},
    {"box x 1000001", box(1000001, 600, 0), false},
    {"box rotation inf", box(0, 600, inf), false},
    {"box rotation 370", box(0, 600, 370), true},
    {"fixture height 9", op::SetFixtureHeight{.room_id = "r", .fixture_id = "f1", .height_mm = 9}, false},
    {"fixture height cleared", op::SetFixtureHeight{.room_id = "r", .fixture_id = "f1"}, true},
    {"fixture elevation -1", op::SetFixtureElevation{.room_id = "r", .fixture_id = "f1", .elevation_mm = -1},
     false},
    {"fixture elevation 6000",
     op::SetFixtureElevation{.room_id = "r", .fixture_id = "f1", .elevation_mm = 6000}, true},
    {"fixture kind blank", op::SetFixtureKind{.room_id = "r", .fixture_id = "f1", .kind = "  "}, false},
    {"fixture name of spaces", op::SetFixtureName{.room_id = "r", .fixture_id = "f1", .name = "   "}, false},
    {"unknown fixture", op::DeleteFixture{.room_id = "r", .fixture_id = "f2"}, false},
    // Fabric.
    {"no wall layers", op::SetWallLayers{.room_id = "r", .wall_idx = 0}, true},
    {"wall layers 1 and 600",
     op::SetWallLayers{.room_id = "r", .wall_idx = 0, .layers = {layer(1), layer(600)}}, true},
    {"one wall layer of 601",
     op::SetWallLayers{.room_id = "r", .wall_idx = 0, .layers = {layer(100), layer(601)}}, false},
    {"wall layers on wall 4", op::SetWallLayers{.room_id = "r", .wall_idx = 4}, false},
    {"a ceiling layer of 0", op::SetCeilingLayers{.room_id = "r", .layers = {layer(0)}}, false},
    {"eaves 2400", op::SetCeilingShape{.room_id = "r", .shape = shape("a_frame", 2400)}, true},
    {"eaves 2401", op::SetCeilingShape{.room_id = "r", .shape = shape("a_frame", 2401)}, false},
    {"flat width 99", op::SetCeilingShape{.room_id = "r", .shape = shape("a_frame", {}, 99)}, false},
    {"shape kind blank", op::SetCeilingShape{.room_id = "r", .shape = shape("\t", {})}, false},
    {"ceiling opening height 0", ceiling_opening(100, 0), false},
    {"ceiling opening height 6001", ceiling_opening(100, 6001), false},
    {"ceiling opening width unlimited", ceiling_opening(std::numeric_limits<std::int64_t>::max(), 6000),
     true},
    {"ceiling opening width 0", ceiling_opening(0, 100), false},
    {"delete ceiling opening 2 of 2", op::DeleteCeilingOpening{.room_id = "r", .opening_idx = 2}, false},
    {"roof part 5", op::SetRoof{.part = 5}, false},
    {"clear a roof never set", op::SetRoof{.part = 2}, true},
    {"pitch 75", op::SetRoof{.part = 0, .roof = roof_pitched(75.0)}, true},
    {"pitch 75.5", op::SetRoof{.part = 0, .roof = roof_pitched(75.5)}, false},
    {"pitch -0.1", op::SetRoof{.part = 0, .roof = roof_pitched(-0.1)}, false},
    {"pitch NaN", op::SetRoof{.part = 0, .roof = roof_pitched(nan)}, false},
    {"roof insulation 9", op::SetRoof{.part = 0, .roof = roof_pitched({}, 9)}, false},
    {"roof insulation 600", op::SetRoof{.part = 0, .roof = roof_pitched({}, 600)}, true},
    {"external -30", op::SetHeatDesign{.external_temp_c = -30.0}, true},
    {"external -31", op::SetHeatDesign{.external_temp_c = -31.0}, false},
    {"external 20.5", op::SetHeatDesign{.external_temp_c = 20.5}, false},
    {"age band N", op::SetHeatDesign{.age_band = "N"}, false},
    {"age band a", op::SetHeatDesign{.age_band = "a"}, false},
    {"age band AB", op::SetHeatDesign{.age_band = "AB"}, false},
    {"age band M", op::SetHeatDesign{.age_band = "M"}, true},
    {"design 4.9", op::SetRoomHeat{.room_id = "r", .design_temp_c = 4.9}, false},
    {"air changes 10", op::SetRoomHeat{.room_id = "r", .air_changes = 10.0}, true},
    {"air changes NaN", op::SetRoomHeat{.room_id = "r", .air_changes = nan}, false},
    {"room heat in no room", op::SetRoomHeat{.room_id = "x"}, false},
    {"u 10 on a wall", u_value({FabricTarget::Wall{3}}, 10.0), true},
    {"u 10.01", u_value({FabricTarget::Ceiling{}}, 10.01), false},
    {"u -0.01", u_value({FabricTarget::Floor{}}, -0.01), false},
    {"u on wall 4", u_value({FabricTarget::Wall{4}}, 1.0), false},
    {"u on an unknown opening id despite a good index", u_value({FabricTarget::Opening{0, "opening-9"}}, 1.0),
     false},
    {"u cleared on opening 3", u_value({FabricTarget::Opening{3, {}}}, {}), true},
};

// Runs the whole table in one test. The checks are EXPECT rather than ASSERT, so a failing row is
// reported and the loop carries on; one run shows every boundary that moved.
TEST(ApplyLimits, EachBoundaryIsAppliedOrRefusedWithNoChange) {
  // Built once and kept const, since it serves both as the source of each row's copy and as the
  // reference for the comparison after a refusal.
  const SurveyModel base = furnished_room();
  for (const Case& c : cases) {
    // A fresh copy per row keeps an accepted operation, such as deleting a feature, from changing
    // the room that later rows count on.
    SurveyModel model = base;
    // Compares the answer with the expected one in both directions, so a limit that became too
    // strict fails just as one that became too loose does.
    EXPECT_EQ(apply_op(model, c.op), c.applied) << c.what;
    // Depends on the expected answer, not the actual one. A row that should be refused but is
    // applied can therefore fail twice, once for the answer and once for the changed model.
    // Accepted rows are left out because some of them, such as clearing a roof never set, may have
    // nothing to change.
    if (!c.applied) {
      // Compares whole models, so an operation that writes one field before finding a fault in
      // another is caught, whichever field it wrote. A failure prints the label but not the two
      // models.
      EXPECT_TRUE(model == base) << c.what << ": refused but changed";
    }
  }
}

}  // namespace
}  // namespace planfold
