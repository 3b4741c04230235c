#include "planfold/heat.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "rooms.hpp"

namespace planfold {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::placed;
using testing::rectangle_room;
using testing::survey_of;

constexpr const char* kRoomTypeNote = "Room type not set: designed as a bedroom or hall would be";
constexpr const char* kAgeBandNote = "Age band not stated: older-house design temperatures used";
constexpr const char* kProvisionalNote = "Ring still open or ceiling height missing: figures are provisional";

UValue u(double w_m2k) {
  return {w_m2k, std::nullopt};
}

const HeatLine& line_for(const RoomHeat& room, const FabricTarget& target) {
  for (const HeatLine& line : room.lines) {
    if (line.target == target) return line;
  }
  ADD_FAILURE() << "no such line";
  return room.lines.front();
}

// Every figure a user can see, so a test can insist none is NaN.
std::vector<double> shown_figures(const HeatReport& report) {
  std::vector<double> figures{report.external_temp_c.value, report.total_w};
  for (const RoomHeat& room : report.rooms) {
    for (const double v :
         {room.design_temp_c.value, room.air_changes.value, room.floor_m2, room.fabric_w, room.total_w}) {
      figures.push_back(v);
    }
    for (const auto& v : {room.volume_m3, room.ventilation_w, room.w_per_m2}) {
      if (v) figures.push_back(*v);
    }
    for (const HeatLine& line : room.lines) {
      figures.push_back(line.area_m2);
      if (line.delta_t) figures.push_back(*line.delta_t);
      if (line.watts) figures.push_back(*line.watts);
    }
  }
  return figures;
}

// A closed 5 × 2.4 m room (12 m²), 2400 mm high, living (21 °C), with an
// external wall of 10 m² net at U 0.3 around a 2 m² window without a
// U-value, a solid floor at U 0.5, and every other side heated.
SurveyModel worked_room() {
  Room room = rectangle_room("r", 5, 2.4);
  room.room_type = "living";
  room.ceiling_mm = 2400;
  room.walls[0].adjacency = "external";
  room.walls[0].u_value = u(0.3);
  for (const Index j : {1, 2, 3}) room.walls[j].adjacency = "heated";
  Opening window = testing::window_on(0, 1000);
  window.sill_mm = 100;
  room.openings = {window};
  room.ceiling_adjacency = "heated";
  room.floor_type = "solid";
  room.floor_u = u(0.5);
  return survey_of({room});
}

TEST(HeatLossReport, WorkedRoomComesOutToTheBit) {
  const HeatReport report = heat_loss_report(worked_room());
  EXPECT_EQ(report.external_temp_c, (Figure{-3.0, FigureBasis::default_}));
  EXPECT_EQ(report.adjoining_dwelling_c, 10.0);
  ASSERT_EQ(report.rooms.size(), 1u);
  const RoomHeat& room = report.rooms[0];
  EXPECT_EQ(room.design_temp_c, (Figure{21.0, FigureBasis::default_}));
  EXPECT_EQ(room.air_changes, (Figure{0.5, FigureBasis::default_}));
  EXPECT_EQ(room.floor_m2, 12.0);

  const HeatLine& wall = line_for(room, {FabricTarget::Wall{0}});
  EXPECT_EQ(wall.area_m2, 10.0);
  EXPECT_EQ(wall.delta_t, 24.0);
  EXPECT_EQ(wall.watts, 72.0);
  EXPECT_EQ(wall.status, HeatStatus::counted);
  const HeatLine& window = line_for(room, {FabricTarget::Opening{0, "opening-1"}});
  EXPECT_EQ(window.status, HeatStatus::needs_u_value);
  EXPECT_EQ(window.opening_kind, OpeningKind::window);
  EXPECT_FALSE(window.watts);

  // 0.7 × 24 has no exact binary form: it is 16.799999999999997, and the
  // figures that carry it keep that last bit. Each reads as the round
  // figure (16.8, 100.8, 172.8, 286.848, 23.904) to 15 significant digits;
  // another order of evaluation (× 7 / 10, say) would give other bits.
  const HeatLine& floor = line_for(room, {FabricTarget::Floor{}});
  EXPECT_EQ(floor.faces, "ground");
  EXPECT_EQ(floor.delta_t, 16.799999999999997);
  EXPECT_EQ(floor.watts, 100.79999999999998);
  EXPECT_EQ(room.volume_m3, 28.799999999999997);
  EXPECT_EQ(room.ventilation_w, 114.048);
  EXPECT_EQ(room.fabric_w, 172.79999999999998);
  EXPECT_EQ(room.total_w, 286.84799999999996);
  EXPECT_EQ(room.w_per_m2, 23.903999999999996);
  EXPECT_EQ(report.total_w, room.total_w);

  EXPECT_THAT(room.notes, ElementsAre(kAgeBandNote));
  EXPECT_FALSE(room.complete);  // the window has no U-value
  EXPECT_FALSE(report.complete);
}

// Two rooms on the ground floor of one part, sharing a wall; the design
// outside temperature is stated as −2 °C and the age band is D.
//
// Lounge: living, 21 °C (Ti − Te = 23), 4 × 3 m at the origin, 2400 mm.
//   wall 0   external (stated), 4 × 2.4 = 9.6 m², U 0.5: 9.6 × 0.5 × 23 = 110.4 W
//   wall 1   against the bedroom's wall 3, 0.2 m apart: heated, no loss
//   wall 2   party (stated), ΔT 21 − 10 = 11: 9.6 × 0.5 × 11 = 52.8 W
//   wall 3   heated (stated), no loss
//   ceiling  party (stated), 12 m², U 0.25: 12 × 0.25 × 11 = 33 W
//   floor    suspended timber: ground, ΔT 0.7 × 23 = 16.1, U 0.6: 12 × 0.6 × 16.1 = 115.92 W
//   fabric   110.4 + 52.8 + 33 + 115.92 = 312.12 W
//   air      0.5 (an external wall); volume 2.4 × 12 = 28.8 m³;
//            23 × 0.33 × 0.5 × 28.8 = 109.296 W
//   total    421.416 W; per m² 421.416 / 12 = 35.118
// Bedroom: 18 °C (no known type, age band D; Ti − Te = 20), 3 × 3 m placed
// at (4.2, 0), under the unboarded loft.
//   wall 0   external (stated), 3 × 2.4 = 7.2 m², U 0.3: 7.2 × 0.3 × 20 = 43.2 W
//   wall 1   a 1.2 × 1.2 m window makes it external: 7.2 − 1.44 = 5.76 m²,
//            U 0.3: 5.76 × 0.3 × 20 = 34.56 W
//   wall 2   external (stated): 43.2 W
//   wall 3   against the lounge: heated, no loss
//   window   1.44 m², U 1.4: 1.44 × 1.4 × 20 = 40.32 W
//   ceiling  unboarded loft: unheated, ΔT 0.5 × 20 = 10, 9 m², U 0.2: 18 W
//   floor    solid: ground, ΔT 0.7 × 20 = 14, 9 m², U 0.5: 63 W
//   fabric   43.2 + 34.56 + 43.2 + 40.32 + 18 + 63 = 242.28 W
//   air      0.5; volume 2.4 × 9 = 21.6 m³; 20 × 0.33 × 0.5 × 21.6 = 71.28 W
//   total    313.56 W; per m² 313.56 / 9 = 34.84
// Survey: 421.416 + 313.56 = 734.976 W, complete.
SurveyModel two_room_house() {
  Room lounge = placed(rectangle_room("lounge", 4, 3), 0, 0);
  lounge.room_type = "living";
  lounge.ceiling_mm = 2400;
  lounge.walls[0].adjacency = "external";
  lounge.walls[0].u_value = u(0.5);
  lounge.walls[2].adjacency = "party";
  lounge.walls[2].u_value = u(0.5);
  lounge.walls[3].adjacency = "heated";
  lounge.ceiling_adjacency = "party";
  lounge.ceiling_u = u(0.25);
  lounge.floor_type = "suspended_timber";
  lounge.floor_u = u(0.6);

  Room bedroom = placed(rectangle_room("bedroom", 3, 3), 4.2, 0);
  bedroom.room_type = "bedroom";
  bedroom.ceiling_mm = 2400;
  for (const Index j : {0, 1, 2}) bedroom.walls[j].u_value = u(0.3);
  bedroom.walls[0].adjacency = "external";
  bedroom.walls[2].adjacency = "external";
  Opening window = testing::window_on(1, 1200);
  window.u_value = u(1.4);
  bedroom.openings = {window};
  bedroom.ceiling_u = u(0.2);
  bedroom.floor_type = "solid";
  bedroom.floor_u = u(0.5);

  Roof loft;
  loft.void_ = "unboarded";
  SurveyModel model = survey_of({lounge, bedroom}, {testing::roof_over(0, loft)});
  model.heat = HeatDesign{-2.0, "CIBSE", "D"};
  return model;
}

TEST(HeatLossReport, TwoRoomHouseMatchesTheHandArithmetic) {
  const HeatReport report = heat_loss_report(two_room_house());
  EXPECT_EQ(report.external_temp_c, (Figure{-2.0, FigureBasis::stated}));
  EXPECT_EQ(report.external_source, "CIBSE");
  EXPECT_EQ(report.age_band, "D");
  ASSERT_EQ(report.rooms.size(), 2u);

  struct Expected {
    double design_temp_c;
    std::vector<std::optional<double>> watts;  // walls, openings, ceiling, floor
    double fabric_w, ventilation_w, total_w, w_per_m2;
  };
  const Expected expected[] = {
      {21, {110.4, std::nullopt, 52.8, std::nullopt, 33, 115.92}, 312.12, 109.296, 421.416, 35.118},
      {18, {43.2, 34.56, 43.2, std::nullopt, 40.32, 18, 63}, 242.28, 71.28, 313.56, 34.84},
  };
  for (std::size_t i = 0; i < 2; ++i) {
    const RoomHeat& room = report.rooms[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(room.room_id);
    EXPECT_EQ(room.design_temp_c.value, e.design_temp_c);
    ASSERT_EQ(room.lines.size(), e.watts.size());
    for (std::size_t k = 0; k < e.watts.size(); ++k) {
      const HeatLine& line = room.lines[k];
      if (!e.watts[k]) {
        EXPECT_EQ(line.status, HeatStatus::no_loss) << "line " << k;
        EXPECT_EQ(line.faces, "heated") << "line " << k;
        continue;
      }
      EXPECT_EQ(line.status, HeatStatus::counted) << "line " << k;
      EXPECT_NEAR(*line.watts, *e.watts[k], 1e-9) << "line " << k;
    }
    EXPECT_EQ(room.air_changes, (Figure{0.5, FigureBasis::default_}));
    EXPECT_NEAR(room.fabric_w, e.fabric_w, 1e-9);
    EXPECT_NEAR(*room.ventilation_w, e.ventilation_w, 1e-9);
    EXPECT_NEAR(room.total_w, e.total_w, 1e-9);
    EXPECT_NEAR(*room.w_per_m2, e.w_per_m2, 1e-9);
    EXPECT_THAT(room.notes, IsEmpty());
    EXPECT_TRUE(room.complete);
  }
  EXPECT_EQ(report.rooms[1].lines[4].target, (FabricTarget{FabricTarget::Opening{0, "opening-1"}}));
  EXPECT_EQ(report.rooms[1].lines[5].faces, "unheated");
  EXPECT_NEAR(report.total_w, 734.976, 1e-9);
  EXPECT_TRUE(report.complete);
}

TEST(RoomHeatDesign, DesignTemperatureDefaultsAndTheirNotes) {
  struct Case {
    std::optional<std::string> room_type;
    std::optional<std::string> age_band;
    std::optional<double> stated;
    Figure expected;
    std::vector<std::string> notes;
  };
  const Figure stated19{19.0, FigureBasis::stated};
  const auto by_default = [](double value) { return Figure{value, FigureBasis::default_}; };
  const Case cases[] = {
      {"kitchen", "L", std::nullopt, by_default(21), {}},
      {"kitchen", "C", std::nullopt, by_default(18), {}},
      {"kitchen", "K ", std::nullopt, by_default(18), {}},  // not one letter
      {"kitchen", std::nullopt, std::nullopt, by_default(18), {kAgeBandNote}},
      {"Living ", "C", std::nullopt, by_default(21), {}},
      {"STUDY", "C", std::nullopt, by_default(21), {}},
      {"bathroom", "M", std::nullopt, by_default(22), {}},
      {"bathroom", std::nullopt, std::nullopt, by_default(22), {kAgeBandNote}},
      {std::nullopt, std::nullopt, std::nullopt, by_default(18), {kRoomTypeNote, kAgeBandNote}},
      {std::nullopt, "M", std::nullopt, by_default(21), {kRoomTypeNote}},
      {std::nullopt, std::nullopt, 19.0, stated19, {}},
      {"bathroom", "M", 19.0, stated19, {}},
  };
  for (const Case& c : cases) {
    SurveyModel model = worked_room();
    Room& room = model.rooms[0];
    room.room_type = c.room_type;
    room.design_temp_c = c.stated;
    const std::optional<RoomHeat> heat = room_heat_design(model, room, -3.0, c.age_band);
    ASSERT_TRUE(heat);
    const std::string what = c.room_type.value_or("-") + " " + c.age_band.value_or("-");
    EXPECT_EQ(heat->design_temp_c, c.expected) << what;
    EXPECT_EQ(heat->notes, c.notes) << what;
  }
  const Room stranger = rectangle_room("stranger", 1, 1);
  EXPECT_FALSE(room_heat_design(worked_room(), stranger, -3.0, std::nullopt));
}

// Every age band through the report: K, L and M design other rooms at
// 21 °C, A to J at 18 °C; living rooms, studies and bathrooms keep their
// own whatever the band, and only a capital letter of its own is a band.
TEST(HeatLossReport, EachAgeBandGivesItsDesignTemperatures) {
  struct Band {
    std::string age_band;
    double other_rooms_c;
  };
  std::vector<Band> bands;
  for (const char letter : std::string_view("ABCDEFGHIJ")) bands.push_back({std::string(1, letter), 18});
  for (const char letter : std::string_view("KLM")) bands.push_back({std::string(1, letter), 21});
  for (const char* unknown : {"k", "N", "KL", "", " K"}) bands.push_back({unknown, 18});
  const std::pair<std::optional<std::string>, std::optional<double>> room_types[] = {
      {"bedroom", std::nullopt},
      {std::nullopt, std::nullopt},
      {"living", 21},
      {"study", 21},
      {"bathroom", 22}};
  for (const Band& band : bands) {
    SurveyModel model = worked_room();
    model.rooms.resize(std::size(room_types), model.rooms[0]);
    for (std::size_t i = 0; i < model.rooms.size(); ++i) {
      model.rooms[i].id = "r" + std::to_string(i);
      model.rooms[i].room_type = room_types[i].first;
    }
    model.heat.age_band = band.age_band;
    const HeatReport report = heat_loss_report(model);
    ASSERT_EQ(report.rooms.size(), std::size(room_types));
    for (std::size_t i = 0; i < report.rooms.size(); ++i) {
      const double wanted = room_types[i].second.value_or(band.other_rooms_c);
      const Figure& design = report.rooms[i].design_temp_c;
      EXPECT_EQ(design.value, wanted)
          << "age band \"" << band.age_band << "\", room type " << room_types[i].first.value_or("none");
      EXPECT_EQ(word(design.basis), "default");
    }
  }
}

TEST(HeatLine, StatusFollowsFarSideAreaAndUValue) {
  struct Case {
    const char* what;
    bool area_known;
    std::optional<std::string> faces;
    std::optional<UValue> u_value;
    HeatStatus status;
    double area_m2;
    std::optional<double> delta_t;
    std::optional<double> watts;
  };
  const std::optional<double> none;
  // Ti 21 °C, Te −3 °C; 5 m² where the area is known.
  const Case cases[] = {
      {"no far side, no area", false, std::nullopt, u(0.3), HeatStatus::needs_figures, 0, none, none},
      {"no far side", true, std::nullopt, u(0.3), HeatStatus::needs_far_side, 5, none, none},
      {"external, no area", false, "external", u(0.3), HeatStatus::needs_figures, 0, 24.0, none},
      {"external, no U", true, "external", std::nullopt, HeatStatus::needs_u_value, 5, 24.0, none},
      {"external", true, " External\t", u(0.3), HeatStatus::counted, 5, 24.0, 36.0},
      {"unheated", true, "unheated", u(0.4), HeatStatus::counted, 5, 12.0, 24.0},
      {"party", true, "party", u(0.5), HeatStatus::counted, 5, 11.0, 27.5},
      {"heated", true, "heated", u(2.0), HeatStatus::no_loss, 5, 0.0, none},
      {"heated, no area", false, "heated", u(2.0), HeatStatus::needs_figures, 0, 0.0, none},
      {"unknown word", true, "garage", u(0.3), HeatStatus::needs_far_side, 5, none, none},
      {"a longer word", true, "externally", u(0.3), HeatStatus::needs_far_side, 5, none, none},
  };
  for (const Case& c : cases) {
    const HeatLine line =
        heat_line({FabricTarget::Ceiling{}}, std::nullopt, c.area_known, 5.0, c.faces, c.u_value, 21.0, -3.0);
    EXPECT_EQ(line.status, c.status) << c.what;
    EXPECT_EQ(line.area_m2, c.area_m2) << c.what;
    EXPECT_EQ(line.delta_t, c.delta_t) << c.what;
    EXPECT_EQ(line.watts, c.watts) << c.what;
    EXPECT_EQ(line.u_value, c.u_value) << c.what;
    EXPECT_EQ(line.faces, c.faces) << c.what;
    EXPECT_FALSE(line.opening_kind) << c.what;
  }
  // A party wall loses to the neighbour's 10 °C whatever the weather.
  EXPECT_EQ(heat_line({FabricTarget::Wall{0}}, std::nullopt, true, 5.0, "party", u(0.5), 21.0, -20.0).watts,
            27.5);
}

TEST(RoomHeatDesign, PassagesAreNotPricedAndWindowsNeedTheirWallsFarSide) {
  SurveyModel model = worked_room();
  Room& room = model.rooms[0];
  room.walls[1].adjacency.reset();  // nothing stated beyond wall 1
  Opening passage = testing::window_on(2, 800, "opening-2");
  passage.kind = OpeningKind::passage;
  Opening window = testing::window_on(1, 600, "opening-3");
  window.u_value = u(1.2);
  room.openings.push_back(passage);
  room.openings.push_back(window);
  const RoomHeat heat = *room_heat_design(model, room, -3.0, "D");

  std::vector<Index> priced_openings;
  for (const HeatLine& line : heat.lines) {
    if (const auto* o = std::get_if<FabricTarget::Opening>(&line.target.element)) {
      priced_openings.push_back(o->opening_idx);
    }
  }
  EXPECT_THAT(priced_openings, ElementsAre(0u, 2u));
  // The window itself makes its wall face outside.
  EXPECT_EQ(line_for(heat, {FabricTarget::Opening{2, "opening-3"}}).status, HeatStatus::counted);
  room.openings[2].kind = OpeningKind::door;
  const RoomHeat with_door = *room_heat_design(model, room, -3.0, "D");
  EXPECT_EQ(line_for(with_door, {FabricTarget::Opening{2, "opening-3"}}).status, HeatStatus::needs_far_side);
}

TEST(RoomHeatDesign, AirChangesFollowWallsAndOpeningsOnly) {
  SurveyModel model = worked_room();
  Room& room = model.rooms[0];
  room.walls[0].adjacency = "heated";
  room.openings.clear();
  room.ceiling_adjacency = "external";  // a roof is not counted
  room.floor_type = "exposed";          // nor a floor
  const RoomHeat heat = *room_heat_design(model, room, -3.0, "D");
  EXPECT_EQ(heat.air_changes, (Figure{0.0, FigureBasis::default_}));
  EXPECT_EQ(heat.ventilation_w, 0.0);
  room.air_changes = 1.5;
  EXPECT_EQ(room_heat_design(model, room, -3.0, "D")->air_changes, (Figure{1.5, FigureBasis::stated}));
}

TEST(RoomHeatDesign, CeilingOpeningsAddANoteAndKeepTheRoomIncomplete) {
  struct Case {
    std::int64_t width_mm, height_mm;
    const char* note;
  };
  // An exact half rounds to the even digit, as C, C++ and Rust print it.
  const Case cases[] = {
      {1000, 1500, "1.50 m² of rooflights and hatches not yet counted"},
      {500, 250, "0.12 m² of rooflights and hatches not yet counted"},
      {750, 500, "0.38 m² of rooflights and hatches not yet counted"},
      {1005, 1000, "1.00 m² of rooflights and hatches not yet counted"},  // 1.005 lies below the half
  };
  for (const Case& c : cases) {
    SurveyModel model = worked_room();
    Room& room = model.rooms[0];
    room.walls[0].adjacency = "heated";
    room.openings.clear();
    room.ceiling_openings = {{CeilingOpeningKind::rooflight, c.width_mm, c.height_mm, {}}};
    const RoomHeat heat = *room_heat_design(model, room, -3.0, "D");
    EXPECT_THAT(heat.notes, ElementsAre(c.note));
    EXPECT_FALSE(heat.complete) << c.note;
    room.ceiling_openings.clear();
    EXPECT_TRUE(room_heat_design(model, room, -3.0, "D")->complete);
  }
}

TEST(HeatLossReport, EmptySurveyIsIncompleteAtNoLoss) {
  const HeatReport report = heat_loss_report(SurveyModel{});
  EXPECT_THAT(report.rooms, IsEmpty());
  EXPECT_EQ(report.total_w, 0.0);
  EXPECT_FALSE(report.complete);
  EXPECT_EQ(report.external_temp_c, (Figure{-3.0, FigureBasis::default_}));
}

TEST(HeatLossReport, DegenerateRoomsGiveFiniteFiguresAndNoPerAreaFigure) {
  Room empty;
  empty.id = "empty";
  empty.ceiling_mm = 2400;
  Room two_walls = testing::reopened(rectangle_room("two-walls", 4, 3));
  two_walls.walls.resize(2);
  two_walls.ceiling_mm = 2400;
  Room bow_tie = rectangle_room("bow-tie", 4, 3);  // closed, crossing itself: no net area
  bow_tie.closed->vertices = {{0, 0}, {4, 3}, {4, 0}, {0, 3}};
  bow_tie.ceiling_mm = 2400;
  bow_tie.ceiling_shape = CeilingShape{"sloping", 1200, std::nullopt, {0}};
  Room point = rectangle_room("point", 4, 3);  // closed onto one spot
  point.closed->vertices = {{1, 1}, {1, 1}, {1, 1}};
  point.ceiling_mm = 2400;
  for (Room* room : {&empty, &two_walls, &bow_tie, &point}) {
    for (Wall& wall : room->walls) {
      wall.adjacency = "external";
      wall.u_value = u(0.3);
    }
    room->floor_u = u(0.5);
    room->floor_type = "solid";
  }
  Roof roof;
  roof.pitch_deg = 45;
  roof.void_ = "boarded";
  const HeatReport report = heat_loss_report(survey_of({empty, two_walls, bow_tie, point}, {{0, roof}}));
  ASSERT_EQ(report.rooms.size(), 4u);
  for (const double figure : shown_figures(report)) EXPECT_TRUE(std::isfinite(figure)) << figure;
  for (const RoomHeat& room : report.rooms) {
    EXPECT_EQ(room.floor_m2, 0.0) << room.room_id;
    EXPECT_FALSE(room.w_per_m2) << room.room_id;
  }
  EXPECT_THAT(report.rooms[0].notes, ElementsAre(kRoomTypeNote, kAgeBandNote, kProvisionalNote));
  EXPECT_FALSE(report.complete);
}

}  // namespace
}  // namespace planfold
