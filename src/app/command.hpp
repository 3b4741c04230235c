// One entry of the command table and the engine that runs it.
//
// A command is a name, a mode (inline on the caller's thread, or a task on
// the worker pool) and a runner that reads the parameters in declaration
// order and calls the body:
//
//   Command{"tray_show_new_leads", Mode::inline_call,
//           [](Invocation& in) { return call(in, tray_show_new_leads, kHandle, Arg<std::uint32_t>{"count"});
//           }}
//
// The first parameter that cannot be read rejects the call with its text and
// the body does not run. A body returns a plain value or a core::Result; its
// value is answered as compact JSON (nothing as null), its error message is
// the rejection, unchanged.
#pragma once

#include <algorithm>
#include <array>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/base/result.hpp"
#include "core/json/command_args.hpp"
#include "core/json/record.hpp"
#include "solvaro/app/app_handle.hpp"
#include "solvaro/app/app_state.hpp"

namespace solvaro::app {

// JSON text that resolves the page's call, or the message that rejects it.
using Outcome = std::expected<std::string, std::string>;
// Answers one call; may be called from any thread.
using Reply = std::function<void(Outcome)>;

// One call of a command: its name, its argument text (parsed at the first
// argument read, at most once), and what the program hands every command.
class Invocation {
 public:
  Invocation(std::string_view command, std::string args_json, AppState* state, AppHandle& app)
      : command_(command), args_json_(std::move(args_json)), state_(state), app_(&app) {}

  [[nodiscard]] std::string_view command() const { return command_; }
  [[nodiscard]] AppState* state() const { return state_; }
  [[nodiscard]] AppHandle& app() const { return *app_; }
  // The argument object in the payload form, or the reader's failure.
  [[nodiscard]] const core::Result<core::json::Payload>& payload();

 private:
  std::string_view command_;  // the table's own name, which outlives every call
  std::string args_json_;
  std::optional<core::Result<core::json::Payload>> payload_;
  AppState* state_;
  AppHandle* app_;
};

// Parameter kinds. Each reads its value from the invocation or fails with the
// text the page receives.
struct StateParam {
  [[nodiscard]] core::Result<std::reference_wrapper<AppState>> read(Invocation& in) const;
};
struct HandleParam {
  [[nodiscard]] core::Result<std::reference_wrapper<AppHandle>> read(Invocation& in) const {
    return std::ref(in.app());
  }
};
inline constexpr StateParam kState{};
inline constexpr HandleParam kHandle{};

// An argument under its camelCase key; T = std::optional<U> makes it optional.
template <class T>
struct Arg {
  std::string_view key;

  [[nodiscard]] core::Result<T> read(Invocation& in) const {
    const auto& payload = in.payload();
    if (!payload) return std::unexpected(core::json::arg_failure(in.command(), key, payload.error().message));
    return core::json::arg<T>(in.command(), key, *payload);
  }
};

namespace detail {

template <class T>
inline constexpr bool kIsResult = false;
template <class T>
inline constexpr bool kIsResult<core::Result<T>> = true;

template <class T>
Outcome answer_value(T&& value) {
  return core::json::to_text(value);
}

template <class F>
Outcome answer(F&& run) {
  using R = std::invoke_result_t<F>;
  if constexpr (std::is_void_v<R>) {
    run();
    return std::string("null");
  } else if constexpr (kIsResult<R>) {
    R result = run();
    if (!result) return std::unexpected(std::move(result).error().message);
    if constexpr (std::is_void_v<typename R::value_type>) {
      return std::string("null");
    } else {
      return answer_value(*std::move(result));
    }
  } else {
    return answer_value(run());
  }
}

template <std::size_t I, class Body, class Params, class... Read>
Outcome read_then_run(Invocation& in, const Body& body, const Params& params, Read&&... read) {
  if constexpr (I == std::tuple_size_v<Params>) {
    return answer([&] { return std::invoke(body, std::forward<Read>(read)...); });
  } else {
    auto value = std::get<I>(params).read(in);
    if (!value) return std::unexpected(std::move(value).error().message);
    return read_then_run<I + 1>(in, body, params, std::forward<Read>(read)..., *std::move(value));
  }
}

}  // namespace detail

// Reads `params` in order, then runs `body` with them.
template <class Body, class... Params>
Outcome call(Invocation& in, const Body& body, const Params&... params) {
  return detail::read_then_run<0>(in, body, std::tuple<const Params&...>(params...));
}

enum class Mode : bool { inline_call, task };

struct Command {
  std::string_view name;
  Mode mode;
  Outcome (*run)(Invocation& in);
};

// Names are what the page sends: snake_case, 5 to 30 characters, unique.
consteval bool valid_command_name(std::string_view name) {
  if (name.size() < 5 || name.size() > 30) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

template <std::size_t N>
consteval bool valid_command_table(const std::array<Command, N>& table) {
  for (std::size_t i = 0; i < N; ++i) {
    if (!valid_command_name(table[i].name)) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (table[j].name == table[i].name) return false;
    }
  }
  return true;
}

}  // namespace solvaro::app
