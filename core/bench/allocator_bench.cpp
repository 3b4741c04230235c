// How much freed memory the program keeps once its workers go idle: eight
// threads, as the command pool runs them, each allocate and free 32 MiB in
// blocks of 256 KiB to 4 MiB (the buffers of a long journal or a listing),
// then stay alive doing nothing. Reported as counters: the heap's free bytes
// (what malloc keeps for reuse) and the resident growth of the process.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <barrier>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWorkers = 8;
constexpr std::size_t kFreedPerWorker = std::size_t{32} << 20;

std::int64_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4096;
}

// One worker's command: blocks of growing size, each written so its pages
// are really made, all freed at the end.
void command() {
  std::vector<char*> blocks;
  std::size_t size = std::size_t{256} << 10, total = 0;
  while (total < kFreedPerWorker) {
    const std::size_t take = std::min(size, kFreedPerWorker - total);
    char* block = static_cast<char*>(std::malloc(take));
    std::memset(block, 1, take);
    blocks.push_back(block);
    total += take;
    if (size < (std::size_t{4} << 20)) size *= 2;
  }
  for (char* block : blocks) std::free(block);
}

void KeptAfterIdle(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::int64_t resident_before = resident_bytes();
    const std::size_t free_before = ::mallinfo2().fordblks;
    state.ResumeTiming();
    std::barrier done(kWorkers + 1), leave(kWorkers + 1);
    std::vector<std::jthread> workers;
    for (int i = 0; i < kWorkers; ++i) {
      workers.emplace_back([&] {
        command();
        done.arrive_and_wait();
        leave.arrive_and_wait();  // idle, alive, until measured
      });
    }
    done.arrive_and_wait();
    state.PauseTiming();
    state.counters["kept_MiB"] = static_cast<double>(::mallinfo2().fordblks - free_before) / (1 << 20);
    state.counters["resident_growth_MiB"] = static_cast<double>(resident_bytes() - resident_before) / (1 << 20);
    state.ResumeTiming();
    leave.arrive_and_wait();
  }
}
BENCHMARK(KeptAfterIdle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
