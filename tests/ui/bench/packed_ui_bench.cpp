// The interface as packed into the program: its size compressed and raw, and
// the cost of unpacking every file once (the shell unpacks per request).
#include <benchmark/benchmark.h>

#include "packed/solvaro_ui.hpp"
#include "shell/brotli.hpp"

namespace {

void BM_UnpackWholeInterface(benchmark::State& state) {
  const shell::EmbeddedAssets& ui = packed::solvaro_ui();
  double compressed = 0;
  double raw = 0;
  for (const auto& file : ui.files) {
    compressed += static_cast<double>(file.brotli.size());
    auto bytes = shell::brotli_decompress(file.brotli);
    if (!bytes) {
      state.SkipWithError("a packed file does not unpack");
      return;
    }
    raw += static_cast<double>(bytes->size());
  }
  for (auto _ : state) {
    for (const auto& file : ui.files) benchmark::DoNotOptimize(shell::brotli_decompress(file.brotli));
  }
  state.counters["files"] = static_cast<double>(ui.files.size());
  state.counters["compressed_bytes"] = compressed;
  state.counters["raw_bytes"] = raw;
  state.counters["ratio_pct"] = raw > 0 ? 100.0 * compressed / raw : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * raw));
}
BENCHMARK(BM_UnpackWholeInterface)->Unit(benchmark::kMillisecond);

}  // namespace
