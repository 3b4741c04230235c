// The shell as the program builds it, on the benchmark page: prints "painted"
// when the page reports its first frame, and with --roundtrip the figures of
// 1,000 sequential calls ("report {"p50_ms":…,"p99_ms":…}"). The page's own
// clock is coarsened to whole milliseconds, so the round trip is timed here:
// the page sends each call as soon as the previous one resolved, so the gap
// between two arrivals is one full trip native → page → native.
// With --asset BYTES the page fetches a file of that size through the asset
// protocol while a 1 ms main-loop timer ticks here: "report {"bytes":…,
// "ms":…,"longest_stall_ms":…}", the longest gap between two ticks.
// Usage: shell_bench_app --data-dir DIR [--roundtrip | --asset BYTES]
#include <fmt/format.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "packed/shell_bench_page.hpp"
#include "shell/app_shell.hpp"
#include "shell/context.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The asset mode's page reads the file with fetch, which the program's own
// policy keeps to the app's origin.
constexpr std::string_view kAssetModePolicy =
    "default-src 'self' asset:; script-src 'self' 'unsafe-inline'; connect-src 'self' asset:";

// The main loop's ticks while an asset is served.
struct StallMeter {
  bool measuring = false;
  Clock::time_point started, last_tick;
  double longest_ms = 0;

  void tick() {
    const auto now = Clock::now();
    if (measuring) longest_ms = std::max(longest_ms, std::chrono::duration<double, std::milli>(now - last_tick).count());
    last_tick = now;
  }
};

struct BenchCommands : shell::CommandHandler {
  bool roundtrip = false;
  std::string asset_path;  // the asset mode's file
  StallMeter stalls;
  std::vector<std::chrono::steady_clock::time_point> arrivals;

  void invoke(std::string_view command, std::string args, shell::Reply reply) override {
    if (command == "asset_start") {
      stalls.measuring = true;
      stalls.started = stalls.last_tick = Clock::now();
      return reply(fmt::format("\"{}\"", asset_path));
    }
    if (command == "asset_done") {
      stalls.tick();
      stalls.measuring = false;
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - stalls.started).count();
      std::printf("report %s\n", fmt::format(R"({{"received":{},"bytes":{},"ms":{:.1f},"longest_stall_ms":{:.1f}}})", args,
                                             std::filesystem::file_size(asset_path), ms, stalls.longest_ms)
                                     .c_str());
      std::fflush(stdout);
      return reply(std::string("null"));
    }
    if (command == "echo") {
      arrivals.push_back(std::chrono::steady_clock::now());
      return reply(std::move(args));
    }
    if (command == "painted") {
      std::printf("painted\n");
      std::fflush(stdout);
      return reply(std::string("null"));
    }
    if (command == "report") {
      std::vector<double> gaps;
      for (size_t i = 1; i < arrivals.size(); ++i) {
        gaps.push_back(std::chrono::duration<double, std::milli>(arrivals[i] - arrivals[i - 1]).count());
      }
      std::ranges::sort(gaps);
      auto at = [&](double q) {
        return gaps.empty() ? 0.0 : gaps[static_cast<size_t>(q * (gaps.size() - 1))];
      };
      std::printf("report %s\n",
                  fmt::format(R"({{"p50_ms":{:.4f},"p99_ms":{:.4f}}})", at(0.50), at(0.99)).c_str());
      std::fflush(stdout);
      return reply(std::string("null"));
    }
    if (command == "mode") {
      return reply(std::string(!asset_path.empty() ? "\"asset\"" : roundtrip ? "\"roundtrip\"" : "\"start\""));
    }
    reply(std::unexpected("Command not found"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  auto dir = std::ranges::find(args, "--data-dir");
  if (dir == args.end() || dir + 1 == args.end()) return 2;
  BenchCommands commands;
  commands.roundtrip = std::ranges::find(args, "--roundtrip") != args.end();
  if (auto asset = std::ranges::find(args, "--asset"); asset != args.end() && asset + 1 != args.end()) {
    const auto file = std::filesystem::path(*(dir + 1)) / "media" / "bench-asset.bin";
    std::filesystem::create_directories(file.parent_path());
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return 2;
    const std::string block(1 << 20, 'a');
    for (std::uint64_t left = std::stoull(*(asset + 1)); left > 0;) {
      const std::size_t n = std::min<std::uint64_t>(left, block.size());
      std::fwrite(block.data(), 1, n, out);
      left -= n;
    }
    std::fclose(out);
    commands.asset_path = std::filesystem::canonical(file).string();
    g_timeout_add(1, [](gpointer meter) -> gboolean {
      static_cast<StallMeter*>(meter)->tick();
      return G_SOURCE_CONTINUE;
    }, &commands.stalls);
  }
  auto shell = shell::Shell::create({.ui = &packed::shell_bench_page(),
                                     .content_security_policy = commands.asset_path.empty()
                                                                    ? shell::kContentSecurityPolicy
                                                                    : kAssetModePolicy,
                                     .app_data_dir = *(dir + 1),
                                     .args = args,
                                     .commands = &commands});
  if (!shell) return 101;
  return (*shell)->run(nullptr).value_or(101);
}
