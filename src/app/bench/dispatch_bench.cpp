// What the dispatcher itself costs per call, seen the way the headless
// runner calls it (invoke and wait for the answer): an inline command
// answered on the calling thread, and a task command that travels to a
// worker and back. Goals: under 20 µs and under 100 µs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <sstream>

#include "core/bench/goal.hpp"
#include "solvaro/app/commands.hpp"
#include "solvaro/app/headless.hpp"

namespace {

using solvaro::command::Command;
using solvaro::command::Mode;
using solvaro::command::run;

struct Count {
  std::uint32_t n = 0;
};
constexpr auto json_record(const Count*) {
  return core::json::record<Count>("Count", SOLVARO_ARG(Count, n));
}
std::uint32_t next(const Count& count) {
  return count.n + 1;
}

// One argument read each, so the cost of reading arguments is counted too.
constexpr std::array kTrivial{
    Command{"trivial_inline", Mode::inline_call, &run<next>},
    Command{"trivial_task", Mode::task, &run<next>},
};

class Runner {
 public:
  Runner()
      : dir_(std::filesystem::temp_directory_path() / ("dispatch_bench_" + std::to_string(::getpid()))),
        state_(load()),
        dispatcher_(kTrivial, &state_, handle_) {}
  ~Runner() { std::filesystem::remove_all(dir_); }

  solvaro::app::Dispatcher& dispatcher() { return dispatcher_; }

 private:
  solvaro::AppState load() {
    std::ostringstream log;
    return *solvaro::load_app_state(dir_, solvaro::now_utc(), log);
  }

  std::filesystem::path dir_;
  solvaro::AppState state_;
  solvaro::app::HeadlessHandle handle_;
  solvaro::app::Dispatcher dispatcher_;
};

void run(benchmark::State& bench, std::string_view name) {
  Runner runner;
  for (auto _ : bench) {
    auto answer = solvaro::app::invoke_and_wait(runner.dispatcher(), name, R"({"n":41})");
    benchmark::DoNotOptimize(answer);
  }
}

void BM_DispatchInline(benchmark::State& bench) {
  run(bench, "trivial_inline");
}
void BM_DispatchTask(benchmark::State& bench) {
  run(bench, "trivial_task");
}
BENCHMARK(BM_DispatchInline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DispatchTask)->Unit(benchmark::kMicrosecond);

const ::bench::Goals goals{
    {.benchmark = "BM_DispatchInline", .figure = "dispatcher, an inline command", .limit = 20, .unit = " us"},
    {.benchmark = "BM_DispatchTask",
     .figure = "dispatcher, a task command to a worker and back",
     .limit = 100,
     .unit = " us"},
};

}  // namespace
