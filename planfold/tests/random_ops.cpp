/*
 * Generates operations that look random but repeat for a given seed. random_sequence starts with
 * two closed rooms and fills up with drawn operations, while make maps an operation number to one
 * operation with drawn fields. Values come from bounded ranges, but nothing here consults a model,
 * so an operation may name a room, wall or element that does not exist. Code that applies the
 * result has to expect refusals.
 */
#include "random_ops.hpp"

#include <string>
#include <vector>

namespace planfold::testing {

// Each room takes 6 operations: a start, four 3000 mm walls turning 90 degrees and a closing.
// These 12 come first and are the same for any seed, so later draws have something to act on. A
// length below 12 still returns all 12.
std::vector<Op> random_sequence(std::uint64_t seed, std::size_t length) {
  std::vector<Op> ops;
  for (const char* id : {"a", "b"}) {
    ops.push_back(op::StartRoom{id, id});
    for (int i = 0; i < 4; ++i) ops.push_back(op::AddWall{.room_id = id, .length_mm = 3000, .turn_deg = 90});
    ops.push_back(op::CloseRing{id, CloseMethod::snap});
  }
  RandomOps random(seed);
  while (ops.size() < length) ops.push_back(random.next());
  return ops;
}

// The case numbers follow the stored operation order, for example 7 for CloseRing and 42 for
// SetUValue. Fields are drawn inside braces, which C++ evaluates from left to right, so a seed
// gives the same values with any compiler. Adding, removing or reordering a draw changes what
// follows for existing seeds.
Op RandomOps::make(std::int64_t which) {
  switch (which) {
    case 0:
      return op::StartRoom{room(), text()};
    case 1:
      return op::SetName{room(), text()};
    case 2:
      return op::SetCeilingHeight{room(), mm(300, 6000)};
    case 3:
      // The fixed 3000 repeats the wall length of the starting rooms, so equal walls turn up among
      // arbitrary ones.
      return op::AddWall{room(), chance(60) ? 3000 : mm(50, 100'000), turn(), word_of<MeasureSource>(2),
                         maybe(text())};
    case 4:
      return op::SetWallLength{room(), idx(), chance(60) ? 3000 : mm(50, 100'000),
                               maybe(word_of<MeasureSource>(2)), maybe(text())};
    case 5:
      return op::SetWallTurn{room(), idx(), turn()};
    case 6:
      return op::DeleteWall{room(), idx()};
    case 7:
      return op::CloseRing{room(), word_of<CloseMethod>(3)};
    case 8:
      return op::AddOpening{
          room(),      idx(),       word_of<OpeningKind>(3), maybe(mm(0, 3000)),   mm(1, 2000),
          mm(0, 6000), mm(0, 6000), maybe(text()),           element_id("opening")};
    case 9:
      // The lower bound is negative, so offsets before the start of the wall occur as well.
      return op::SetOpeningOffset{room(), idx(), element_id("opening"), maybe(mm(-100, 5000))};
    case 10:
      return op::SetOpeningWidth{room(), idx(), element_id("opening"), mm(1, 3000)};
    case 11:
      return op::SetOpeningHeights{room(), idx(), element_id("opening"), mm(0, 6000), mm(0, 6000)};
    case 12:
      return op::SetOpeningStyle{room(), idx(), element_id("opening"), maybe(text())};
    case 13:
      return op::DeleteOpening{room(), idx(), element_id("opening")};
    case 14:
      return op::AddEmitter{room(),      idx(),         mm(-100, 3000), text(),
                            mm(1, 3000), mm(100, 1000), mm(0, 500),     element_id("emitter")};
    case 15:
      return op::SetEmitterOffset{room(), idx(), element_id("emitter"), mm(0, 3000)};
    case 16:
      return op::SetEmitterSize{room(), idx(), element_id("emitter"), mm(100, 6000), mm(100, 6000)};
    case 17:
      return op::DeleteEmitter{room(), idx(), element_id("emitter")};
    case 18:
      return op::SetRoomType{room(), text()};
    case 19:
      return op::SetWallThickness{room(), mm(25, 1000)};
    case 20:
      return op::SetEdgeThickness{room(), idx(), maybe(mm(25, 1000))};
    case 21:
      return op::SetWallAdjacency{room(), idx(), maybe(text())};
    case 22:
      return op::PlaceRoom{room(), real(-360, 360), mm(-50'000, 50'000), mm(-50'000, 50'000)};
    case 23:
      return op::SetRoomStorey{room(), static_cast<std::int32_t>(pick(-4, 10))};
    case 24:
      return op::SetFloorBuildup{room(), maybe(mm(50, 500))};
    case 25:
      // Draws below 200 take a part from the range 0 to 4 and the rest from 5 to 255. Small
      // numbers therefore recur, while the bounds still fit the uint8_t cast without loss.
      return op::SetBuildingPart{room(),
                                 static_cast<std::uint8_t>(pick(0, 255) < 200 ? pick(0, 4) : pick(5, 255))};
    case 26:
      return op::AddWallFeature{room(),      idx(),           word_of<WallFeatureKind>(4), maybe(mm(0, 3000)),
                                mm(1, 2000), mm(-1500, 1500), element_id("feature")};
    case 27:
      return op::DeleteWallFeature{room(), idx(), element_id("feature")};
    case 28:
      return op::SetCill{room(), idx(), element_id("opening"),
                         maybe(Cill{mm(0, 300), mm(0, 300), maybe(text())})};
    case 29:
      return op::SetFrameSetback{room(), idx(), element_id("opening"), maybe(mm(0, 600))};
    case 30:
      return op::SetFloorType{room(), maybe(text())};
    case 31:
      return op::SetWallLayers{room(), idx(), layers()};
    case 32:
      return op::SetCeilingAdjacency{room(), maybe(text())};
    case 33:
      return op::SetCeilingLayers{room(), layers()};
    case 34: {
      // The number of slopes is drawn first and may be zero. The indices are filled in before the
      // return because the shape takes the finished list.
      std::vector<Index> slopes(static_cast<std::size_t>(pick(0, 3)));
      for (Index& s : slopes) s = idx();
      return op::SetCeilingShape{
          room(), maybe(CeilingShape{text(), maybe(mm(300, 2400)), maybe(mm(100, 20'000)), slopes})};
    }
    case 35:
      return op::AddCeilingOpening{
          room(), CeilingOpening{word_of<CeilingOpeningKind>(3), mm(1, 3000), mm(1, 6000), maybe(text())}};
    case 36:
      return op::DeleteCeilingOpening{room(), idx()};
    case 37:
      // The fields and the roof as a whole are optional separately, so a roof with no details and
      // no roof at all are distinct results.
      return op::SetRoof{
          static_cast<std::uint8_t>(pick(0, 6)),
          maybe(Roof{maybe(text()), maybe(text()), maybe(text()), maybe(text()), maybe(real(0, 75)),
                     maybe(text()), maybe(text()), maybe(text()), maybe(mm(10, 600)), maybe(text())})};
    case 38:
      // The LL suffix makes the shift 64 bits wide; a plain int cannot be shifted by 42.
      return op::AttachPhoto{
          room(), text(), Geostamp{maybe(plain(-90, 90)), maybe(plain(-180, 180)), maybe(mm(0, 1LL << 42))}};
    case 39:
      return op::AttachNote{room(), maybe(text()), maybe(text())};
    case 40:
      // The last field is usually one letter from the range A to P ('A' + 15) and otherwise free
      // text.
      return op::SetHeatDesign{
          maybe(real(-30, 20)), maybe(text()),
          maybe(chance(80) ? std::string(1, static_cast<char>('A' + pick(0, 15))) : text())};
    case 41:
      return op::SetRoomHeat{room(), maybe(real(5, 30)), maybe(real(0, 10))};
    case 42:
      return op::SetUValue{room(), target(), maybe(UValue{real(0, 10), maybe(text())})};
    case 43:
      return op::AddFixture{room(), fixture()};
    case 44: {
      // The run may be empty, so AddFixtureRun is also tried with nothing to add.
      std::vector<Fixture> run(static_cast<std::size_t>(pick(0, 3)));
      for (Fixture& f : run) f = fixture();
      return op::AddFixtureRun{room(), run};
    }
    case 45:
      // Ids come from the small range f1 to f4, so separate operations often meet the same
      // fixture. The angle goes up to two full turns either way, which includes values outside 0
      // to 360.
      return op::SetFixtureBox{room(),
                               "f" + std::to_string(pick(1, 4)),
                               mm(-1'000'000, 1'000'000),
                               mm(-1'000'000, 1'000'000),
                               mm(20, 10'000),
                               mm(20, 10'000),
                               real(-720, 720)};
    case 46:
      return op::SetFixtureHeight{room(), "f" + std::to_string(pick(1, 4)), maybe(mm(10, 6000))};
    case 47:
      return op::SetFixtureElevation{room(), "f" + std::to_string(pick(1, 4)), maybe(mm(0, 6000))};
    case 48:
      return op::SetFixtureKind{room(), "f" + std::to_string(pick(1, 4)), text()};
    case 49:
      return op::SetFixtureName{room(), "f" + std::to_string(pick(1, 4)), maybe(text())};
    // Stands for number 50, the last operation, but any other number outside 0 to 49 also ends up
    // here.
    default:
      return op::DeleteFixture{room(), "f" + std::to_string(pick(1, 4))};
  }
}

}  // namespace planfold::testing
