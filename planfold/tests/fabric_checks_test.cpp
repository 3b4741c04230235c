/*
 * Exercises the checks that read a survey and report what looks wrong or falls outside a limit:
 * roofs, openings, knee walls, wall build-ups, window cills, the RdSAP limits and rooms in the
 * roof. Each check takes the whole model and changes nothing in it. Most return a list of findings
 * that point back by room id and index, and an empty list means nothing was found. The tests
 * concentrate on the exact value at which a finding appears, and on how loosely or strictly each
 * recorded word is matched.
 */
#include "planfold/fabric_checks.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rooms.hpp"

namespace planfold {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::on_storey;
using testing::rectangle_room;
using testing::roof_over;
using testing::survey_of;

// Keeps order and repeats, so comparing with the expected list also checks the sequence of the
// findings.
std::vector<RoofIssueKind> kinds(const std::vector<RoofIssue>& issues) {
  std::vector<RoofIssueKind> found;
  for (const RoofIssue& issue : issues) found.push_back(issue.kind);
  return found;
}

// Part 0 has three rooms and no roof, but c states what its ceiling faces, so only a and b count
// as affected. Part 2 has a roof for its one room and raises nothing.
TEST(RoofIssues, PartWithoutRoofCountsRoomsWithNothingAbove) {
  Room stated = rectangle_room("c", 3, 3);
  stated.ceiling_adjacency = "party";
  const SurveyModel model =
      survey_of({rectangle_room("a", 3, 3), rectangle_room("b", 3, 3), stated,
                 on_storey(rectangle_room("ext", 3, 3), 0, 2)},
                {roof_over(2, Roof{}), roof_over(4, Roof{})});  // a roof over no rooms is not looked at
  const std::vector<RoofIssue> issues = roof_issues(model);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].building_part, 0);
  EXPECT_EQ(issues[0].kind, RoofIssueKind::not_recorded);
  EXPECT_EQ(issues[0].rooms_affected, 2u);
  EXPECT_FALSE(issues[0].insulation_mm);

  SurveyModel roofed = model;
  // An empty roof record is enough to clear the finding: it counts as recorded although none of
  // its fields is set.
  roofed.roofs.insert(roofed.roofs.begin(), roof_over(0, Roof{}));
  EXPECT_THAT(roof_issues(roofed), IsEmpty());
}

