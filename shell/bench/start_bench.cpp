// Start-up of the shell against a minimal WebKitGTK window on the same page,
// measured in the same run: time from process start to the page's first
// paint, and resident memory (the program and its web processes) once idle.
// Also the command round trip over 1,000 calls. Needs a display: without
// one, a private Xvfb is started.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. Child passes it on, so a DISPLAY set by
// ensure_display reaches the spawned windows.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Idle time before the memory is read, so start-up work has settled.
constexpr auto kSettle = std::chrono::seconds(2);

void ensure_display() {
  static bool done = false;
  if (done || std::getenv("DISPLAY")) return;
  done = true;
  for (int n = 90; n < 120; ++n) {
    // An existing socket file marks the display number as taken.
    if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
    std::string display = ":" + std::to_string(n);
    pid_t pid = fork();
    if (pid == 0) {
      execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", nullptr);
      // _exit skips the exit handlers and buffers copied from the parent, which must not run a
      // second time here.
      _exit(127);
    }
    // Waits up to 50 × 100 ms = 5 s for the server's socket, since a window started earlier could
    // not connect.
    for (int i = 0; i < 50 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    setenv("DISPLAY", display.c_str(), 1);
    // Static, because a handler for atexit can capture nothing.
    static pid_t xvfb = pid;
    std::atexit([] { kill(xvfb, SIGTERM); });
    return;
  }
}

// Owns a spawned process and the read end of its standard output; leaving the scope ends both.
struct Child {
  pid_t pid = -1;
  int out = -1;
  std::string buffered;

  explicit Child(const std::vector<std::string>& argv) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> raw;
    for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, read reports the end of output once the child is gone,
    // instead of wait_line sitting out its deadline.
    close(fds[1]);
    out = fds[0];
  }

  ~Child() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      // Reaps the child and waits until it has really ended, so its process does not overlap the
      // next sample.
      waitpid(pid, nullptr, 0);
    }
    if (out >= 0) close(out);
  }

  // The next line starting with `prefix`, or "" after 60 s.
  std::string wait_line(std::string_view prefix) {
    auto deadline = Clock::now() + std::chrono::seconds(60);
    for (;;) {
      // Lines without the prefix are dropped for good. Whatever follows the returned line stays in
      // `buffered` for the next call, and a line split over two reads is joined there.
      for (auto nl = buffered.find('\n'); nl != std::string::npos; nl = buffered.find('\n')) {
        std::string line = buffered.substr(0, nl);
        buffered.erase(0, nl + 1);
        if (line.starts_with(prefix)) return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd p{out, POLLIN, 0};
      // Only the time left is waited for, so the 60 s cover the whole call and not each read.
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return "";
      char chunk[4096];
      auto n = read(out, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffered.append(chunk, static_cast<size_t>(n));
    }
  }
};

// Resident kilobytes of `root` and every process below it.
long tree_rss_kb(pid_t root) {
  // First records every process's parent, then climbs from each process towards `root`.
  std::map<pid_t, pid_t> parent;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    auto name = entry.path().filename().string();
    if (!std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name in parentheses may itself hold spaces or ")", so the last one counts: "42 (a) b) S
    // 7" leaves "S 7". A process that vanished meanwhile gives no text and is skipped.
    auto close_paren = text.rfind(')');
    if (close_paren == std::string::npos) continue;
    std::istringstream rest(text.substr(close_paren + 2));
    char state;
    pid_t ppid;
    rest >> state >> ppid;
    parent[std::stoi(name)] = ppid;
  }
  long total = 0;
  for (const auto& [pid, _] : parent) {
    bool below = false;
    // With root 100, process 130 whose parent is 120, itself a child of 100, climbs 130, 120, 100
    // and counts. The root counts too; an unknown parent gives 0 and ends the climb.
    for (pid_t p = pid; p > 1 && !below; p = parent.count(p) ? parent[p] : 0) below = p == root;
    if (!below) continue;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      // atol skips the blanks and stops before "kB". Pages shared between processes are counted
      // once for each of them.
      if (line.starts_with("VmRSS:")) total += std::atol(line.c_str() + 6);
    }
  }
  return total;
}

// Both values are -1 when the window never painted.
struct Sample {
  double paint_ms;
  long rss_kb;
};

Sample start(const std::vector<std::string>& argv) {
  // Taken before the spawn, so process creation is part of the figure. The child stays alive until
  // the memory has been read.
  auto began = Clock::now();
  Child child(argv);
  if (child.wait_line("painted").empty()) return {-1, -1};
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
  std::this_thread::sleep_for(kSettle);
  return {ms, tree_rss_kb(child.pid)};
}

