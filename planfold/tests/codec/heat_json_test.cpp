/*
 * Holds the JSON text of heat results and room measurements against literal strings. Lines,
 * reports and room elements are filled by hand, turned into text with `to_text` and compared
 * character for character, so key order, number format and default values are part of what is
 * checked. The last test goes the other way: the engine computes a report from a fixture room, and
 * the text is only searched for fragments, which keeps the test independent of the computed
 * figures.
 */
#include "planfold/codec/heat_json.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "../survey_fixture.hpp"

namespace planfold {
namespace {

using core::json::to_text;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A line without `opening_kind` has no such key at all, while unset `faces`, `delta_t` and `watts`
// are written as null. An unset `preset` inside a U-value is left out as well.
TEST(HeatJson, LineWritesOpeningKindOnlyWhenItHasOne) {
  struct Case {
    const char* name;
    HeatLine line;
    const char* text;
  };
  // The figures of the door agree with each other, 1.89 m2 x 3 x 24 = 136.08 W, but nothing here
  // computes them: the codec writes what it is given. In the last case NaN and infinity both come
  // out as null, since JSON has no number for either.
  const Case cases[] = {
      {"wall without figures",
       {.target = {FabricTarget::Wall{.wall_idx = 2}}, .area_m2 = 0, .status = HeatStatus::needs_figures},
       R"({"target":{"element":"wall","wall_idx":2},"area_m2":0.0,"faces":null,"u_value":null,)"
       R"("delta_t":null,"watts":null,"status":"needs_figures"})"},
      {"counted door",
       {.target = {FabricTarget::Opening{.opening_idx = 0, .opening_id = "opening-1"}},
        .opening_kind = OpeningKind::door,
        .area_m2 = 1.89,
        .faces = "outside",
        .u_value = UValue{.w_m2k = 3, .preset = "solid-door"},
        .delta_t = 24,
        .watts = 136.08,
        .status = HeatStatus::counted},
       R"({"target":{"element":"opening","opening_idx":0,"opening_id":"opening-1"},"opening_kind":"door",)"
       R"("area_m2":1.89,"faces":"outside","u_value":{"w_m2k":3.0,"preset":"solid-door"},"delta_t":24.0,)"
       R"("watts":136.08,"status":"counted"})"},
      {"non-finite figures",
       {.target = {FabricTarget::Ceiling{}},
        .area_m2 = nan,
        .u_value = UValue{.w_m2k = 0.16},
        .delta_t = std::numeric_limits<double>::infinity(),
        .status = HeatStatus::no_loss},
       R"({"target":{"element":"ceiling"},"area_m2":null,"faces":null,"u_value":{"w_m2k":0.16},)"
       R"("delta_t":null,"watts":null,"status":"no_loss"})"},
  };
  // The expectation does not stop the loop, so one run shows each case that fails, with its name.
  for (const Case& c : cases) EXPECT_EQ(to_text(c.line), c.text) << c.name;
}

TEST(HeatJson, ReportGolden) {
  // `volume_m3`, `ventilation_w` and `w_per_m2` are left unset and show up as null, `notes` as an
  // empty list and `complete` as false, so this golden text also fixes those defaults.
  RoomHeat room{
      .room_id = "r",
      .name = "Den",
      .design_temp_c = {.value = 21, .basis = FigureBasis::default_},
      .air_changes = {.value = 1.5, .basis = FigureBasis::stated},
      .floor_m2 = 12,
      .lines = {{.target = {FabricTarget::Floor{}}, .area_m2 = 12, .status = HeatStatus::needs_u_value}},
      .fabric_w = 0,
      .total_w = 0};
  HeatReport report{.external_temp_c = {.value = -3, .basis = FigureBasis::default_},
                    .age_band = "C",
                    .adjoining_dwelling_c = 10,
                    .rooms = {room},
                    .total_w = 0};
  // Doubles keep a decimal point even when whole: 21 is written `21.0` and -3 is written `-3.0`.
  EXPECT_EQ(
      to_text(report),
      R"({"external_temp_c":{"value":-3.0,"basis":"default"},"external_source":null,"age_band":"C",)"
      R"("adjoining_dwelling_c":10.0,"rooms":[{"room_id":"r","name":"Den",)"
      R"("design_temp_c":{"value":21.0,"basis":"default"},"air_changes":{"value":1.5,"basis":"stated"},)"
      R"("floor_m2":12.0,"volume_m3":null,"lines":[{"target":{"element":"floor"},"area_m2":12.0,)"
      R"("faces":null,"u_value":null,"delta_t":null,"watts":null,"status":"needs_u_value"}],)"
      R"("fabric_w":0.0,"ventilation_w":null,"total_w":0.0,"w_per_m2":null,"complete":false,"notes":[]}],)"
      R"("total_w":0.0,"complete":false})");
}

TEST(HeatJson, RoomFabricGolden) {
  // The wall adds up: 3000 mm x 2400 mm is 7.2 m2, less 1.6 m2 of window leaves 5.6 m2. Lengths in
  // millimetres are written as integers, areas as doubles. The wall's `clear` basis and the
  // ceiling's `complete: true` come from defaults, while the room's own `complete` defaults to
  // false.
  RoomElements fabric{
      .room_id = "r",
      .walls = {{.wall_idx = 0,
                 .length_mm = 3000,
                 .height_mm = 2400,
                 .gross_m2 = 7.2,
                 .openings_m2 = 1.6,
                 .net_m2 = 5.6,
                 .faces = {.value = "outside", .source = FacingSource::inferred_from_window}}},
      .openings = {{.opening_idx = 0, .wall_idx = 0, .kind = OpeningKind::window, .area_m2 = 1.6}},
      .ceiling = {.plan_m2 = 9, .flat_m2 = 9, .total_m2 = 9, .net_m2 = 9, .dormers = 1},
      .floor_m2 = 9};
  EXPECT_EQ(to_text(fabric),
            R"({"room_id":"r","walls":[{"wall_idx":0,"length_mm":3000,"height_mm":2400,"basis":"clear",)"
            R"("gross_m2":7.2,"openings_m2":1.6,"net_m2":5.6,)"
            R"("faces":{"value":"outside","source":"inferred_from_window"}}],)"
            R"("openings":[{"opening_idx":0,"wall_idx":0,"kind":"window","area_m2":1.6}],)"
            R"("ceiling":{"plan_m2":9.0,"sloping_m2":0.0,"flat_m2":9.0,"total_m2":9.0,"openings_m2":0.0,)"
            R"("net_m2":9.0,"dormers":1,"complete":true,"faces":{"value":null,"source":"unknown"}},)"
            R"("floor_m2":9.0,"volume_m3":null,"complete":false})");
}

// The engine's own report of a furnished room writes, and its opening
// lines carry their kind right after the target.
TEST(HeatJson, EngineReportWritesOpeningKindAfterTarget) {
  std::string text = to_text(heat_loss_report(testing::furnished_room()));
  // The fragment includes the brace that closes the target, so it is found only when the kind is
  // the very next key.
  EXPECT_NE(
      text.find(R"("element":"opening","opening_idx":0,"opening_id":"opening-1"},"opening_kind":"window")"),
      std::string::npos)
      << text;
  // Here `area_m2` follows the target directly, which shows that a wall line carries no kind.
  EXPECT_NE(text.find(R"({"target":{"element":"wall","wall_idx":0},"area_m2":)"), std::string::npos) << text;
}

}  // namespace
}  // namespace planfold
