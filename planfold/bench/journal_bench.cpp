// The journal as every survey command uses it: the stored text read, every
// entry decoded and replayed into a model; the text written back; and the
// step an edit adds, one operation pushed and applied to a replay.
//
// The journals are a survey being drawn and then reworked: 30 rooms with
// walls, openings, emitters and fixtures, then edits cycling over them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "planfold/journal.hpp"

namespace planfold {
namespace {

constexpr int kRooms = 30;

std::string room_id(std::int64_t i) {
  return "room-" + std::to_string(i % kRooms);
}

void draw_room(Journal& journal, std::int64_t& at_ms, int i) {
  const std::string id = room_id(i);
  ++at_ms;
  push_entry(journal, at_ms, op::StartRoom{id, "Room " + std::to_string(i)});
  for (const std::int64_t length : {4000, 3500, 4000, 3500}) {
    push_entry(journal, ++at_ms, op::AddWall{id, length, 90.0, MeasureSource::disto, std::nullopt});
  }
  push_entry(journal, ++at_ms, op::CloseRing{id, CloseMethod::snap});
  push_entry(journal, ++at_ms,
             op::AddOpening{.room_id = id,
                            .wall_idx = 0,
                            .kind = OpeningKind::window,
                            .offset_mm = 800,
                            .width_mm = 1200,
                            .sill_mm = 900,
                            .head_mm = 2100});
  push_entry(journal, ++at_ms,
             op::AddEmitter{.room_id = id,
                            .wall_idx = 0,
                            .offset_mm = 700,
                            .kind = "radiator",
                            .width_mm = 1200,
                            .height_mm = 600,
                            .mount_mm = 150});
  Fixture bed{
      .fixture_id = "f1", .kind = "bed", .x_mm = 500, .y_mm = 500, .width_mm = 1500, .depth_mm = 2000};
  push_entry(journal, ++at_ms, op::AddFixture{id, bed});
}

Op edit(std::int64_t n) {
  const std::string id = room_id(n);
  switch (n % 6) {
    case 0:
      return op::SetWallLength{.room_id = id, .wall_idx = 1, .length_mm = 3400 + n % 200};
    case 1:
      return op::SetOpeningWidth{.room_id = id, .opening_idx = 0, .width_mm = 1000 + n % 400};
    case 2:
      return op::SetName{id, "Room " + std::to_string(n)};
    case 3:
      return op::SetRoomHeat{.room_id = id, .design_temp_c = 18.0 + static_cast<double>(n % 4)};
    case 4:
      return op::SetFixtureBox{id, "f1", 400 + n % 300, 500, 1500, 2000, 90.0};
    default:
      return op::SetUValue{.room_id = id, .target = {}, .u_value = UValue{0.3, std::nullopt}};
  }
}

Journal generated_journal(std::int64_t entries) {
  Journal journal;
  std::int64_t at_ms = 1'700'000'000'000;
  for (int i = 0; i < kRooms && static_cast<std::int64_t>(journal.entries.size()) < entries; ++i)
    draw_room(journal, at_ms, i);
  for (std::int64_t n = 0; static_cast<std::int64_t>(journal.entries.size()) < entries; ++n)
    push_entry(journal, ++at_ms, edit(n));
  journal.entries.resize(static_cast<std::size_t>(entries));
  return journal;
}

void ReadAndReplay(benchmark::State& state) {
  const std::string text = write_journal(generated_journal(state.range(0)));
  for (auto _ : state) {
    auto journal = read_journal(text);
    ReplayResult result = replay_journal(*journal);
    benchmark::DoNotOptimize(result.model.rooms.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(ReadAndReplay)->Arg(1'000)->Arg(2'000)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

void Write(benchmark::State& state) {
  const Journal journal = generated_journal(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(write_journal(journal));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Write)->Arg(2'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// An edit of a 2,000-entry survey once it is read and replayed: one
// operation pushed and applied to the replay, then withdrawn.
void PushAndApplyOne(benchmark::State& state) {
  Journal journal = generated_journal(2'000);
  ReplayResult result = replay_journal(journal);
  const Op op = op::SetName{room_id(3), "Study"};
  for (auto _ : state) {
    push_entry(journal, 1'800'000'000'000, op);
    replay_entry(result, journal.entries.back());
    pop_entry(journal);
  }
  benchmark::DoNotOptimize(result.refused);
}
BENCHMARK(PushAndApplyOne)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace planfold
