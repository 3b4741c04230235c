// Apply throughput: replaying a generated house of 10,000 operations from an
// empty model, as every survey command does, and a stream of simple edits.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "planfold/apply.hpp"

namespace planfold {
namespace {

// Drawing takes 15 operations a room, 360 for all 24, so the other 9,640 are edits.
constexpr std::size_t house_ops = 10'000;
constexpr int house_rooms = 24;

std::string room_id(int r) {
  return "room-" + std::to_string(r);
}

// Each room is drawn, closed, placed and furnished; the rest of the journal
// is the editing a surveyor does afterwards, spread over the rooms.
std::vector<Op> generated_house() {
  std::vector<Op> ops;
  for (int r = 0; r < house_rooms; ++r) {
    const std::string id = room_id(r);
    // Widths run from 3000 to 5300 mm. Opposite walls get equal lengths and every turn is 90
    // degrees, so the ring meets its start exactly.
    const std::int64_t width = 3000 + 100 * r;
    ops.push_back(op::StartRoom{id, "Room " + std::to_string(r)});
    ops.push_back(op::SetRoomType{id, "living"});
    ops.push_back(op::SetCeilingHeight{id, 2400});
    for (std::int64_t length : {width, std::int64_t{3000}, width, std::int64_t{3000}}) {
      ops.push_back(op::AddWall{id, length, 90.0, MeasureSource::disto, "reading"});
    }
    ops.push_back(op::CloseRing{id, CloseMethod::snap});
    // Six rooms to a row: room 7 lands in column 1, row 1, at 4000, 3500.
    ops.push_back(op::PlaceRoom{id, 0.0, 4000 * (r % 6), 3500 * (r / 6)});
    // Later edits reach openings by position, 0 for this door and 1 for the window added next, so
    // the order of the two matters.
    ops.push_back(op::AddOpening{id, 0, OpeningKind::door, 200, 800, 0, 2000, "single", std::nullopt});
    ops.push_back(
        op::AddOpening{id, 2, OpeningKind::window, std::nullopt, 1200, 900, 2100, "casement", std::nullopt});
    ops.push_back(op::AddEmitter{id, 1, 300, "radiator", 1000, 600, 150, std::nullopt});
    ops.push_back(op::SetWallLayers{id, 0, {{"brick", 102, false, {}, {}}, {"cavity", 50, false, {}, {}}}});
    ops.push_back(op::SetWallAdjacency{id, 0, "external"});
    ops.push_back(op::AddFixture{id, Fixture{"f1", "sofa", std::nullopt, 1000, 500, 2000, 900, 0.0, {}, {}}});
  }
  // The loop stops on the size of the list, so the journal comes out at exactly house_ops entries.
  for (std::size_t i = 0; ops.size() < house_ops; ++i) {
    // Ten edits per visit, so a re-measured wall is closed again in the same room.
    const std::string id = room_id(static_cast<int>(i / 10 % house_rooms));
    // Makes a room's values differ from its previous visit: room-0 gets opening offset 100 at i =
    // 0 and 140 at i = 240, where step is 40.
    const auto step = static_cast<std::int64_t>(i % 50);
    switch (i % 10) {
      case 0:
        ops.push_back(op::SetOpeningOffset{id, 0, "opening-1", 100 + step});
        break;
      case 1:
        ops.push_back(op::SetFixtureBox{id, "f1", 1000 + step, 500, 2000, 900, 90.0});
        break;
      case 2:
        ops.push_back(op::SetEmitterOffset{id, 0, std::nullopt, 300 + step});
        break;
      case 3:
        ops.push_back(op::SetOpeningWidth{id, 1, std::nullopt, 1200 + step});
        break;
      case 4:
        // Wall 1 was drawn 3000 mm long, so this measures it again at the same length. It must
        // come before the closing in the next case.
        ops.push_back(op::SetWallLength{id, 1, 3000, std::nullopt, std::nullopt});
        break;
      case 5:
        ops.push_back(op::CloseRing{id, CloseMethod::bowditch});
        break;
      case 6:
        ops.push_back(op::SetRoomHeat{id, 21.0, 1.5});
        break;
      case 7:
        ops.push_back(op::SetUValue{id, {FabricTarget::Wall{0}}, UValue{0.55, "Cavity filled"}});
        break;
      case 8:
        ops.push_back(op::SetOpeningHeights{id, 1, std::nullopt, 900, 2100 + step});
        break;
      default:
        ops.push_back(op::SetEdgeThickness{id, 2, 250 + step});
        break;
    }
  }
  return ops;
}

// The operations are built once, outside the timing, while the model is new in each iteration, so
// every pass replays the whole list from nothing.
void BM_ReplayHouse(benchmark::State& state) {
  const std::vector<Op> ops = generated_house();
  std::size_t refused = 0;
  for (auto _ : state) {
    SurveyModel model;
    for (const Op& op : ops) refused += apply_op(model, op) ? 0 : 1;
    benchmark::DoNotOptimize(model);
  }
  // A refused operation may do less work and flatter the figure, so a single refusal in any
  // iteration marks the run as failed.
  if (refused != 0) state.SkipWithError("the generated house should apply whole");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ops.size()));
}
BENCHMARK(BM_ReplayHouse)->Unit(benchmark::kMillisecond);

// Edits that change one value in place, on the finished house.
void BM_SimpleEdits(benchmark::State& state) {
  const std::vector<Op> house = generated_house();
  SurveyModel model;
  // Results are dropped here because BM_ReplayHouse already reports a refusal in this same list.
  for (const Op& op : house) (void)apply_op(model, op);
  std::vector<Op> edits;
  for (int i = 0; i < 1000; ++i) {
    const std::string id = room_id(i % house_rooms);
    // As 24 is a multiple of 4, a room meets one kind of edit throughout: room-5 gets opening
    // offsets, 105 at i = 5 and 129 at i = 29.
    switch (i % 4) {
      case 0:
        edits.push_back(op::SetCeilingHeight{id, 2400 + i % 100});
        break;
      case 1:
        edits.push_back(op::SetOpeningOffset{id, 0, std::nullopt, 100 + i % 100});
        break;
      case 2:
        edits.push_back(op::SetFixtureHeight{id, "f1", 700 + i % 100});
        break;
      default:
        edits.push_back(op::SetRoomStorey{id, i % 3});
        break;
    }
  }
  // The model carries over between iterations. The edits set absolute values and add nothing, so
  // it does not grow and later passes do comparable work.
  for (auto _ : state) {
    for (const Op& op : edits) benchmark::DoNotOptimize(apply_op(model, op));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * edits.size()));
}
BENCHMARK(BM_SimpleEdits);

}  // namespace
}  // namespace planfold
