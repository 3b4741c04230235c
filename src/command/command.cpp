/*
 * Keeps the state of one command call: its arguments, parsed on demand, and the reply that a body
 * may take over with defer(). From then on the State shared by the Answer's copies sees that the
 * reply is called at most once.
 */
#include "solvaro/command/command.hpp"

#include <mutex>

#include <fmt/format.h>

#include "core/json/reader.hpp"

namespace solvaro::command {

const core::Result<core::json::Payload>& Invocation::payload() {
  if (!payload_) {
    auto parsed = core::json::parse_payload(args_json_);
    payload_ = parsed ? core::Result<core::json::Payload>(std::move(*parsed))
                      : core::Result<core::json::Payload>(std::unexpected(std::move(parsed).error()));
  }
  return *payload_;
}

struct Answer::State {
  std::string command;
  Reply reply;
  std::mutex mutex;
  bool sent = false;

  // Runs wherever the last copy goes, perhaps while an exception unwinds:
  // a failing reply must not end the program from here.
  ~State() {
    // No lock is needed, since no other copy is left that could send.
    if (sent) return;
    try {
      reply(std::unexpected(fmt::format("Command {} failed", command)));
    } catch (...) {
    }
  }
};

Answer::Answer(std::string_view command, Reply reply)
    : state_(std::make_shared<State>(std::string(command), std::move(reply))) {}

void Answer::send(Outcome outcome) const {
  {
    // The lock covers the flag alone. The reply runs after it is let go, so a reply that sends on
    // the same Answer again returns instead of blocking on the mutex.
    std::lock_guard hold(state_->mutex);
    if (state_->sent) return;
    state_->sent = true;
  }
  state_->reply(std::move(outcome));
}

core::Result<Answer> Invocation::defer() {
  if (reply_ == nullptr || deferred_) return core::fail(fmt::format("Command {} cannot answer later", command_));
  deferred_.emplace(command_, std::move(*reply_));
  // The Invocation keeps a copy too, so a body that drops its own unsent rejects the call only
  // once the Invocation is gone as well.
  return *deferred_;
}

core::Error Invocation::not_managed() const {
  return core::Error{fmt::format(
      "state not managed for field `state` on command `{}`. You must call `.manage()` before using this command",
      command_)};
}

}  // namespace solvaro::command
