// solvaro-invoke --data-dir DIR COMMAND 'ARGS_JSON'
//   runs one command against the application state loaded from DIR and
//   prints its answer as the page would receive it: the JSON text (exit 0)
//   or the rejection text (exit 1).
// solvaro-invoke --data-dir DIR
//   reads request lines {"cmd":…,"args":{…}} from standard input and prints
//   one line per answer, {"ok":…} or {"err":"…"}, keeping state between lines,
//   and each event the commands send as a line {"event":…,"payload":…} when
//   it happens.
//
// Test builds also take, after DIR, --session FILE: the AuthSession JSON in
// FILE becomes the signed-in session and its company's provider the current
// back end, so signed-in commands run without a sign-in; and --picked FILE
// (repeatable): FILE counts as chosen in a file dialog, so the page's
// file-system scope lets it be read. In test builds the
// file named by SOLVARO_TEST_UPDATER replaces the shipped "hoptane" section
// (keys made at test time).
//
// Standard output carries answers only: every line the program itself
// writes there goes to standard error instead.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/allocator.hpp"
#include "core/json/reader.hpp"
#include "hoptane/shipped_section.hpp"
#include "product/product.hpp"
#include "shell/acl/path_scope.hpp"
#include "shell/context.hpp"
#include "shell/plugins/plugin_call.hpp"
#include "solvaro/app/app_state.hpp"
#include "solvaro/app/commands.hpp"
#include "solvaro/app/headless.hpp"
#ifdef SOLVARO_INVOKE_SESSION
#include "solvaro/backend/tenant_providers.hpp"
#endif

namespace {

constexpr std::string_view kUsage =
    "usage: solvaro-invoke --data-dir DIR [COMMAND ARGS_JSON]\n"
    "  without COMMAND, reads lines {\"cmd\":…,\"args\":{…}} from standard input\n";

// Exit code of a start-up failure, as the application's own.
constexpr int kStartupFailed = 101;

#ifdef SOLVARO_INVOKE_SESSION
core::Result<void> install_session(solvaro::AppState& state, const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return core::fail(std::string("cannot read ") + path);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto session = TRY(core::json::from_text<solvaro::auth::AuthSession>(text));
  std::shared_ptr<solvaro::BackendProvider> provider;
  {
    auto registry = TRY(state.registry->read());
    provider = TRY(solvaro::provider_for_tenant(*registry, session.tenant_id));
  }
  std::string tenant_id = session.tenant_id;
  {
    auto slot = state.session->write();
    if (!slot) return std::unexpected(slot.error());
    **slot = std::move(session);
  }
  return solvaro::set_backend(state, std::move(tenant_id), std::move(provider));
}
#endif

// The updater of the program, as the desktop build registers it.
core::Result<std::unique_ptr<solvaro::update::Updates>> program_updates(const std::filesystem::path& data_dir, int argc,
                                                                        char** argv) {
  core::json::Value section = hoptane::shipped_section();
#ifdef SOLVARO_INVOKE_SESSION
  if (const char* path = std::getenv("SOLVARO_TEST_UPDATER"); path != nullptr && *path != '\0') {
    std::ifstream in(path, std::ios::binary);
    if (!in) return core::fail(std::string("cannot read ") + path);
    section = TRY(core::json::parse(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}));
  }
#endif
  hoptane::AppFacts app{std::string(shell::kIdentifier), std::string(shell::kProductName),
                        TRY(core::parse_semver(product::kVersion)), std::vector<std::string>(argv, argv + argc),
                        [data_dir] { return core::Result<std::filesystem::path>(data_dir); }, nullptr};
  auto port = hoptane::system_installer_port(hoptane::default_installer_folder(data_dir));
  return solvaro::update::make_updates(section, std::move(app), std::move(port));
}

}  // namespace

int main(int argc, char** argv) {
  core::keep_freed_memory();
#ifdef SOLVARO_INVOKE_SESSION
  const char* session_file = nullptr;
  std::vector<std::filesystem::path> picked;
  while (argc >= 5 && (std::string_view(argv[3]) == "--session" || std::string_view(argv[3]) == "--picked")) {
    if (std::string_view(argv[3]) == "--session") {
      session_file = argv[4];
    } else {
      picked.emplace_back(argv[4]);
    }
    for (int i = 5; i <= argc; ++i) argv[i - 2] = argv[i];  // argv[argc] is null
    argc -= 2;
  }
#endif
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
#ifdef SOLVARO_INVOKE_SESSION
  if (session_file != nullptr) {
    if (auto installed = install_session(*state, session_file); !installed) {
      std::cerr << installed.error().message << '\n';
      return 2;
    }
  }
#endif
  auto updates = program_updates(argv[2], argc, argv);
  if (!updates) {
    std::cerr << updates.error().message << '\n';
    return kStartupFailed;
  }
  // The page's file-system scope, as the desktop program sets it up.
  const std::filesystem::path data_dir = argv[2];
  auto files = shell::acl::PathGuard::create({.app_config = data_dir / "config",
                                              .app_data = data_dir,
                                              .app_local_data = data_dir,
                                              .app_cache = data_dir / "cache",
                                              .app_log = shell::log_dir(data_dir),
                                              .web_view_data = shell::web_view_data_dir(data_dir)});
  if (!files) {
    std::cerr << files.error().message << '\n';
    return kStartupFailed;
  }
#ifdef SOLVARO_INVOKE_SESSION
  for (const auto& path : picked) {
    if (auto allowed = files->allow_picked(path); !allowed) {
      std::cerr << allowed.error().message << '\n';
      return 2;
    }
  }
#endif
  auto may_read = [&files](const std::filesystem::path& path) {
    auto scopes = shell::plugins::call_scopes("fs", "read_file");
    return scopes && files->check(path.string(), shell::acl::Access::Read, *scopes).has_value();
  };
  solvaro::app::HeadlessHandle handle(argv[2], std::move(*updates), may_read);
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
      handle.print_events_to(answers);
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
