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

// Waits for the answer, which some plugins give from a thread of their own;
// nothing when none came within the deadline.
inline std::optional<Outcome> call(CommandHandler& plugin, std::string_view command, std::string args = "{}",
                                   AnswerForm form = AnswerForm::json) {
  struct Answer {
    std::mutex lock;
    std::condition_variable given;
    std::optional<Outcome> outcome;
  };
  auto answer = std::make_shared<Answer>();
  Reply reply = [answer](Outcome o) {
    std::lock_guard guard(answer->lock);
    if (!answer->outcome) answer->outcome = std::move(o);
    answer->given.notify_all();
  };
  form == AnswerForm::bytes ? plugin.invoke_for_bytes(command, std::move(args), std::move(reply))
                            : plugin.invoke(command, std::move(args), std::move(reply));
  std::unique_lock guard(answer->lock);
  answer->given.wait_for(guard, std::chrono::seconds(30), [&] { return answer->outcome.has_value(); });
  return answer->outcome;
}

inline Outcome ok(std::string json) {
  return Outcome(std::move(json));
}
inline Outcome refused(std::string message) {
  return std::unexpected(std::move(message));
}

}  // namespace shell::testing
