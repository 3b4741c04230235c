// A test program that opens the real main window on the packed test page with
// a tiny command table, for the WebKitWebDriver tests:
//   echo              resolves with its arguments
//   echo_body {…} + raw bytes  resolves with {args, size, fnv}: the arguments, the bytes' count and FNV-1a hash
//   bytes {n, ms?}    answers in bytes: n bytes, byte i being (i * 31 + (i >> 8)) & 255,
//                     after `ms` milliseconds from another thread when given
//   fail              rejects with "boom"
//   emit_from_worker  emits "probe:tick" with its arguments from another thread
//   slow {ms, …}      resolves with its arguments after `ms` milliseconds
//   plugin:probe|ping resolves with "pong"
//   plugin:kept|keep {value}      keeps the value in the view's resource table, resolves with its id
//   plugin:kept|take {rid}        resolves with the kept value
//   plugin:kept|count {onEvent, n} sends {"i": 1} … {"i": n} to the channel, then resolves with null
//   externals         resolves with every address the main view was kept from opening
// Usage: shell_window_probe --data-dir DIR [--automation] [--hidden] [--quit]
// With --quit it ends right after the setup step, exit code 0.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "core/base/log.hpp"
#include "core/json/command_args.hpp"
#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "packed/shell_test_page.hpp"
#include "shell/acl/path_scope.hpp"
#include "shell/app_shell.hpp"
#include "shell/plugins/fs.hpp"
#include "shell/plugins/os.hpp"
#include "shell/startup.hpp"

namespace {

// Loopback frames are allowed so the tests can embed a foreign origin.
constexpr std::string_view kProbePolicy =
    "default-src 'self' asset:; script-src 'self' 'unsafe-inline'; img-src 'self' asset:; "
    "connect-src 'self' asset:; frame-src 'self' http://127.0.0.1:*";

struct ProbeCommands : shell::CommandHandler {
  shell::EventSink* events = nullptr;
  std::mutex mutex;
  std::vector<std::thread> workers;
  std::vector<std::string> externals;  // main thread only

  void invoke(std::string_view command, std::string args, shell::Reply reply) override {
    if (command == "echo") return reply(std::move(args));
    if (command == "fail") return reply(std::unexpected("boom"));
    if (command == "externals") {
      // Page calls arrive on the main thread, like the navigation handler.
      std::string list = "[";
      for (const auto& uri : externals) list += (list.size() > 1 ? ",\"" : "\"") + uri + "\"";
      return reply(list + "]");
    }
    if (command == "emit_from_worker") {
      std::lock_guard lock(mutex);
      workers.emplace_back([this, args = std::move(args), reply = std::move(reply)] {
        events->emit("probe:tick", args);
        reply(std::string("null"));
      });
      return;
    }
    if (command == "slow") {
      auto parsed = core::json::parse_payload(args);
      const core::json::Value* ms = parsed ? parsed->find("ms") : nullptr;
      if (ms == nullptr || !ms->is_number()) return reply(std::unexpected("slow needs ms"));
      std::lock_guard lock(mutex);
      workers.emplace_back([delay = std::chrono::duration<double, std::milli>(ms->to_f64()),
                            args = std::move(args), reply = std::move(reply)] {
        std::this_thread::sleep_for(delay);
        reply(args);
      });
      return;
    }
    reply(std::unexpected(fmt::format("Command {} not found", command)));
  }

  void invoke_with_body(std::string_view command, std::string args, std::string body,
                        shell::Reply reply) override {
    if (command != "echo_body")
      return CommandHandler::invoke_with_body(command, std::move(args), std::move(body), std::move(reply));
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : body) hash = (hash ^ c) * 16777619u;
    reply(fmt::format(R"({{"args":{},"size":{},"fnv":{}}})", args, body.size(), hash));
  }

  void invoke_for_bytes(std::string_view command, std::string args, shell::Reply reply) override {
    auto parsed = core::json::parse_payload(args);
    const core::json::Value* n = parsed && command == "bytes" ? parsed->find("n") : nullptr;
    if (n == nullptr || !n->is_number())
      return CommandHandler::invoke_for_bytes(command, std::move(args), std::move(reply));
    std::string bytes(static_cast<std::size_t>(n->to_f64()), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31 + (i >> 8)) & 255);
    const core::json::Value* ms = parsed->find("ms");
    if (ms == nullptr || !ms->is_number()) return reply(std::move(bytes));
    std::lock_guard lock(mutex);
    workers.emplace_back([delay = std::chrono::duration<double, std::milli>(ms->to_f64()), bytes = std::move(bytes),
                          reply = std::move(reply)]() mutable {
      std::this_thread::sleep_for(delay);
      reply(std::move(bytes));
    });
  }

  ~ProbeCommands() override {
    for (auto& w : workers) w.join();
  }
};

