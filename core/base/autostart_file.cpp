/*
 * Reads and rewrites the Exec value of a desktop entry held in memory, builds a fresh entry, and
 * works out the path where an entry belongs; no file is opened here. Reading and replacing both
 * cut the text into lines and find the Exec line by its index. Reading then undoes the escapes,
 * while replacing joins the lines again with that one exchanged. The lines are views into the
 * caller's text, which must outlive them.
 */
#include "core/base/autostart_file.hpp"

#include <vector>

#include "core/base/xdg.hpp"

namespace core {
namespace {

constexpr std::string_view kGroup = "[Desktop Entry]";

struct Line {
  std::string_view text;  // without its line break
  std::string_view end;   // "\n", "\r\n" or nothing on the last line
};

// An empty text gives no lines, and a closing line break adds no empty line after it. "a\r\nb"
// gives "a" with "\r\n" and "b" with nothing, so joining the text and end of each line restores
// the input byte for byte.
std::vector<Line> split_lines(std::string_view file) {
  std::vector<Line> lines;
  while (!file.empty()) {
    const std::size_t nl = file.find('\n');
    if (nl == std::string_view::npos) {
      lines.push_back({file, {}});
      break;
    }
    std::string_view text = file.substr(0, nl);
    std::string_view end = file.substr(nl, 1);
    if (text.ends_with('\r')) {
      text.remove_suffix(1);
      end = file.substr(nl - 1, 2);
    }
    lines.push_back({text, end});
    file.remove_prefix(nl + 1);
  }
  return lines;
}

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The value when the line is "Exec = value" (blanks around "=" allowed).
std::optional<std::string_view> exec_line_value(std::string_view line) {
  const std::size_t eq = line.find('=');
  // The whole key is compared, so TryExec, a localised Exec[de] or a commented #Exec does not
  // match.
  if (eq == std::string_view::npos || trim_blanks(line.substr(0, eq)) != "Exec") return std::nullopt;
  std::string_view value = line.substr(eq + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  return value;
}

// Index of the first Exec line of the entry group.
std::optional<std::size_t> find_exec(const std::vector<Line>& lines) {
  bool in_group = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view text = trim_blanks(lines[i].text);
    if (text.starts_with('[')) {
      // A different header ends the group, so an Exec line in a later group is passed over.
      in_group = text == kGroup;
    } else if (in_group && exec_line_value(lines[i].text)) {
      return i;
    }
  }
  return std::nullopt;
}

constexpr std::string_view kNoExec = "the autostart entry has no Exec line";

std::string unescape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash that ends the value has nothing to escape and is kept.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out.push_back(value[i]);
      continue;
    }
    // Consuming the next character here keeps the second half of a doubled backslash from starting
    // an escape: \\s becomes \s, not a backslash and a space.
    switch (const char next = value[++i]) {
      case 's':
        out.push_back(' ');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case '\\':
        out.push_back('\\');
        break;
      default:
        // An unknown escape keeps its backslash, so \x stays \x.
        out.push_back('\\'), out.push_back(next);
    }
  }
  return out;
}

std::string escape(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

}  // namespace

Result<std::string> read_exec_value(std::string_view desktop_file) {
  const std::vector<Line> lines = split_lines(desktop_file);
  const std::optional<std::size_t> exec = find_exec(lines);
  if (!exec) return fail(std::string(kNoExec));
  return unescape(*exec_line_value(lines[*exec].text));
}

Result<std::string> replace_exec_value(std::string_view desktop_file, std::string_view exec_value) {
  const std::vector<Line> lines = split_lines(desktop_file);
  const std::optional<std::size_t> exec = find_exec(lines);
  if (!exec) return fail(std::string(kNoExec));

  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The whole line is rebuilt, so blanks around its old "=" go; its own line break follows
    // below.
    out += i == *exec ? "Exec=" + escape(exec_value) : std::string(lines[i].text);
    out += lines[i].end;
  }
  return out;
}

std::string new_autostart_entry(std::string_view name, std::string_view exec_value) {
  // Escaping keeps a line break in the name from starting a key of its own.
  std::string entry = "[Desktop Entry]\nType=Application\nName=" + escape(name) +
                      "\nExec=" + escape(exec_value) + "\nX-GNOME-Autostart-enabled=true\n";
  return entry;
}

Result<std::filesystem::path> autostart_entry_path(std::string_view product_name, const char* xdg_config_home,
                                                   const char* home) {
  auto config = xdg_folder(kXdgConfig, xdg_config_home, home);
  if (!config) return fail("neither XDG_CONFIG_HOME nor HOME names a folder");
  // The suffix is appended rather than set as an extension, so a dot in the name survives: "a.b"
  // gives "a.b.desktop".
  return *config / "autostart" / (std::string(product_name) + ".desktop");
}

}  // namespace core
