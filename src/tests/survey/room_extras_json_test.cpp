/*
 * Compares the JSON written for a room's extras with exact text, once for a room that is still
 * open and once with nested element figures; members without a value are written as null, so every
 * key is there for the reader.
 */
#include "solvaro/survey/room_extras.hpp"

#include <gtest/gtest.h>

namespace solvaro::survey {
namespace {

TEST(RoomExtrasJson, OpenRoomWithClosingAidsGolden) {
  // The wall shrinks from 4000 mm by 149 to 3851, so delta_mm is the new length minus the old.
  // layers_thickness_mm, room_in_roof and elements are left unset on purpose and must appear as
  // null.
  RoomExtras extras{
      .room_id = "r",
      .can_snap_close = true,
      .single_wall_closes = {{.wall_idx = 2, .delta_mm = -149, .new_length_mm = 3851}},
      .walls_derived = {{.wall_idx = 0,
                         .proposed_addition_mm = 100,
                         .has_cavity = true,
                         .faces = {.value = "outside", .source = planfold::FacingSource::stated}}},
      .ceiling_faces = {.value = std::nullopt, .source = planfold::FacingSource::roof_not_recorded},
      .ceiling_insulation_mm = 270};
  EXPECT_EQ(
      core::json::to_text(extras),
      R"({"room_id":"r","can_snap_close":true,)"
      R"("single_wall_closes":[{"wall_idx":2,"delta_mm":-149,"new_length_mm":3851}],)"
      R"("walls_derived":[{"wall_idx":0,"layers_thickness_mm":null,"proposed_addition_mm":100,)"
      R"("has_cavity":true,"faces":{"value":"outside","source":"stated"}}],)"
      R"("ceiling_faces":{"value":null,"source":"roof_not_recorded"},"ceiling_layers_thickness_mm":null,)"
      R"("ceiling_insulation_mm":270,"room_in_roof":null,"elements":null})");
}

TEST(RoomExtrasJson, ElementsAndRoomInRoofAreWrittenInPlace) {
  // Only the room id of the elements is set, so the text shows their defaults: empty lists, zero
  // areas, a null volume. The ceiling starts as complete, the room as a whole does not. A false
  // room_in_roof differs from null, which means no value.
  RoomExtras extras{
      .room_id = "r", .room_in_roof = false, .elements = planfold::RoomElements{.room_id = "r"}};
  std::string text = core::json::to_text(extras);
  EXPECT_TRUE(text.ends_with(R"("room_in_roof":false,"elements":{"room_id":"r","walls":[],"openings":[],)"
                             R"("ceiling":{"plan_m2":0.0,"sloping_m2":0.0,"flat_m2":0.0,"total_m2":0.0,)"
                             R"("openings_m2":0.0,"net_m2":0.0,"dormers":0,"complete":true,)"
                             R"("faces":{"value":null,"source":"unknown"}},"floor_m2":0.0,"volume_m3":null,)"
                             R"("complete":false}})"))
      << text;
}

}  // namespace
}  // namespace solvaro::survey