// The lists are compared in order, so moving one roof test ahead of another breaks the cases with
// several findings even when the same kinds are found.
TEST(RoofIssues, EachTestOfARecordedRoofInItsOrder) {
  struct Case {
    const char* what;
    Roof roof;
    std::vector<RoofIssueKind> expected;
  };
  using K = RoofIssueKind;
  // Applies the setters to a fresh Roof from left to right, so each case states only the fields it
  // needs and the rest stay unset.
  const auto roof = [](auto... setters) {
    Roof r;
    (setters(r), ...);
    return r;
  };
  // The setters capture by value because they run after the function that made them has returned,
  // when its parameter is gone.
  const auto access = [](const char* v) { return [=](Roof& r) { r.access = v; }; };
  const auto void_ = [](const char* v) { return [=](Roof& r) { r.void_ = v; }; };
  const auto at = [](const char* v) { return [=](Roof& r) { r.insulation_at = v; }; };
  const auto mm = [](std::int64_t v) { return [=](Roof& r) { r.insulation_mm = v; }; };
  const auto structure = [](const char* v) { return [=](Roof& r) { r.structure = v; }; };
  const auto underlay = [](const char* v) { return [=](Roof& r) { r.underlay = v; }; };
  const auto covering = [](const char* v) { return [=](Roof& r) { r.covering = v; }; };
  const auto pitch = [](double v) { return [=](Roof& r) { r.pitch_deg = v; }; };

  // Recorded words match after trimming and in either case, as in " None " and "Timber_Truss".
  // Limits are strict: 269 mm is thin and 270 is not, 29.9 degrees is too low for pantiles and 30
  // is not. Insulation placed at "none" counts as none whatever its thickness. A covering that is
  // not known raises neither the underlay nor the pitch finding. Missing access is excused only
  // when the void is "none".
  const Case cases[] = {
      {"nothing recorded", roof(), {}},
      {"no access to a roof with no void", roof(access("none"), void_("none")), {}},
      {"no access", roof(access(" None ")), {K::no_access}},
      {"no access to a loft", roof(access("none"), void_("unboarded")), {K::no_access}},
      {"269 mm", roof(mm(269)), {K::thin_insulation}},
      {"270 mm", roof(mm(270)), {}},
      {"insulated nowhere", roof(at("none"), mm(300)), {K::thin_insulation}},
      {"boarded truss",
       roof(void_("boarded"), structure("timber_truss")),
       {K::boarded_loft, K::loaded_trussed_roof}},
      {"habitable over insulation",
       roof(void_("habitable"), at("Ceiling")),
       {K::insulation_below_habitable_void}},
      {"truss room", roof(void_("unheated_room"), structure("Timber_Truss")), {K::loaded_trussed_roof}},
      {"slate without underlay", roof(underlay("none"), covering("slate")), {K::no_underlay}},
      {"felt without underlay", roof(underlay("none"), covering("bitumen_felt")), {}},
      {"unknown covering without underlay", roof(underlay("none"), covering("tin")), {}},
      {"pantile at 29.9", roof(covering("clay_pantile"), pitch(29.9)), {K::pitch_below_minimum}},
      {"pantile at 30", roof(covering("clay_pantile"), pitch(30)), {}},
      {"unknown covering flat", roof(covering("tin"), pitch(0)), {}},
      {"everything",
       roof(access("none"), void_("boarded"), mm(100), structure("timber_truss"), underlay("none"),
            covering("slate"), pitch(20)),
       {K::no_access, K::thin_insulation, K::boarded_loft, K::loaded_trussed_roof, K::no_underlay,
        K::pitch_below_minimum}},
  };
  for (const Case& c : cases) {
    const SurveyModel model = survey_of({rectangle_room("r", 3, 3)}, {roof_over(0, c.roof)});
    EXPECT_EQ(kinds(roof_issues(model)), c.expected) << c.what;
  }
}

TEST(RoofIssues, FindingsCarryTheirFigures) {
  Roof thin;
  thin.insulation_at = "none";
  thin.insulation_mm = 300;
  thin.covering = " EPDM";
  thin.pitch_deg = 0.5;
  const SurveyModel model = survey_of({on_storey(rectangle_room("r", 3, 3), 0, 1)}, {roof_over(1, thin)});
  const std::vector<RoofIssue> issues = roof_issues(model);
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(issues[0].building_part, 1);
  // The 300 mm recorded is reported as 0, since the insulation is said to be nowhere.
  EXPECT_EQ(issues[0].insulation_mm, 0);
  EXPECT_EQ(issues[0].target_mm, 270);
  EXPECT_FALSE(issues[0].pitch_deg);
  EXPECT_EQ(issues[1].pitch_deg, 0.5);
  EXPECT_EQ(issues[1].minimum_pitch_deg, 1.0);
  // The covering is matched as if trimmed and in lower case, but the finding keeps the text as it
  // was recorded.
  EXPECT_EQ(issues[1].covering, " EPDM");
  EXPECT_FALSE(issues[1].insulation_mm);
  // Only the finding for a roof that is not recorded counts rooms; here the field stays at zero.
  EXPECT_EQ(issues[1].rooms_affected, 0u);
}

// A head 1 mm above the sill passes and a head level with it does not. Findings carry the
// opening's index within its own room, which is why b reports 0.
TEST(ImpossibleOpenings, HeadNotAboveSill) {
  Room a = rectangle_room("a", 4, 3);
  a.openings = {testing::window_on(0, 900), testing::window_on(1, 900, "w2")};
  a.openings[0].sill_mm = 900;
  a.openings[0].head_mm = 901;
  a.openings[1].sill_mm = 900;
  a.openings[1].head_mm = 900;
  Room b = rectangle_room("b", 4, 3);
  b.openings = {testing::window_on(0, 900)};
  b.openings[0].head_mm = -5;
  EXPECT_THAT(impossible_openings(survey_of({a, b})), ElementsAre(RoomIndex{"a", 1}, RoomIndex{"b", 0}));
}

