// The page's dialog plugin ("plugin:dialog|…"): message boxes and file
// choosers. The dialogs themselves sit behind a port so the plugin's rules
// (arguments, answers, picked paths made reachable) run without a display.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/command_args.hpp"
#include "shell/acl/path_scope.hpp"
#include "shell/bridge.hpp"

namespace shell::plugins {

enum class MessageKind { info, warning, error };
enum class MessageButtons { ok, ok_cancel, yes_no };

struct MessageRequest {
  std::string message;
  std::optional<std::string> title;
  MessageKind kind = MessageKind::info;
  MessageButtons buttons = MessageButtons::ok;
};

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" for any
};

enum class FileAction { open, save };

struct FileRequest {
  FileAction action = FileAction::open;
  std::optional<std::string> title;
  bool multiple = false;
  bool directory = false;
  std::vector<FileFilter> filters;
  std::optional<std::string> default_path;
};

// Shows dialogs; each answer comes once, from any thread.
class DialogPort {
 public:
  virtual ~DialogPort() = default;
  // Whether the user accepted (Ok or Yes).
  virtual void message(MessageRequest request, std::function<void(bool accepted)> done) = 0;
  // The chosen paths; none when the user cancelled.
  virtual void pick(FileRequest request, std::function<void(std::vector<std::filesystem::path>)> done) = 0;
};

// Runs `task` on the thread that owns the windows.
using PostToMain = std::function<void(std::function<void()> task)>;

// GTK message dialogs and the desktop's native file choosers, shown on the
// main thread.
[[nodiscard]] std::unique_ptr<DialogPort> desktop_dialogs(PostToMain post);

class DialogPlugin final : public CommandHandler {
 public:
  DialogPlugin(DialogPort& port, acl::PathGuard& guard) : port_(port), guard_(guard) {}

  // message {message, title?, kind?, buttons?} → bool;
  // open {options?} → path, paths (with multiple) or null;
  // save {options?} → path or null.
  // Every picked path is readable and writable for the rest of the run.
  void invoke(std::string_view command, std::string args_json, Reply reply) override;

 private:
  void pick(std::string_view command, const core::json::Payload& args, FileAction action, Reply reply);

  DialogPort& port_;
  acl::PathGuard& guard_;
};

}  // namespace shell::plugins
