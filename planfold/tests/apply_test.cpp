// What applied operations do to the model, beyond accepting or refusing.
#include <limits>

#include "survey_fixture.hpp"

namespace planfold {
namespace {

using namespace testing;

// A closed ring set by hand, so these rules are tested apart from closing.
SurveyModel closed_rectangle() {
  // Supplies four vertices and four stated lengths to match the rectangle's four walls, as the
  // closure keeps one of each per wall. Closure figures are in metres, while wall lengths in the
  // operations are in millimetres.
  SurveyModel model = open_rectangle();
  model.rooms[0].closed =
      RingClosure{CloseMethod::snap, {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, {4.0, 3.0, 4.0, 3.0}, false};
  return model;
}

TEST(ApplyRoom, StartRoomAddsAnEmptyRoomOnceAndNamesMayRepeat) {
  SurveyModel model =
      build({op::StartRoom{.room_id = "a", .name = "Hall"}, op::StartRoom{.room_id = "b", .name = "Hall"}});
  // The repeated id alone causes the refusal, since the build above already accepted two rooms
  // sharing a name.
  EXPECT_FALSE(apply_op(model, op::StartRoom{.room_id = "a", .name = "Other"}));
  ASSERT_EQ(model.rooms.size(), 2u);
  // Only id and name are set, so comparing whole rooms also proves that starting a room fills in
  // nothing else, and that the refused second start didn't rename it to "Other".
  Room expected;
  expected.id = "a";
  expected.name = "Hall";
  EXPECT_EQ(model.rooms[0], expected);
}

TEST(ApplyRoom, ChangingAWallReopensTheRingButKeepsThePlacement) {
  // Both ways of altering a wall, its length and its turn, must drop the closure. Wrapping them in
  // Op gives the list a single element type.
  for (const Op& change : {Op{op::SetWallLength{.room_id = "r", .wall_idx = 0, .length_mm = 4000}},
                           Op{op::SetWallTurn{.room_id = "r", .wall_idx = 2, .turn_deg = 90}}}) {
    // Built afresh for each change, because the previous pass left its ring open and placing would
    // then be refused.
    SurveyModel model = closed_rectangle();
    ASSERT_TRUE(
        apply_op(model, op::PlaceRoom{.room_id = "r", .rotation_deg = 30, .tx_mm = 2500, .ty_mm = -1}));
    // Offsets are converted from millimetres to metres, so 2500 becomes 2.5 and -1 becomes -0.001.
    // The rotation stays in degrees.
    EXPECT_EQ(model.rooms[0].placement, (Placement{30.0, 2.5, -0.001}));
    ASSERT_TRUE(apply_op(model, change)) << op_name(change);  // same value as before: still applied
    EXPECT_FALSE(model.rooms[0].closed);
    // The placement outlives the closure it was made with, so a room can hold a placement while
    // its ring is open. Code reading one must not assume the other.
    EXPECT_TRUE(model.rooms[0].placement);
    EXPECT_FALSE(apply_op(model, op::PlaceRoom{.room_id = "r"})) << "placing needs a closed ring";
  }
}

TEST(ApplyRoom, AClosedRingTakesNoNewOrDeletedWallsAndPlacingNeedsAFiniteTurn) {
  SurveyModel model = closed_rectangle();
  // One copy serves all four refusals: if any of them altered the model, the comparison at the end
  // would fail.
  const SurveyModel before = model;
  EXPECT_FALSE(apply_op(model, wall("r", 1000, 0)));
  EXPECT_FALSE(apply_op(model, op::DeleteWall{.room_id = "r", .wall_idx = 0}));
  // A ring that is already closed can't be closed again without being reopened first.
  EXPECT_FALSE(apply_op(model, op::CloseRing{.room_id = "r", .method = CloseMethod::snap}));
  EXPECT_FALSE(apply_op(
      model, op::PlaceRoom{.room_id = "r", .rotation_deg = std::numeric_limits<double>::infinity()}));
  EXPECT_EQ(model, before);
}

TEST(ApplyRoom, RemeasuringKeepsTheFirstReadingAndReplacesTheSourceOnlyWhenGiven) {
  SurveyModel model = build(
      {op::AddWall{.room_id = "r", .length_mm = 2000, .source = MeasureSource::disto, .reading = "first"}},
      open_rectangle());
  // Index 4 is the wall added after the rectangle's four. The reference is held across the calls
  // below, which works because remeasuring edits the wall in place; an operation that added or
  // removed walls could leave it dangling.
  Wall& w = model.rooms[0].walls[4];
  // Neither source nor reading is given, so the source stays disto and the history gains no entry,
  // although the length does change.
  ASSERT_TRUE(apply_op(model, op::SetWallLength{.room_id = "r", .wall_idx = 4, .length_mm = 2100}));
  EXPECT_EQ(w.source, MeasureSource::disto);
  ASSERT_TRUE(apply_op(model, op::SetWallLength{.room_id = "r",
                                                .wall_idx = 4,
                                                .length_mm = 2200,
                                                .source = MeasureSource::keypad,
                                                .reading = "second"}));
  // A reading without a source is still added to the history, while the source remains the keypad
  // set by the previous call.
  ASSERT_TRUE(apply_op(
      model, op::SetWallLength{.room_id = "r", .wall_idx = 4, .length_mm = 2300, .reading = "third"}));
  EXPECT_EQ(w.length_mm, 2300);
  EXPECT_EQ(w.source, MeasureSource::keypad);
  EXPECT_EQ(w.reading, "first");
  EXPECT_EQ(w.remeasured_by, (std::vector<std::string>{"second", "third"}));
}

// Deleting wall 1 keeps index 0 and moves 2 to 1 and 3 to 2. Anything that stores a wall index has
// to follow that shift, or it would end up on a neighbouring wall.
TEST(ApplyRoom, DeletingAWallTakesWhatIsOnItAndRenumbersTheRest) {
  op::AddEmitter emitter{.room_id = "r", .wall_idx = 3, .width_mm = 500};
  op::AddWallFeature feature{.room_id = "r", .wall_idx = 1, .width_mm = 300, .depth_mm = 200};
  // Index 9 names no wall of this room. It is there to show that the list is renumbered by value,
  // without being checked against the wall count.
  op::SetCeilingShape slopes{.room_id = "r",
                             .shape = CeilingShape{.kind = "lean_to", .slope_wall_idxs = {0, 1, 3, 9}}};
  SurveyModel model = build({opening(1, 800), opening(3, 800), opening(0, 800), emitter, feature, slopes,
                             op::AddFixture{.room_id = "r", .fixture = fixture("f")}},
                            open_rectangle());
  ASSERT_TRUE(apply_op(model, op::DeleteWall{.room_id = "r", .wall_idx = 1}));
  const Room& room = model.rooms[0];
  ASSERT_EQ(room.walls.size(), 3u);
  // This was wall 2, the second 4000 mm side, which has moved down into the gap.
  EXPECT_EQ(room.walls[1].length_mm, 4000);
  ASSERT_EQ(room.openings.size(), 2u);
  // The opening on the deleted wall held the id opening-1. The survivors keep their ids and their
  // relative order; only their wall indices change.
  EXPECT_EQ(room.openings[0].id, "opening-2");
  EXPECT_EQ(room.openings[0].wall_idx, 2u);
  EXPECT_EQ(room.openings[1].wall_idx, 0u);
  ASSERT_EQ(room.emitters.size(), 1u);
  EXPECT_EQ(room.emitters[0].wall_idx, 2u);
  EXPECT_TRUE(room.features.empty());
  // From {0, 1, 3, 9} the deleted 1 drops out, 0 stays, and the larger values go down by one to 2
  // and 8.
  EXPECT_EQ(room.ceiling_shape->slope_wall_idxs, (std::vector<Index>{0, 2, 8}));
  // A fixture is positioned in the room and not on a wall, so it survives the deletion.
  EXPECT_EQ(room.fixtures.size(), 1u);
}

// Whether a text is trimmed depends on the field. The room type loses the ideographic space U+3000
// as well as the plain space and tab, whereas the adjacency keeps its outer spaces.
TEST(ApplyRoom, TextsAreStoredAsGivenUnlessTrimmed) {
  SurveyModel model = build({op::SetRoomType{.room_id = "r", .room_type = "\u3000 Living\t"},
                             op::SetWallAdjacency{.room_id = "r", .wall_idx = 0, .adjacency = " External "},
                             op::AttachPhoto{.room_id = "r", .media_id = "m1", .geostamp = {.lat = 51.5}},
                             op::AttachNote{.room_id = "r", .media_id = "m2"}},
                            open_rectangle());
  const Room& room = model.rooms[0];
  EXPECT_EQ(room.room_type, "Living");
  EXPECT_EQ(room.walls[0].adjacency, " External ");
  // The parts of a geostamp are independently optional: giving a latitude alone leaves the other
  // two empty.
  EXPECT_EQ(room.photos, (std::vector<Photo>{{"m1", {51.5, std::nullopt, std::nullopt}}}));
  EXPECT_EQ(room.notes, (std::vector<Note>{{"m2", std::nullopt}}));
  // Leaving out the adjacency clears the stored one; it doesn't mean "unchanged".
  ASSERT_TRUE(apply_op(model, op::SetWallAdjacency{.room_id = "r", .wall_idx = 0}));
  EXPECT_FALSE(model.rooms[0].walls[0].adjacency);
}

// A generated id starts from the counter plus one and moves up past taken numbers. The counter
// itself goes up by one for an accepted add, whether the id was given or generated and however
// many numbers were skipped.
TEST(ElementIds, GeneratedIdsSkipTakenNumbersAndCountersMoveOncePerAdd) {
  SurveyModel model = open_rectangle();
  struct Step {
    std::optional<std::string> given;
    bool applied;
    std::string id;
    std::uint64_t counter;
  };
  // The steps share one room and depend on their order. Giving opening-2 moves the counter to 1,
  // so the next add tries 2, finds it taken and becomes opening-3 with the counter at 2. The last
  // step starts from 4 and gets 5 at the first try.
  const Step steps[] = {
      {"opening-2", true, "opening-2", 1},
      {std::nullopt, true, "opening-3", 2},  // tries 2 (taken)
      {"opening-3", false, "", 2},           // a refusal leaves the counter
      {" ", false, "", 2},
      {std::nullopt, true, "opening-4", 3},  // tries 3 (taken)
      {"  mine ", true, "  mine ", 4},       // given ids are kept untrimmed
      {std::nullopt, true, "opening-5", 5},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(apply_op(model, opening(0, 100, 0, step.given)), step.applied) << step.id;
    const Room& room = model.rooms[0];
    // After a refusal the last opening is still the one from an earlier step, so there is no new
    // id to compare.
    if (step.applied) {
      EXPECT_EQ(room.openings.back().id, step.id);
    }
    EXPECT_EQ(room.element_counters[0], step.counter) << step.id;
  }
  // Slot 0 counts openings; adding those must not move the counter of another kind.
  EXPECT_EQ(model.rooms[0].element_counters[1], 0u);
}

// The opening is added last and is still numbered 1, which would fail if the three kinds shared a
// counter.
TEST(ElementIds, EachKindHasItsOwnPrefixAndCounter) {
  SurveyModel model =
      build({op::AddEmitter{.room_id = "r", .width_mm = 1},
             op::AddWallFeature{.room_id = "r", .width_mm = 1, .depth_mm = 1}, opening(0, 100)},
            open_rectangle());
  const Room& room = model.rooms[0];
  EXPECT_EQ(room.emitters[0].id, "emitter-1");
  EXPECT_EQ(room.features[0].id, "feature-1");
  EXPECT_EQ(room.openings[0].id, "opening-1");
  EXPECT_EQ(room.element_counters, (std::array<std::uint64_t, 3>{1, 1, 1}));
}

TEST(ElementLookup, AnIdDecidesOverTheIndex) {
  SurveyModel model = furnished_room();
  // The index points at the first opening and the id at the fourth. The id wins, so an operation
  // made before positions shifted still reaches the intended element.
  ASSERT_TRUE(apply_op(
      model,
      op::SetOpeningWidth{.room_id = "r", .opening_idx = 0, .opening_id = "opening-4", .width_mm = 111}));
  EXPECT_EQ(model.rooms[0].openings[3].width_mm, 111);
  // With no id the index decides, and the first opening is changed.
  ASSERT_TRUE(apply_op(model, op::SetOpeningWidth{.room_id = "r", .opening_idx = 0, .width_mm = 222}));
  EXPECT_EQ(model.rooms[0].openings[0].width_mm, 222);
  ASSERT_TRUE(
      apply_op(model, op::DeleteOpening{.room_id = "r", .opening_idx = 0, .opening_id = "opening-2"}));
  // Had the index decided, opening-1 would have gone and opening-3 would still be at position 2.
  // Removing opening-2 brings it to position 1.
  EXPECT_EQ(model.rooms[0].openings[1].id, "opening-3");
}

TEST(ResolveElementIndices, RefreshesIndicesFromIdsAndMarksMissingOnes) {
  const SurveyModel model = furnished_room();
  // The marker for an id that can't be found. No list position reaches the largest Index, so
  // applying such an operation is refused instead of hitting another element.
  constexpr Index gone = std::numeric_limits<Index>::max();
  // Resolves one operation and reads back whichever index it carries, so that the checks below can
  // treat the different operation types alike.
  const auto index_after = [&](const Op& op) -> Index {
    const Op resolved = resolve_element_indices(model, op);
    return std::visit(
        [](const auto& o) -> Index {
          // The requires tests choose a branch at compile time from the fields of the operation. A
          // U-value target has its index one level deeper, and std::get throws if the target isn't
          // an opening. Operations with none of these fields yield 0.
          if constexpr (requires { o.opening_idx; })
            return o.opening_idx;
          else if constexpr (requires { o.emitter_idx; })
            return o.emitter_idx;
          else if constexpr (requires { o.feature_idx; })
            return o.feature_idx;
          else if constexpr (requires { o.target; })
            return std::get<FabricTarget::Opening>(o.target.element).opening_idx;
          else
            return 0;
        },
        resolved);
  };
  EXPECT_EQ(index_after(op::SetCill{.room_id = "r", .opening_idx = 0, .opening_id = "opening-3"}), 2u);
  EXPECT_EQ(index_after(op::SetFrameSetback{.room_id = "r", .opening_idx = 0, .opening_id = "nope"}), gone);
  // The id would be found in room "r", but this room doesn't exist, so the element counts as
  // missing too.
  EXPECT_EQ(index_after(op::DeleteOpening{.room_id = "gone", .opening_idx = 0, .opening_id = "opening-1"}),
            gone);
  EXPECT_EQ(index_after(op::SetOpeningStyle{.room_id = "r", .opening_idx = 7}), 7u) << "no id: unchanged";
  EXPECT_EQ(index_after(op::SetEmitterSize{.room_id = "r", .emitter_idx = 5, .emitter_id = "emitter-1"}), 0u);
  EXPECT_EQ(index_after(op::DeleteWallFeature{.room_id = "r", .feature_idx = 5, .feature_id = "feature-1"}),
            0u);
  EXPECT_EQ(index_after(op::SetUValue{.room_id = "r", .target = {FabricTarget::Opening{0, "opening-4"}}}),
            3u);
  // Ceiling openings use the same index field name but carry no id here, so the index must come
  // through unchanged.
  EXPECT_EQ(index_after(op::DeleteCeilingOpening{.room_id = "r", .opening_idx = 1}), 1u);

  // The shared model is const, so the attempt to apply the unresolved operation needs its own
  // copy.
  SurveyModel changed = model;
  const Op unknown =
      resolve_element_indices(model, op::DeleteEmitter{.room_id = "r", .emitter_idx = 0, .emitter_id = "x"});
  EXPECT_EQ(std::get<op::DeleteEmitter>(unknown).emitter_idx, gone);
  EXPECT_FALSE(apply_op(changed, unknown));
  EXPECT_EQ(changed, model);
}

// The two routes treat an unsuitable style differently: adding drops the style but still adds the
// opening, while restyling refuses the whole operation.
TEST(ApplyElements, AddingKeepsOnlyAStyleOfTheOpeningsOwnKind) {
  struct Case {
    OpeningKind kind;
    std::string style;
    std::optional<std::string> stored;
    bool restyle_applied;
  };
  // Matching is case-sensitive. "casement" is known as a window style and is rejected for a door,
  // but "Casement" matches no known style, so it is kept as free text.
  const Case cases[] = {
      {OpeningKind::door, "casement", std::nullopt, false},
      {OpeningKind::door, "french", "french", true},
      {OpeningKind::window, "louvre", "louvre", true},
      {OpeningKind::window, "sliding", std::nullopt, false},
      {OpeningKind::passage, "single", std::nullopt, false},
      {OpeningKind::passage, "arch", "arch", true},
      {OpeningKind::door, "Casement", "Casement", true},
  };
  for (const Case& c : cases) {
    op::AddOpening add = opening(0, 800);
    add.kind = c.kind;
    add.style = c.style;
    SurveyModel model = build({add}, open_rectangle());
    EXPECT_EQ(model.rooms[0].openings[0].style, c.stored) << c.style;
    EXPECT_EQ(apply_op(model, op::SetOpeningStyle{.room_id = "r", .opening_idx = 0, .style = c.style}),
              c.restyle_applied)
        << c.style;
  }
}

// The same sill of 2100 above a head of 900 is accepted as part of a new opening and refused as a
// height change, so stored openings can't be assumed to have the sill below the head.
TEST(ApplyElements, OpeningHeightsAreCheckedOnlyWhenSetOnTheirOwn) {
  op::AddOpening upside_down = opening(0, 800);
  upside_down.sill_mm = 2100;
  upside_down.head_mm = 900;
  SurveyModel model = build({upside_down}, open_rectangle());
  EXPECT_FALSE(apply_op(
      model, op::SetOpeningHeights{.room_id = "r", .opening_idx = 0, .sill_mm = 2100, .head_mm = 900}));
}

TEST(ApplyFixtures, FixturesAreStoredNormalisedAndTextsTrimmed) {
  SurveyModel model = furnished_room();
  // A rotation of 370 is brought into the range from 0 up to but not including 360, giving 10.
  // Negative positions are accepted as they are.
  ASSERT_TRUE(apply_op(model, op::SetFixtureBox{.room_id = "r",
                                                .fixture_id = "f1",
                                                .x_mm = -5,
                                                .y_mm = 7,
                                                .width_mm = 600,
                                                .depth_mm = 300,
                                                .rotation_deg = 370}));
  ASSERT_TRUE(apply_op(model, op::SetFixtureKind{.room_id = "r", .fixture_id = "f1", .kind = " bed "}));
  ASSERT_TRUE(
      apply_op(model, op::SetFixtureName{.room_id = "r", .fixture_id = "f1", .name = " Double bed\n"}));
  // Starts from the fixture as first added, so the whole comparison also catches a field that one
  // of the three operations changed by mistake.
  Fixture expected = fixture("f1");
  expected.kind = "bed";
  expected.name = "Double bed";
  expected.x_mm = -5;
  expected.y_mm = 7;
  expected.width_mm = 600;
  expected.depth_mm = 300;
  expected.rotation_deg = 10;
  EXPECT_EQ(model.rooms[0].fixtures[0], expected);
  // Leaving out the name removes it.
  ASSERT_TRUE(apply_op(model, op::SetFixtureName{.room_id = "r", .fixture_id = "f1"}));
  EXPECT_FALSE(model.rooms[0].fixtures[0].name);

  Fixture turned = fixture("u2");
  // Adding a run normalises its members as well: -90 plus a full turn is 270.
  turned.rotation_deg = -90;
  ASSERT_TRUE(apply_op(model, op::AddFixtureRun{.room_id = "r", .fixtures = {fixture("u1"), turned}}));
  EXPECT_EQ(model.rooms[0].fixtures.back().rotation_deg, 270);
  // The new u3 comes before the taken u1, so a run added member by member would leave u3 behind.
  // The count of three, f1, u1 and u2, shows that it is all or nothing.
  EXPECT_FALSE(apply_op(model, op::AddFixtureRun{.room_id = "r", .fixtures = {fixture("u3"), fixture("u1")}}))
      << "a run with one member already in the room adds nothing";
  EXPECT_EQ(model.rooms[0].fixtures.size(), 3u);
  ASSERT_TRUE(apply_op(model, op::DeleteFixture{.room_id = "r", .fixture_id = "u1"}));
  EXPECT_EQ(model.rooms[0].fixtures.size(), 2u);
}

TEST(ApplyFabric, RoofsStayOnePerPartInPartOrder) {
  const auto roof = [](std::string covering) {
    Roof r;
    r.covering = std::move(covering);
    return r;
  };
  // Parts arrive as 2, 0, 1, 1. The list ends up sorted by part, and the second roof for part 1
  // replaces the first instead of adding a fourth entry.
  SurveyModel model =
      build({op::SetRoof{.part = 2, .roof = roof("slate")}, op::SetRoof{.part = 0, .roof = roof("grp")},
             op::SetRoof{.part = 1, .roof = roof("thatch")}, op::SetRoof{.part = 1, .roof = roof("epdm")}});
  ASSERT_EQ(model.roofs.size(), 3u);
  EXPECT_EQ(model.roofs[0].building_part, 0);
  EXPECT_EQ(model.roofs[1], (RoofEntry{1, roof("epdm")}));
  EXPECT_EQ(model.roofs[2].building_part, 2);
  // Without a roof the operation removes the entry for that part, so part 1 moves to the front.
  ASSERT_TRUE(apply_op(model, op::SetRoof{.part = 0}));
  EXPECT_EQ(model.roofs.size(), 2u);
  EXPECT_EQ(model.roofs[0].building_part, 1);
}

TEST(ApplyFabric, HeatDesignAndRoomHeatAreReplacedWhole) {
  SurveyModel model =
      build({op::SetHeatDesign{.external_temp_c = -3.1, .external_source = "CIBSE", .age_band = "C"},
             op::SetRoomHeat{.room_id = "r", .design_temp_c = 21, .air_changes = 1.5}},
            open_rectangle());
  // The temperature and age band set earlier are left out here and become empty. An operation must
  // therefore carry the values it means to keep.
  ASSERT_TRUE(apply_op(model, op::SetHeatDesign{.external_source = "guess"}));
  EXPECT_EQ(model.heat, (HeatDesign{std::nullopt, "guess", std::nullopt}));
  // Zero air changes is a real value and is stored as 0.0, distinct from no value. The omitted
  // design temperature is cleared in the same call.
  ASSERT_TRUE(apply_op(model, op::SetRoomHeat{.room_id = "r", .air_changes = 0}));
  EXPECT_FALSE(model.rooms[0].design_temp_c);
  EXPECT_EQ(model.rooms[0].air_changes, 0.0);
  ASSERT_TRUE(apply_op(model, op::SetHeatDesign{}));
  EXPECT_EQ(model.heat, HeatDesign{});
}

TEST(ApplyFabric, UValuesLandOnTheirTargetAndClearIt) {
  SurveyModel model = furnished_room();
  const UValue u{.w_m2k = 0.3, .preset = "Cavity filled"};
  // The opening target pairs index 0 with the id opening-2. The id decides here too, so the value
  // lands on position 1 and the first opening stays without one.
  for (const FabricTarget& target :
       {FabricTarget{FabricTarget::Wall{2}}, FabricTarget{FabricTarget::Opening{0, "opening-2"}},
        FabricTarget{FabricTarget::Ceiling{}}, FabricTarget{FabricTarget::Floor{}}}) {
    ASSERT_TRUE(apply_op(model, op::SetUValue{.room_id = "r", .target = target, .u_value = u}));
  }
  const Room& room = model.rooms[0];
  EXPECT_EQ(room.walls[2].u_value, u);
  EXPECT_EQ(room.openings[1].u_value, u);
  EXPECT_FALSE(room.openings[0].u_value);
  EXPECT_EQ(room.ceiling_u, u);
  EXPECT_EQ(room.floor_u, u);
  // A target without a value clears what was stored there.
  ASSERT_TRUE(apply_op(model, op::SetUValue{.room_id = "r", .target = {FabricTarget::Floor{}}}));
  EXPECT_FALSE(model.rooms[0].floor_u);
}

}  // namespace
}  // namespace planfold
