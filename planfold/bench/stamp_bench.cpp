// Stamping a house: making the template's operations, and making and
// applying them to an empty survey as the stamp command does.
#include <benchmark/benchmark.h>

#include "planfold/apply.hpp"
#include "planfold/stamp.hpp"

namespace planfold {
namespace {

void BM_StampHouseOps(benchmark::State& state) {
  const HouseArchetype house = *find_house_archetype(state.range(0) == 0 ? "semi_left" : "flat");
  for (auto _ : state) benchmark::DoNotOptimize(stamp_house(house, true));
}
BENCHMARK(BM_StampHouseOps)->Arg(0)->Arg(1)->ArgName("flat");

void BM_StampHouseApplied(benchmark::State& state) {
  const HouseArchetype house = *find_house_archetype(state.range(0) == 0 ? "semi_left" : "flat");
  for (auto _ : state) {
    SurveyModel model;
    for (const Op& op : stamp_house(house, true)) {
      if (!apply_op(model, op)) state.SkipWithError("a stamped operation was refused");
    }
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_StampHouseApplied)->Arg(0)->Arg(1)->ArgName("flat");

}  // namespace
}  // namespace planfold
