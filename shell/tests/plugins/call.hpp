// Calls a plugin command the way the bridge does and keeps its one answer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "shell/bridge.hpp"

namespace shell::testing {

// Waits for the answer `start` gives through its reply, which some plugins
// give from a thread of their own; nothing when none came within the deadline.
template <class Start>
std::optional<Outcome> answer_of(Start start) {
  struct Answer {
    std::mutex lock;
    std::condition_variable given;
    std::optional<Outcome> outcome;
  };
  auto answer = std::make_shared<Answer>();
  start([answer](Outcome o) {
    std::lock_guard guard(answer->lock);
    if (!answer->outcome) answer->outcome = std::move(o);
    answer->given.notify_all();
  });
  std::unique_lock guard(answer->lock);
  answer->given.wait_for(guard, std::chrono::seconds(30), [&] { return answer->outcome.has_value(); });
  return answer->outcome;
}

inline std::optional<Outcome> call(CommandHandler& plugin, std::string_view command, std::string args = "{}",
                                   AnswerForm form = AnswerForm::json) {
  return answer_of([&](Reply reply) {
    form == AnswerForm::bytes ? plugin.invoke_for_bytes(command, std::move(args), std::move(reply))
                              : plugin.invoke(command, std::move(args), std::move(reply));
  });
}

// A call with raw bytes beside its arguments.
inline std::optional<Outcome> call_with_body(CommandHandler& plugin, std::string_view command,
                                             std::string args, std::string body) {
  return answer_of([&](Reply reply) {
    plugin.invoke_with_body(command, std::move(args), std::move(body), std::move(reply));
  });
}

inline Outcome ok(std::string json) {
  return Outcome(std::move(json));
}
inline Outcome refused(std::string message) {
  return std::unexpected(std::move(message));
}

}  // namespace shell::testing