// Of the slope walls listed, 0 states its far side, 2 has a window that settles it, and 9 is past
// the ring, which leaves 1. The shape is "flat" on purpose: the listed walls count whatever the
// kind, and only a missing shape ends the check.
TEST(UnstatedKneeWalls, SlopeWallsWithNoKnownFarSide) {
  Room room = rectangle_room("r", 4, 3);
  room.ceiling_shape = CeilingShape{"flat", std::nullopt, std::nullopt, {0, 1, 2, 9}};
  room.walls[0].adjacency = "unheated";
  room.openings = {testing::window_on(2, 900)};
  EXPECT_THAT(unstated_knee_walls(survey_of({room})), ElementsAre(RoomIndex{"r", 1}));
  room.ceiling_shape.reset();
  EXPECT_THAT(unstated_knee_walls(survey_of({room})), IsEmpty());
}

// Only built layers are added up, so the proposed 100 mm is ignored: 102 + 75 + 102 = 279, which
// is 21 off the stated 300. A difference equal to the tolerance is accepted, so 280 passes at 20
// and is reported at 19. A wall without layers or without its own thickness has nothing to
// compare.
TEST(BuildupConflicts, BuiltLayersAgainstTheWallsOwnThickness) {
  const auto layer = [](std::int64_t mm, bool proposed = false) {
    return Layer{"brick", mm, proposed, std::nullopt, std::nullopt};
  };
  Room room = rectangle_room("r", 4, 3);
  room.wall_thickness_mm = 300;  // never used by this check
  room.walls[0].thickness_mm = 300;
  room.walls[0].layers = {layer(102), layer(75), layer(102), layer(100, true)};  // 279 built
  room.walls[1].thickness_mm = 300;
  room.walls[1].layers = {layer(102), layer(76), layer(102)};  // 280: exactly 20 off
  room.walls[2].layers = {layer(50)};                          // no thickness of its own
  room.walls[3].thickness_mm = 300;                            // no layers
  const std::vector<BuildupConflict> conflicts = buildup_conflicts(survey_of({room}), 20);
  ASSERT_EQ(conflicts.size(), 1u);
  EXPECT_EQ(conflicts[0], (BuildupConflict{"r", 0, 300, 279}));
  EXPECT_EQ(buildup_conflicts(survey_of({room}), 19).size(), 2u);

  // Subtracting from INT64_MIN would overflow a signed integer, so the difference has to be
  // measured some other way while the stated value is reported unchanged.
  room.walls[0].thickness_mm = INT64_MIN;  // still measured, never overflowing
  room.walls[0].layers = {layer(600)};
  EXPECT_EQ(buildup_conflicts(survey_of({room}), 20)[0].stated_thickness_mm, INT64_MIN);
}

// With 100 mm wanted, the 40 mm cill is 60 short and the 100 mm one is enough. The window in wall
// 2 has no cill recorded, so the full 100 is missing. The last field is true where the wall itself
// is stated external and false where that is inferred from the window. "External" is a statement
// that fails the exact match, and the window does not override it.
TEST(CillsBlockingInsulation, WindowsInExternalWallsOnly) {
  Room room = rectangle_room("r", 4, 3);
  room.walls[0].adjacency = "external";
  room.walls[1].adjacency = "External";  // not exactly the word
  Opening short_cill = testing::window_on(0, 900, "short");
  short_cill.cill = Cill{40, 0, std::nullopt};
  Opening deep_cill = testing::window_on(0, 900, "deep");
  deep_cill.cill = Cill{100, 0, std::nullopt};
  Opening door = testing::window_on(0, 900, "door");
  door.kind = OpeningKind::door;
  room.openings = {short_cill, deep_cill, door, testing::window_on(1, 900, "stated-other-case"),
                   testing::window_on(2, 900, "inferred")};
  const std::vector<CillFinding> found = cills_blocking_insulation(survey_of({room}), 100);
  EXPECT_THAT(found, ElementsAre(CillFinding{"r", 0, "short", 0, 40, 60, true},
                                 CillFinding{"r", 4, "inferred", 2, std::nullopt, 100, false}));
}

