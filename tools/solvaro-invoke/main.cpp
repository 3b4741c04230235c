// solvaro-invoke --data-dir DIR COMMAND 'ARGS_JSON'
//   runs one command against the application state loaded from DIR and
//   prints its answer as the page would receive it: the JSON text (exit 0)
//   or the rejection text (exit 1).
// solvaro-invoke --data-dir DIR
//   reads request lines {"cmd":…,"args":{…}} from standard input and prints
//   one line per answer, {"ok":…} or {"err":"…"}, keeping state between lines.
//
// Standard output carries answers only: every line the program itself
// writes there goes to standard error instead.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "core/base/allocator.hpp"
#include "solvaro/app/app_state.hpp"
#include "solvaro/app/commands.hpp"
#include "solvaro/app/headless.hpp"

namespace {

constexpr std::string_view kUsage =
    "usage: solvaro-invoke --data-dir DIR [COMMAND ARGS_JSON]\n"
    "  without COMMAND, reads lines {\"cmd\":…,\"args\":{…}} from standard input\n";

// Exit code of a start-up failure, as the application's own.
constexpr int kStartupFailed = 101;

}  // namespace

int main(int argc, char** argv) {
  core::keep_freed_memory();
  if (!(argc == 3 || argc == 5) || std::string_view(argv[1]) != "--data-dir") {
    std::cerr << kUsage;
    return 2;
  }
  // Answers go to the original standard output; the program's own lines to standard error.
  std::fflush(stdout);
  const int answers_fd = ::dup(STDOUT_FILENO);
  FILE* answers = answers_fd >= 0 ? ::fdopen(answers_fd, "w") : nullptr;
  if (answers == nullptr || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    std::cerr << "solvaro-invoke: cannot set up standard output\n";
    return 2;
  }

  auto state = solvaro::load_app_state(argv[2], solvaro::now_utc(), std::cerr);
  if (!state) {
    std::cerr << state.error().message << '\n';
    return kStartupFailed;
  }
  solvaro::app::HeadlessHandle handle;
  int status = 0;
  {
    solvaro::app::Dispatcher dispatcher(solvaro::app::command_table(), &*state, handle);
    if (argc == 5) {
      auto outcome = solvaro::app::invoke_and_wait(dispatcher, argv[3], argv[4]);
      const std::string& text = outcome ? *outcome : outcome.error();
      std::fwrite(text.data(), 1, text.size(), answers);
      std::fputc('\n', answers);
      status = outcome ? 0 : 1;
    } else {
      for (std::string line; std::getline(std::cin, line);) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string answer = solvaro::app::answer_request_line(dispatcher, line);
        answer += '\n';
        std::fwrite(answer.data(), 1, answer.size(), answers);
        std::fflush(answers);
      }
    }
  }
  std::fclose(answers);
  return status;
}
