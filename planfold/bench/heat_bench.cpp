// The survey view's figures on a generated 20-room, 2-storey house: the
// heat-loss report and the plan checks, each recomputed on every view.
// Goal: under 1 ms each.
#include <benchmark/benchmark.h>

#include "core/bench/goal.hpp"
#include "generated_house.hpp"
#include "planfold/findings.hpp"
#include "planfold/heat.hpp"

namespace planfold {
namespace {

using bench::generated_house;
using bench::rooms_per_storey;

void BM_HeatLossReport(benchmark::State& state) {
  const SurveyModel model = generated_house();
  if (model.rooms.size() != 2 * rooms_per_storey)
    state.SkipWithError("the generated house should apply whole");
  for (auto _ : state) benchmark::DoNotOptimize(heat_loss_report(model));
}
BENCHMARK(BM_HeatLossReport)->Unit(benchmark::kMicrosecond);

void BM_SurveyFindings(benchmark::State& state) {
  const SurveyModel model = generated_house();
  if (model.rooms.size() != 2 * rooms_per_storey)
    state.SkipWithError("the generated house should apply whole");
  for (auto _ : state) benchmark::DoNotOptimize(survey_findings(model));
}
BENCHMARK(BM_SurveyFindings)->Unit(benchmark::kMicrosecond);

const ::bench::Goals goals{
    {.benchmark = "BM_HeatLossReport",
     .figure = "survey engine, heat-loss report of a 20-room house",
     .limit = 1,
     .unit = " ms"},
    {.benchmark = "BM_SurveyFindings",
     .figure = "survey engine, plan checks of a 20-room house",
     .limit = 1,
     .unit = " ms"},
};

}  // namespace
}  // namespace planfold