// Storeys are counted from lowest to highest, gaps included and in whatever order: -2 to 5 spans
// eight and is too many, -1 to 5 spans seven and is not. Extensions are distinct parts other than
// 0, so repeats add nothing: five are too many and four are not.
TEST(RdsapLimits, StoreySpanAndExtensionCount) {
  const auto storeys = [](std::initializer_list<std::int32_t> levels) {
    std::vector<Room> rooms;
    for (const std::int32_t level : levels) rooms.push_back(on_storey(rectangle_room("r", 3, 3), level));
    return survey_of(rooms);
  };
  EXPECT_TRUE(exceeds_rdsap_storey_span(storeys({0, -2, 5})));
  EXPECT_FALSE(exceeds_rdsap_storey_span(storeys({-1, 5, 0})));
  // With no rooms there is no lowest or highest storey, and the answer must still be no.
  EXPECT_FALSE(exceeds_rdsap_storey_span(SurveyModel{}));

  const auto parts = [](std::initializer_list<std::uint8_t> list) {
    std::vector<Room> rooms;
    for (const std::uint8_t part : list) rooms.push_back(on_storey(rectangle_room("r", 3, 3), 0, part));
    return survey_of(rooms);
  };
  EXPECT_TRUE(exceeds_rdsap_extension_count(parts({0, 1, 2, 3, 4, 9})));
  EXPECT_FALSE(exceeds_rdsap_extension_count(parts({0, 1, 2, 3, 4, 4, 1})));
  EXPECT_FALSE(exceeds_rdsap_extension_count(SurveyModel{}));
}

// The answer has three states: an empty one means that it cannot be told, for lack of the room, a
// slope or an eaves height, and must not be read as false. Eaves at 1800 mm still count and 1801
// do not. A mansard is a definite no even with low eaves. As for ceiling areas, "Flat" is not the
// exact word and counts as a slope.
TEST(RoomInRoof, SlopedRoomsWithLowEaves) {
  const auto room_with = [](std::optional<CeilingShape> shape, std::optional<std::string> roof_shape) {
    Room room = rectangle_room("r", 4, 3);
    room.ceiling_shape = std::move(shape);
    Roof roof;
    roof.shape = std::move(roof_shape);
    return survey_of({room}, {roof_over(0, roof)});
  };
  const auto shape = [](const char* kind, std::optional<std::int64_t> eaves) {
    return CeilingShape{kind, eaves, std::nullopt, {0}};
  };
  EXPECT_EQ(room_in_roof(room_with(shape("part_sloping", 1800), std::nullopt), "r"), true);
  EXPECT_EQ(room_in_roof(room_with(shape("part_sloping", 1801), std::nullopt), "r"), false);
  EXPECT_EQ(room_in_roof(room_with(shape("part_sloping", 1200), "Mansard"), "r"), false);
  EXPECT_EQ(room_in_roof(room_with(shape("Flat", 1200), std::nullopt), "r"), true);
  EXPECT_EQ(room_in_roof(room_with(shape("flat", 1200), std::nullopt), "r"), std::nullopt);
  EXPECT_EQ(room_in_roof(room_with(shape("part_sloping", std::nullopt), std::nullopt), "r"), std::nullopt);
  EXPECT_EQ(room_in_roof(room_with(std::nullopt, std::nullopt), "r"), std::nullopt);
  EXPECT_EQ(room_in_roof(room_with(shape("part_sloping", 1200), std::nullopt), "missing"), std::nullopt);
}

}  // namespace
}  // namespace planfold
