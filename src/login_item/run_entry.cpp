/*
 * Splits a stored command line into program and arguments and decides whether it must be replaced.
 * parse_run_entry trims the text and picks the quoted or the unquoted reading; plan_run_entry
 * compares the program it finds with the running one and returns a new command line, or none when
 * the entry can stay. Reading and writing the entry is left to the caller.
 */
#include "solvaro/login_item/run_entry.hpp"

#include "core/base/utf8.hpp"

namespace solvaro::login_item {
namespace {

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The same program however the path is spelled: no "\\?\" prefix, one kind of
// slash, ASCII letters in either case.
std::string normalised(std::string_view path) {
  // Both "C:/App/X.exe" and "\\?\c:\app\x.exe" come out as "c:\app\x.exe".
  if (path.starts_with(R"(\\?\)")) path.remove_prefix(4);
  std::string out;
  out.reserve(path.size());
  for (char c : path) out.push_back(c == '/' ? '\\' : ascii_lower(c));
  return out;
}

std::optional<RunEntry> parse_quoted(std::string_view text) {
  const std::size_t close = text.find('"', 1);
  // A closing quote at 1 means an empty program, as in "" --hidden.
  if (close == std::string_view::npos || close == 1) return std::nullopt;
  const std::string_view rest = text.substr(close + 1);
  if (!rest.empty() && !core::starts_with_white_space(rest)) return std::nullopt;
  return RunEntry{std::string(text.substr(1, close - 1)), std::string(core::trim_white_space(rest)), true};
}

std::optional<RunEntry> parse_unquoted(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ascii_lower(c);

  std::optional<std::size_t> end;  // just past the last ".exe" that ends the program
  // The last match wins because folders may hold ".exe" too: in C:\my.exe files\app.exe --hidden
  // the program runs up to app.exe. Lowering keeps the length, so positions in `lower` also fit
  // `text`.
  for (std::size_t at = lower.find(".exe"); at != std::string::npos; at = lower.find(".exe", at + 1)) {
    const std::string_view after = text.substr(at + 4);
    if (after.empty() || core::starts_with_white_space(after)) end = at + 4;
  }
  if (!end) return std::nullopt;
  return RunEntry{std::string(text.substr(0, *end)), std::string(core::trim_white_space(text.substr(*end))),
                  false};
}

}  // namespace

std::optional<RunEntry> parse_run_entry(std::string_view data) {
  const std::string_view text = core::trim_white_space(data);
  return text.starts_with('"') ? parse_quoted(text) : parse_unquoted(text);
}

core::Result<std::optional<std::string>> plan_run_entry(std::optional<std::string_view> current,
                                                        std::string_view program_path, bool installed_copy) {
  if (!current || !installed_copy) return std::nullopt;

  const std::optional<RunEntry> entry = parse_run_entry(*current);
  if (!entry) return core::fail("no executable can be read from " + std::string(*current));
  // An unquoted entry is rewritten even when its path matches, so that it gains quotes.
  if (entry->quoted && normalised(entry->program) == normalised(program_path)) return std::nullopt;

  std::string data = "\"" + std::string(program_path) + "\"";
  // The old arguments are carried over: C:\Old\app.exe --hidden becomes "C:\New\app.exe" --hidden.
  if (!entry->args.empty()) data += " " + entry->args;
  return data;
}

}  // namespace solvaro::login_item
