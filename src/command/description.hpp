// What a command takes from the page and answers, from which
// tools/command-types writes the page's types. Only the generator compiles
// these: it expands each module's command lists once more with
// SOLVARO_COMMAND_DESCRIPTION, so the program's command files carry none.
#pragma once

#include <string_view>
#include <type_traits>

#include "core/json/shape.hpp"
#include "solvaro/command/command.hpp"

namespace solvaro::command {

// What the page sends (its request record written out in place, no fields
// for a command without one) and what it gets back, for writing its types.
struct Signature {
  core::json::Shape request;
  core::json::Shape reply;
};

struct Description {
  std::string_view name;
  Signature (*describe)(core::json::Shapes& named);
};

namespace detail {

template <class P>
inline constexpr bool kIsTypedAnswer = false;
template <class T>
inline constexpr bool kIsTypedAnswer<AnswerOf<T>> = true;

// The shape of what a body returning R answers: nothing is null.
template <class R>
core::json::Shape reply_shape(core::json::Shapes& named) {
  if constexpr (std::is_void_v<R>) {
    return core::json::Shape{.kind = core::json::ShapeKind::null};
  } else if constexpr (kIsResult<R>) {
    return reply_shape<typename R::value_type>(named);
  } else {
    return core::json::shape_of<R>(named);
  }
}

template <class F>
struct Described;
template <class R, class... P>
struct Described<R (*)(P...)> {
  static Signature describe(core::json::Shapes& named) {
    Signature out{.request = core::json::Shape{.kind = core::json::ShapeKind::object}, .reply = {}};
    (
        [&] {
          if constexpr (kIsRequest<P>) out.request = core::json::object_shape_of<std::remove_cvref_t<P>>(named);
        }(),
        ...);
    // A body that answers later sends what its AnswerOf says; a plain Answer says nothing.
    if constexpr ((kIsTypedAnswer<P> || ...)) {
      (
          [&] {
            if constexpr (kIsTypedAnswer<P>) out.reply = reply_shape<core::Result<typename P::Value>>(named);
          }(),
          ...);
    } else if constexpr ((kIsAnswer<P> || ...)) {
      out.reply = core::json::Shape{.kind = core::json::ShapeKind::unknown};
    } else {
      out.reply = reply_shape<R>(named);
    }
    return out;
  }
};

}  // namespace detail

// What the body F takes from the page and answers.
template <auto F>
Signature describe(core::json::Shapes& named) {
  return detail::Described<decltype(F)>::describe(named);
}

}  // namespace solvaro::command

// One entry of a module's descriptions, expanded from its command list.
#define SOLVARO_COMMAND_DESCRIPTION(name, mode, body) \
  ::solvaro::command::Description{#name, &::solvaro::command::describe<body>},
