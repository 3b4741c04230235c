// One entry of the command table and the engine that runs it.
//
// A command is a name, a mode (inline on the caller's thread, or a task on
// the worker pool) and a body declared once, with its request record
// (request.hpp) and the narrow services it needs (services.hpp):
//
//   core::Result<Placement> survey_door_join(SurveyStore& store, const DoorJoinArgs& args);
//
// A module lists its commands once, as X(name, mode, body) entries of a list
// macro in its command-table header, which includes command_entry.hpp and no
// record. The list expands there into the runners' declarations and the
// module's slice of the table, and into the runners' definitions in its .cpp
// files (where the readers and writers of its records are compiled), so the
// one table merged by the application stays cheap to compile:
//
//   #define SURVEY_PLACEMENT_COMMANDS(X) X(survey_door_join, task, survey_door_join)
//   SURVEY_PLACEMENT_COMMANDS(SOLVARO_COMMAND_RUNNER)                 // table header
//   inline constexpr std::array kPlacementCommands{SURVEY_PLACEMENT_COMMANDS(SOLVARO_COMMAND_ENTRY)};
//   SURVEY_PLACEMENT_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)      // .cpp
//
// The body's parameters are taken in order: a reference to a service is
// found among the provided ones (none yet: the call is refused with the
// "state not managed" text), the request record is read from the arguments
// (the first field that cannot be read rejects the call with its text). The
// body runs only when every parameter is in hand. It returns a plain value or
// a core::Result; its value is answered as compact JSON (nothing as null), its
// error message is the rejection, unchanged.
//
// What each command takes and answers is described apart (description.hpp),
// for tools/command-types alone: the program's command files stay free of it.
//
// A body that answers later (it waits for something without holding a worker)
// also takes a `command::AnswerOf<T>` (T its value) or a plain
// `command::Answer` by value and returns void; the call is answered when the
// Answer, or a copy handed on, is sent. A failure of the
// runner or the body before that answers in its place; an Answer dropped
// unsent rejects the call.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/base/result.hpp"
#include "core/json/command_args.hpp"
#include "core/json/record.hpp"
#include "solvaro/command/command_entry.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/command/services.hpp"

namespace solvaro::command {

// Answers one call; may be called from any thread.
using Reply = std::function<void(Outcome)>;

// The answer of a call that answers later: copies share it, the first send
// wins, and when the last copy goes unsent the call is rejected.
class Answer {
 public:
  Answer(std::string_view command, Reply reply);

  void send(Outcome outcome) const;
  // A body's value as the runner would answer it.
  template <class R>
  void send_result(R&& result) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// An Answer that sends a T, so that the command's reply is described as T's.
template <class T>
class AnswerOf : public Answer {
 public:
  using Value = T;
  explicit AnswerOf(Answer answer) : Answer(std::move(answer)) {}
  void send_result(core::Result<T> result) const { Answer::send_result(std::move(result)); }
};

// One call of a command: its name, its argument text (parsed at the first
// argument read, at most once), and the services the program provided (null
// until start-up has built them).
class Invocation {
 public:
  Invocation(std::string_view command, std::string args_json, const Services* services)
      : command_(command), args_json_(std::move(args_json)), services_(services) {}

  [[nodiscard]] std::string_view command() const { return command_; }
  // Where the call is answered, for a body that answers later; the caller
  // keeps `reply` alive until the runner returns.
  void answer_through(Reply& reply) { reply_ = &reply; }
  // Takes the call's reply into an Answer; refused without a reply to take.
  [[nodiscard]] core::Result<Answer> defer();
  // The Answer a body took, or null when the runner's outcome answers.
  [[nodiscard]] const Answer* deferred() const { return deferred_ ? &*deferred_ : nullptr; }
  // The argument object in the payload form, or the reader's failure.
  [[nodiscard]] const core::Result<core::json::Payload>& payload();
  // The service of type S, or the text refusing a command that needs one
  // before it is provided.
  template <class S>
  [[nodiscard]] core::Result<std::reference_wrapper<S>> service() const {
    S* found = services_ != nullptr ? services_->find<S>() : nullptr;
    if (found == nullptr) return std::unexpected(not_managed());
    return std::ref(*found);
  }

 private:
  [[nodiscard]] core::Error not_managed() const;

  std::string_view command_;  // the table's own name, which outlives every call
  std::string args_json_;
  std::optional<core::Result<core::json::Payload>> payload_;
  const Services* services_;
  Reply* reply_ = nullptr;
  std::optional<Answer> deferred_;
};

namespace detail {

template <class T>
inline constexpr bool kIsResult = false;
template <class T>
inline constexpr bool kIsResult<core::Result<T>> = true;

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
      return core::json::to_text(*result);
    }
  } else {
    return core::json::to_text(run());
  }
}

// A parameter of a body: `const Record&` is the request, `S&` a service.
template <class P>
inline constexpr bool kIsRequest =
    std::is_const_v<std::remove_reference_t<P>> && core::json::Record<std::remove_cvref_t<P>>;

// Where a read request or an Answer lives while its body runs; services
// need no room.
template <class P>
inline constexpr bool kIsAnswer = std::is_base_of_v<Answer, P>;

template <class P>
using Kept = std::conditional_t<kIsRequest<P>, std::optional<std::remove_cvref_t<P>>,
                                std::conditional_t<kIsAnswer<P>, std::optional<P>, std::monostate>>;

template <class P>
core::Result<std::reference_wrapper<std::remove_reference_t<P>>> take(Invocation& in, Kept<P>& kept) {
  using T = std::remove_cvref_t<P>;
  if constexpr (kIsRequest<P>) {
    kept.emplace(TRY(read_request<T>(in.command(), in.payload())));
    return std::cref(*kept);
  } else if constexpr (kIsAnswer<P>) {
    kept.emplace(TRY(in.defer()));
    return std::ref(*kept);
  } else {
    static_assert(std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>,
                  "a body takes services by reference and its request by const reference");
    return in.service<T>();
  }
}

template <class F>
struct Body;
template <class R, class... P>
struct Body<R (*)(P...)> {
  template <auto F>
  static Outcome run(Invocation& in) {
    std::tuple<Kept<P>...> kept;
    return read_then_run<F, 0>(in, kept);
  }

  template <auto F, std::size_t I, class Kept, class... Taken>
  static Outcome read_then_run(Invocation& in, Kept& kept, Taken&... taken) {
    if constexpr (I == sizeof...(P)) {
      return answer([&] { return F(taken...); });
    } else {
      using Param = std::tuple_element_t<I, std::tuple<P...>>;
      auto got = take<Param>(in, std::get<I>(kept));
      if (!got) return std::unexpected(std::move(got).error().message);
      return read_then_run<F, I + 1>(in, kept, taken..., got->get());
    }
  }
};

}  // namespace detail

template <class R>
void Answer::send_result(R&& result) const {
  send(detail::answer([&]() -> std::remove_cvref_t<R> { return std::forward<R>(result); }));
}

// Runs the body F with its services and its request record.
template <auto F>
Outcome run(Invocation& in) {
  return detail::Body<decltype(F)>::template run<F>(in);
}

}  // namespace solvaro::command

// Defines the runners of a module's command list (see the top of this file).
#define SOLVARO_COMMAND_RUNNER_DEFINITION(name, mode, body)                     \
  ::solvaro::command::Outcome run_##name(::solvaro::command::Invocation& in) {  \
    return ::solvaro::command::run<body>(in);                                   \
  }