std::string data_dir() {
  static std::string dir = [] {
    std::string pattern = (fs::temp_directory_path() / "shell-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place. The folder is made once and shared by all runs of this
    // process.
    return std::string(mkdtemp(pattern.data()));
  }();
  return dir;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // For an even count this is the upper middle: 1, 2, 3, 4 gives 3.
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartToFirstPaintAndIdleMemory(benchmark::State& state) {
  ensure_display();
  std::vector<double> shell_ms, minimal_ms, shell_kb, minimal_kb;
  for (auto _ : state) {
    // Alternate, so neither side always meets warm caches.
    auto s = start({SHELL_BENCH_APP, "--data-dir", data_dir()});
    auto m = start({SHELL_MINIMAL_WINDOW});
    if (s.paint_ms < 0 || m.paint_ms < 0) {
      state.SkipWithError("a window never painted");
      return;
    }
    shell_ms.push_back(s.paint_ms);
    minimal_ms.push_back(m.paint_ms);
    shell_kb.push_back(static_cast<double>(s.rss_kb));
    minimal_kb.push_back(static_cast<double>(m.rss_kb));
    // Manual time keeps the settling pause and the minimal window out of the reported time.
    state.SetIterationTime(s.paint_ms / 1000);
  }
  state.counters["shell_paint_ms"] = median(shell_ms);
  state.counters["minimal_paint_ms"] = median(minimal_ms);
  state.counters["paint_ratio"] = median(shell_ms) / median(minimal_ms);
  state.counters["shell_rss_MiB"] = median(shell_kb) / 1024;
  state.counters["minimal_rss_MiB"] = median(minimal_kb) / 1024;
  state.counters["rss_ratio"] = median(shell_kb) / median(minimal_kb);
}
BENCHMARK(BM_StartToFirstPaintAndIdleMemory)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_InvokeRoundTrip1000(benchmark::State& state) {
  ensure_display();
  for (auto _ : state) {
    Child child({SHELL_BENCH_APP, "--data-dir", data_dir(), "--roundtrip"});
    auto line = child.wait_line("report ");
    auto field = [&](std::string_view key) {
      auto at = line.find(key);
      // The extra 1 skips the colon: in {"p50_ms":0.4210,"p99_ms":…} atof starts at 0.4210 and
      // stops at the comma.
      return at == std::string::npos ? 0.0 : std::atof(line.c_str() + at + key.size() + 1);
    };
    if (line.empty()) {
      state.SkipWithError("no round-trip report");
      return;
    }
    state.counters["p50_ms"] = field("\"p50_ms\"");
    state.counters["p99_ms"] = field("\"p99_ms\"");
    // A nominal second; the results are the counters.
    state.SetIterationTime(1);
  }
}
BENCHMARK(BM_InvokeRoundTrip1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 200 MB file through the asset protocol: its throughput, and the longest
// the shell's main loop went without running a 1 ms timer meanwhile.
void BM_LargeAssetWhileTheMainLoopTicks(benchmark::State& state) {
  ensure_display();
  constexpr std::uint64_t kBytes = 200'000'000;
  std::vector<double> mb_per_s, stalls;
  for (auto _ : state) {
    Child child({SHELL_BENCH_APP, "--data-dir", data_dir(), "--asset", std::to_string(kBytes)});
    auto line = child.wait_line("report ");
    auto field = [&](std::string_view key) {
      auto at = line.find(key);
      // -1 for a missing field, so an absent "received" cannot pass for a size.
      return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + key.size() + 1);
    };
    if (line.empty() || field("\"received\"") != static_cast<double>(kBytes)) {
      state.SkipWithError(("the file did not arrive whole: " + line).c_str());
      return;
    }
    // The quotes in the key keep it from matching inside "longest_stall_ms". The app starts this
    // clock when the page asks for the file, so launching and writing the file are left out.
    const double ms = field("\"ms\"");
    // Decimal megabytes: 200 MB in 500 ms gives 400.
    mb_per_s.push_back(static_cast<double>(kBytes) / 1e6 / (ms / 1000));
    stalls.push_back(field("\"longest_stall_ms\""));
    state.SetIterationTime(ms / 1000);
  }
  state.counters["MB_per_s"] = median(mb_per_s);
  state.counters["longest_stall_ms"] = median(stalls);
}
BENCHMARK(BM_LargeAssetWhileTheMainLoopTicks)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
