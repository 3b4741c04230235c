// One entry of the command table and the expansions that declare a module's
// runners and list its entries (see command.hpp): no engine, no record, so
// the table the application merges from the modules' slices stays cheap.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace solvaro::command {

// JSON text that resolves the page's call, or the message that rejects it.
using Outcome = std::expected<std::string, std::string>;

class Invocation;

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

// The slices of the modules as one table.
template <std::size_t... N>
consteval auto merge_command_tables(const std::array<Command, N>&... slices) {
  std::array<Command, (N + ... + 0)> out{};
  std::size_t at = 0;
  ((std::copy(slices.begin(), slices.end(), out.begin() + at), at += N), ...);
  return out;
}

}  // namespace solvaro::command

// The expansions of a module's command list (see command.hpp).
#define SOLVARO_COMMAND_RUNNER(name, mode, body) \
  ::solvaro::command::Outcome run_##name(::solvaro::command::Invocation& in);
#define SOLVARO_COMMAND_ENTRY(name, mode, body) \
  ::solvaro::command::Command{#name, ::solvaro::command::Mode::mode, &run_##name},