struct PingPlugin : shell::CommandHandler {
  void invoke(std::string_view command, std::string, shell::Reply reply) override {
    if (command == "ping") return reply(std::string("\"pong\""));
    reply(std::unexpected(fmt::format("Command {} not found", command)));
  }
};

struct KeptPlugin : shell::WebViewPlugin {
  void invoke(const shell::CallerView& view, std::string_view command, std::string args,
              shell::Reply reply) override {
    auto parsed = core::json::parse_payload(args);
    if (!parsed) return reply(std::unexpected(parsed.error().message));
    const core::json::Payload payload(std::move(*parsed));
    if (command == "keep") {
      const core::json::Value* value = std::get<core::json::Value>(payload).find("value");
      if (value == nullptr) return reply(std::unexpected("keep needs value"));
      return reply(std::to_string(view.resources->add(std::make_shared<core::json::Value>(*value))));
    }
    if (command == "take") {
      auto rid = core::json::arg<std::uint32_t>(command, "rid", payload);
      if (!rid) return reply(std::unexpected(rid.error().message));
      auto kept = view.resources->get<core::json::Value>(*rid);
      if (!kept) return reply(std::unexpected(kept.error().message));
      return reply(core::json::to_text(**kept));
    }
    if (command == "count") {
      auto channel = core::json::arg<shell::ChannelRef>(command, "onEvent", payload);
      auto n = core::json::arg<int>(command, "n", payload);
      if (!channel || !n) return reply(std::unexpected("count needs onEvent and n"));
      const shell::Channel to_page(*channel, view.channels);
      for (int i = 1; i <= *n; ++i) to_page.send(fmt::format(R"({{"i":{}}})", i));
      return reply(std::string("null"));
    }
    reply(std::unexpected(fmt::format("Command {} not found", command)));
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  std::filesystem::path data_dir;
  for (size_t i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == "--data-dir") data_dir = args[i + 1];
  }
  if (data_dir.empty()) {
    std::fprintf(stderr, "usage: shell_window_probe --data-dir DIR [--automation] [--hidden]\n");
    return 2;
  }

  // The log goes where the program's goes, for the tests to read.
  if (auto logging = core::init_logging({.folder = data_dir / "logs", .to_stdout = false}); !logging) {
    std::fprintf(stderr, "%s\n", logging.error().message.c_str());
    return 101;
  }
  ProbeCommands commands;
  PingPlugin ping;
  KeptPlugin kept;
  auto shell = shell::Shell::create({.ui = &packed::shell_test_page(),
                                     .content_security_policy = kProbePolicy,
                                     .app_data_dir = data_dir,
                                     .args = args,
                                     .commands = &commands});
  if (!shell) {
    std::fprintf(stderr, "%s\n", shell.error().message.c_str());
    return 101;
  }
  commands.events = shell->get();
  (*shell)->bridge().add_plugin("probe", ping);
  (*shell)->bridge().add_plugin("kept", kept);
  // Two real page plugins, over the data folder as the app folders.
  auto guard = shell::acl::PathGuard::create(
      {data_dir, data_dir, data_dir, data_dir, data_dir / "logs", data_dir / "webview"});
  if (!guard) {
    std::fprintf(stderr, "%s\n", guard.error().message.c_str());
    return 101;
  }
  shell::plugins::OsPlugin os;
  shell::plugins::FsPlugin files(*guard);
  (*shell)->bridge().add_plugin("os", os);
  (*shell)->bridge().add_plugin("fs", files);
  (*shell)->on_external_navigation([&](std::string uri) { commands.externals.push_back(uri); });

  auto code = (*shell)->run([&](shell::Shell& s) -> core::Result<void> {
    s.hide_on_close();
    if (shell::start_hidden(args, data_dir, std::chrono::system_clock::now())) s.hide_main_window();
    std::printf("probe: window %s\n", s.main_window_visible() ? "shown" : "hidden");
    std::fflush(stdout);
    if (std::ranges::find(args, "--quit") != args.end()) s.quit(0);
    return {};
  });
  return code.value_or(101);
}
