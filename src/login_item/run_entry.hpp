// The launch-at-login entry as a command line, and the one repair the program
// makes to it at start: when an installed copy runs from a path other than
// the one the entry names (or the entry's path is unquoted), point the entry
// at the quoted running path and keep its arguments. Nothing here creates or
// removes an entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace solvaro::login_item {

// A parsed entry command line.
struct RunEntry {
  std::string program;  // without quotes
  std::string args;     // trimmed, may be empty
  bool quoted = false;
  friend bool operator==(const RunEntry&, const RunEntry&) = default;
};

// None when no program can be read: an unclosed or empty quote, a closing
// quote followed by something other than white space, or an unquoted line
// with no ".exe" that ends the text or precedes white space.
[[nodiscard]] std::optional<RunEntry> parse_run_entry(std::string_view data);

// The entry text to write, or none when nothing is to be done (no entry, not
// an installed copy, or a quoted entry already naming this program). Fails
// with "no executable can be read from <data>" for an unreadable entry.
[[nodiscard]] core::Result<std::optional<std::string>> plan_run_entry(std::optional<std::string_view> current,
                                                                      std::string_view program_path,
                                                                      bool installed_copy);

}  // namespace solvaro::login_item
