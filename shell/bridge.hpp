// The command bridge between the page and the native side.
//
// The page calls `invoke(name, args)`; the platform layer turns the message
// into a `Call` and a `CallSource` and hands both to `Bridge::dispatch`, which
// decides whether the call is accepted and where it goes:
//   - refused unless it comes from the top frame of the window "main" while
//     that window shows the app's own origin;
//   - "plugin:<name>|<command>" goes to the registered plugin <name>, after
//     the plugin gate (the permission tables) allowed it;
//   - any other name goes to the command table.
// Every call is answered exactly once, with JSON text or a message text.
#pragma once

#include <atomic>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/result.hpp"
#include "shell/channel.hpp"

namespace shell {

// JSON text that resolves the page's call (or, for a call answered in bytes,
// the bytes themselves), or the message that rejects it.
using Outcome = std::expected<std::string, std::string>;
// Answers one call. May be called from any thread; only the first call counts.
using Reply = std::function<void(Outcome)>;

class CommandHandler {
 public:
  virtual ~CommandHandler() = default;
  // Runs `command` with its JSON argument object and answers through `reply`,
  // now or later, from any thread.
  virtual void invoke(std::string_view command, std::string args_json, Reply reply) = 0;
  // Runs `command` with bytes that came beside its arguments (a file to
  // upload, say). Only commands that take such bytes override this.
  virtual void invoke_with_body(std::string_view command, std::string args_json, std::string body, Reply reply);
  // Runs `command`, whose answer is raw bytes (a file's content, a response
  // body): `reply` gets the bytes as they are, which reach the page without
  // becoming JSON text. Only commands that answer in bytes override this.
  virtual void invoke_for_bytes(std::string_view command, std::string args_json, Reply reply);
  // The page that made the earlier calls is gone (reloaded, or another one
  // loaded): what it left for later calls can go. Main thread.
  virtual void page_left() {}
};

// How a command answers: JSON text, or raw bytes.
enum class AnswerForm { json, bytes };

// "Command <command> refused: its answer is raw bytes" and "…: it answers in
// JSON, not bytes", for a call that asked for the other form.
[[nodiscard]] std::string answer_form_refusal(std::string_view command, AnswerForm answer);

// A plugin whose commands keep objects in the calling web view's resource
// table or talk to channels its page made.
class WebViewPlugin {
 public:
  virtual ~WebViewPlugin() = default;
  // `view` lasts for this call only: a command that goes on later keeps a copy.
  virtual void invoke(const CallerView& view, std::string_view command, std::string args_json, Reply reply) = 0;
};

// Whether the page may call `command` of `plugin` from `window`; the error's
// message is the rejection text.
using PluginGate = std::function<core::Result<void>(std::string_view plugin, std::string_view command,
                                                    std::string_view window)>;

struct Call {
  std::string command;
  std::string args_json;
  std::optional<std::string> body;  // raw bytes beside the arguments, for the commands that take them
  AnswerForm answer = AnswerForm::json;  // bytes: answered through invoke_for_bytes
};

// Where a call came from, as the platform layer saw it.
struct CallSource {
  std::string_view window_label;
  std::string_view page_uri;  // the address of the window's top-level document
  bool from_top_frame;        // carried the secret only the top frame's shim holds
  const CallerView* view = nullptr;  // the calling web view; none: no web-view plugin can be called
};

// Larger argument texts are refused: the biggest legitimate call is a photo
// sent as base64, well under this.
inline constexpr std::size_t kMaxArgsBytes = 64u << 20;
// A call's raw bytes: a plan or a photo upload is far smaller.
inline constexpr std::size_t kMaxBodyBytes = 64u << 20;

class Bridge {
 public:
  Bridge(CommandHandler& commands, std::string app_origin);

  // Registration happens before the window opens; not thread-safe.
  void add_plugin(std::string name, CommandHandler& plugin);
  void add_plugin(std::string name, WebViewPlugin& plugin);
  void set_plugin_gate(PluginGate gate);

  // Accepts or refuses the call and answers it through `reply` exactly once.
  // Throws nothing: a command or plugin that throws answers "Command <name>
  // failed: <what>".
  void dispatch(const CallSource& source, Call call, Reply reply);

  // From now on every call is refused; commands already running still answer.
  void shut_down();

  // Tells every plugin that the page that made the earlier calls is gone. Main thread.
  void page_left();

 private:
  bool source_allowed(const CallSource& source) const;
  void route(const CallSource& source, Call call, const Reply& reply);

  CommandHandler& commands_;
  std::string app_origin_;
  std::map<std::string, std::variant<CommandHandler*, WebViewPlugin*>, std::less<>> plugins_;
  PluginGate gate_;
  std::atomic<bool> closed_{false};
};

// Whether `uri` lies on `origin` ("scheme://host", no path).
bool same_origin(std::string_view uri, std::string_view origin);

}  // namespace shell
