// The shell as the program builds it, on the benchmark page: prints "painted"
// when the page reports its first frame, and with --roundtrip the figures of
// 1,000 sequential calls ("report {"p50_ms":…,"p99_ms":…}"). The page's own
// clock is coarsened to whole milliseconds, so the round trip is timed here:
// the page sends each call as soon as the previous one resolved, so the gap
// between two arrivals is one full trip native → page → native.
// Usage: shell_bench_app --data-dir DIR [--roundtrip]
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "packed/shell_bench_page.hpp"
#include "shell/app_shell.hpp"
#include "shell/context.hpp"

namespace {

struct BenchCommands : shell::CommandHandler {
  bool roundtrip = false;
  std::vector<std::chrono::steady_clock::time_point> arrivals;

  void invoke(std::string_view command, std::string args, shell::Reply reply) override {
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
    if (command == "mode") return reply(std::string(roundtrip ? "\"roundtrip\"" : "\"start\""));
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
  auto shell = shell::Shell::create({.ui = &packed::shell_bench_page(),
                                     .content_security_policy = shell::kContentSecurityPolicy,
                                     .app_data_dir = *(dir + 1),
                                     .args = args,
                                     .commands = &commands});
  if (!shell) return 101;
  return (*shell)->run(nullptr).value_or(101);
}
