// The display model of a generated 20-room house, rebuilt on every survey
// view. Goal: under 5 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "generated_house.hpp"
#include "planfold/display.hpp"
#include "planfold/fixture_aids.hpp"

namespace planfold {
namespace {

// The shared house with what the editor draws besides walls and windows: a
// door, a radiator, a chimney breast, a run of kitchen units and a sofa.
SurveyModel furnished_house() {
  SurveyModel model = bench::generated_house();
  for (std::size_t r = 0; r < model.rooms.size(); ++r) {
    const Room& room = model.rooms[r];
    const std::string id = room.id;
    std::vector<Op> ops;
    ops.push_back(op::AddOpening{id, 1, OpeningKind::door, 300, 800, 0, 2000, "single", std::nullopt});
    ops.push_back(op::AddEmitter{id, 3, 400, "radiator", 1000, 600, 150, std::nullopt});
    ops.push_back(op::AddWallFeature{id, 3, WallFeatureKind::chimney_breast, 1800, 1200, 350, std::nullopt});
    if (auto run = add_fixture_run_op(room, {1, 2400, 600, "baseunit", true, "unit"})) ops.push_back(*run);
    ops.push_back(add_fixture_op(room, "sofa", "sofa", 2.0, 2.5));
    for (const Op& op : ops) {
      if (!apply_op(model, op)) return {};
    }
  }
  return model;
}

void BM_DisplayModel(benchmark::State& state) {
  const SurveyModel model = furnished_house();
  if (model.rooms.size() != 2 * bench::rooms_per_storey)
    state.SkipWithError("the furnished house should apply whole");
  for (auto _ : state) benchmark::DoNotOptimize(build_display(model));
}
BENCHMARK(BM_DisplayModel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace planfold
