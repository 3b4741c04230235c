// A command's request record: its arguments, declared once as a struct and a
// field table of the record engine whose keys are the members' names in
// camelCase, written by SOLVARO_ARG so a key cannot name another member:
//
//   struct DoorJoinArgs {
//     std::string survey_id;
//     std::string opening_id;
//   };
//   constexpr auto json_record(const DoorJoinArgs*) {
//     return core::json::record<DoorJoinArgs>("DoorJoinArgs", SOLVARO_ARG(DoorJoinArgs, survey_id),
//                                             SOLVARO_ARG(DoorJoinArgs, opening_id));
//   }
//
// The fields are read in the order of the table, which must be the order of
// the members (checked when the record is read), so the first failure the
// page sees is always that of the first argument.
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/base/result.hpp"
#include "core/json/command_args.hpp"
#include "core/json/record.hpp"

namespace solvaro::command {

// A member name in camelCase, kept in static storage for the field table.
template <std::size_t N>
struct CamelKey {
  char text[N]{};
  std::size_t size = 0;

  consteval CamelKey(const char (&snake)[N]) {
    bool upper = false;
    for (std::size_t i = 0; i + 1 < N; ++i) {
      char c = snake[i];
      if (c == '_') {
        upper = true;
        continue;
      }
      if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      upper = false;
      text[size++] = c;
    }
  }
  [[nodiscard]] constexpr std::string_view view() const { return {text, size}; }
};

template <CamelKey Key>
inline constexpr auto kCamelKey = Key;

#define SOLVARO_ARG(Record, member) \
  ::core::json::field(::solvaro::command::kCamelKey<#member>.view(), &Record::member)

// True when the fields point at the members of T in declaration order.
template <class T, class... Fields>
consteval bool fields_follow_members(const std::tuple<Fields...>& fields) {
  T probe{};
  bool ordered = true;
  const void* last = nullptr;
  std::apply(
      [&](const auto&... each) {
        (
            [&] {
              const void* at = &(probe.*(each.member));
              if (last != nullptr && !(last < at)) ordered = false;
              last = at;
            }(),
            ...);
      },
      fields);
  return ordered;
}

namespace detail {

template <std::size_t I, class T>
core::Result<void> read_arg(std::string_view command, const core::Result<core::json::Payload>& payload,
                            T& out) {
  const auto& field = std::get<I>(core::json::record_of<T>.fields);
  using Member = typename std::remove_cvref_t<decltype(field)>::Member;
  if (!payload) return std::unexpected(core::json::arg_failure(command, field.name, payload.error().message));
  out.*(field.member) = TRY(core::json::arg<Member>(command, field.name, *payload));
  return {};
}

template <class T, std::size_t... I>
core::Result<T> read_args(std::string_view command, const core::Result<core::json::Payload>& payload,
                          std::index_sequence<I...>) {
  T out{};
  core::Result<void> read;
  static_cast<void>(((read = read_arg<I>(command, payload, out)).has_value() && ...));
  if (!read) return std::unexpected(std::move(read).error());
  return out;
}

}  // namespace detail

// The request record of `command` from the page's arguments: each field under
// its key, in order; the first failure (an argument text that is no JSON
// fails on the first field) is the command's rejection text.
template <core::json::Record T>
core::Result<T> read_request(std::string_view command, const core::Result<core::json::Payload>& payload) {
  static_assert(fields_follow_members<T>(core::json::record_of<T>.fields),
                "a request record's fields follow its members' order");
  return detail::read_args<T>(command, payload, std::make_index_sequence<core::json::record_of<T>.size()>());
}

}  // namespace solvaro::command
