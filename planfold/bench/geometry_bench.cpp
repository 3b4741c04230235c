// The plan checks compare every pair of rooms on a storey, so room_overlap
// and the triangulation under it run quadratically often per survey view.
#include <benchmark/benchmark.h>

#include <cmath>

#include "planfold/geometry.hpp"
#include "planfold/triangulate.hpp"

namespace planfold {
namespace {

// A star-shaped room with `points` corners: concave, so ear clipping works for it.
Ring star(std::size_t points, double cx) {
  Ring ring;
  for (std::size_t i = 0; i < points; ++i) {
    const double angle = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(points);
    const double radius = i % 2 == 0 ? 4.0 : 3.0;
    ring.push_back({cx + radius * std::cos(angle), radius * std::sin(angle)});
  }
  return ring;
}

void BM_Triangulate(benchmark::State& state) {
  const Ring ring = star(static_cast<std::size_t>(state.range(0)), 0);
  for (auto _ : state) benchmark::DoNotOptimize(triangulate(ring));
}
BENCHMARK(BM_Triangulate)->Arg(8)->Arg(32);

void BM_RoomOverlap(benchmark::State& state) {
  const Ring a = star(static_cast<std::size_t>(state.range(0)), 0);
  const Ring b = star(static_cast<std::size_t>(state.range(0)), 5);
  for (auto _ : state) benchmark::DoNotOptimize(room_overlap(a, b));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoomOverlap)->Arg(8)->Arg(32);

}  // namespace
}  // namespace planfold
