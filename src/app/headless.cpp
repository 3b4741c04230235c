/*
 * Drives the dispatcher from lines of text and turns the application handle's effects into lines
 * of output. A request line is parsed, its arguments are written back as JSON text and passed on,
 * and the outcome comes back through a promise to be wrapped as the reply. Events raised while a
 * command runs pass through the handle, which may share its output stream with the replies, so
 * each event is built as one whole line before it is written.
 */
#include "solvaro/app/headless.hpp"

#include <future>
#include <iostream>

#include "core/base/log.hpp"
#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "product/product.hpp"

namespace solvaro::app {

void HeadlessHandle::emit(std::string_view event, std::string payload_json) {
  if (event_lines_ == nullptr) {
    std::cerr << "event " << event << ' ' << payload_json << std::endl;
    return;
  }
  // The name is escaped here but the payload is pasted in as it stands, so it must already be JSON
  // without line breaks: event "sync" with payload {"n":1} gives
  // {"event":"sync","payload":{"n":1}}.
  std::string line = R"({"event":)";
  core::json::append_string(line, event);
  line += R"(,"payload":)" + payload_json + "}\n";
  // One write per line: the stream's own lock keeps it whole beside the answers.
  std::fwrite(line.data(), 1, line.size(), event_lines_);
  // Without the flush, a reader on a pipe would see the event only once the buffer filled or the
  // stream closed.
  std::fflush(event_lines_);
}

void HeadlessHandle::message_dialog(update::DialogKind kind, std::string_view title, std::string_view message,
                                    std::function<void(core::Result<void>)> closed) {
  std::cerr << "dialog " << (kind == update::DialogKind::info ? "info" : "error") << ' ' << title << ": "
            << core::log_text(message) << std::endl;
  // Runs before this method returns, on the caller's own thread, so the caller must hold no lock
  // that `closed` takes, and `closed` must not be empty.
  closed({});
}

core::Result<std::filesystem::path> HeadlessHandle::data_folder() {
  if (!data_folder_) return core::fail("no application data folder");
  return *data_folder_;
}

core::Result<std::filesystem::path> HeadlessHandle::cache_folder() {
  return TRY(data_folder()) / "cache";
}

core::Result<void> HeadlessHandle::restart() { return core::fail("the program cannot restart without a window"); }

std::string HeadlessHandle::app_version() { return std::string(product::kVersion); }

Outcome invoke_and_wait(Dispatcher& dispatcher, std::string_view name, std::string args_json) {
  // Shared with the callback so that the promise outlives this frame: the waiting thread may wake
  // and return while set_value is still finishing.
  auto answered = std::make_shared<std::promise<Outcome>>();
  std::future<Outcome> answer = answered->get_future();
  dispatcher.invoke(name, std::move(args_json),
                    [answered](Outcome outcome) { answered->set_value(std::move(outcome)); });
  // Relies on the callback running exactly once. A second set_value would throw, and with none the
  // wait would not end, since this frame still holds the promise.
  return answer.get();
}

std::string answer_request_line(Dispatcher& dispatcher, std::string_view line) {
  auto error_line = [](std::string_view message) {
    std::string out = R"({"err":)";
    core::json::append_string(out, message);
    out += '}';
    return out;
  };
  auto request = core::json::parse(line);
  if (!request) return error_line("invalid request line: " + request.error().message);
  const core::json::Value* cmd = request->find("cmd");
  if (cmd == nullptr || !cmd->is_string())
    return error_line(R"(invalid request line: "cmd" must be a string)");
  const core::json::Value* args = request->find("args");
  Outcome outcome = invoke_and_wait(dispatcher, cmd->as_string(),
                                    args != nullptr ? core::json::to_text(*args) : std::string("{}"));
  if (!outcome) return error_line(outcome.error());
  // The outcome is already JSON text and goes in unquoted, whereas an error is plain text that
  // error_line has to quote.
  return R"({"ok":)" + *outcome + "}";
}

}  // namespace solvaro::app
