// The display model of a generated 20-room house, rebuilt on every survey
// view. Goal: under 5 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "core/bench/goal.hpp"
#include "generated_house.hpp"
#include "planfold/display.hpp"

namespace planfold {
namespace {

void BM_DisplayModel(benchmark::State& state) {
  const SurveyModel model = bench::furnished_house();
  if (model.rooms.size() != 2 * bench::rooms_per_storey)
    state.SkipWithError("the furnished house should apply whole");
  for (auto _ : state) benchmark::DoNotOptimize(build_display(model));
}
BENCHMARK(BM_DisplayModel)->Unit(benchmark::kMicrosecond);

const ::bench::Goals goals{
    {.benchmark = "BM_DisplayModel",
     .figure = "survey engine, display model of a 20-room house",
     .limit = 5,
     .unit = " ms"},
};

}  // namespace
}  // namespace planfold
