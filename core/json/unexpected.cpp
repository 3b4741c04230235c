/*
 * Turns a found JSON value into the words an error message uses for it, and fills the message
 * templates. The phrase is chosen by the value's kind, with numbers and strings passed on to their
 * own phrase functions. The templates insert what they are given as it stands, so a caller makes
 * the phrase first and then hands it to one such as invalid_type.
 */
#include "core/json/unexpected.hpp"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "core/json/writer.hpp"

namespace core::json {
namespace {

// Goes by Unicode general category. Space separators other than the ASCII space count as
// unprintable, so U+00A0 is escaped instead of passing for an ordinary blank.
bool printable(UChar32 c) {
  if (c == ' ') return true;
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
      return false;
    default:
      return true;
  }
}

}  // namespace

std::string integer_phrase(std::int64_t n) {
  return fmt::format("integer `{}`", n);
}
std::string integer_phrase(std::uint64_t n) {
  return fmt::format("integer `{}`", n);
}
std::string float_phrase(double d) {
  return fmt::format("floating point `{}`", f64_text(d));
}

std::string string_phrase(std::string_view text) {
  std::string out = "string \"";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    std::int32_t start = i;
    UChar32 c;
    // Moves i past one whole sequence and gives U+FFFD for ill-formed bytes, so the loop advances
    // on bad input too.
    U8_NEXT_OR_FFFD(bytes, i, length, c);
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\0':
        out += "\\0";
        continue;
      default:
        break;
    }
    // printable accepts a combining mark such as U+0301, which unescaped would attach to the
    // character before it, hence the second test.
    if (c < 0x80 ? (c >= 0x20 && c < 0x7F)
                 : (printable(c) && !u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND))) {
      // Ill-formed input also arrives here as U+FFFD. Copying its source bytes would put invalid
      // UTF-8 in the message, so the encoded replacement character is written.
      if (c == 0xFFFD) {
        out += "\xEF\xBF\xBD";
      } else {
        out.append(text.data() + start, static_cast<std::size_t>(i - start));
      }
    } else {
      fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<std::uint32_t>(c));
    }
  }
  out += '"';
  return out;
}

std::string unexpected_phrase(const Value& found) {
  switch (found.kind()) {
    case Kind::null:
      return "null";
    case Kind::boolean:
      return found.as_bool() ? "boolean `true`" : "boolean `false`";
    case Kind::i64:
      return integer_phrase(found.as_i64());
    case Kind::u64:
      return integer_phrase(found.as_u64());
    case Kind::f64:
      return float_phrase(found.as_f64());
    case Kind::string:
      return string_phrase(found.as_string());
    case Kind::array:
      return "sequence";
    case Kind::object:
      return "map";
  }
  return {};
}

std::string unexpected_phrase_unit(const Value& found) {
  return found.is_null() ? std::string("unit value") : unexpected_phrase(found);
}

std::string word_list(std::span<const std::string_view> words) {
  if (words.size() == 1) return fmt::format("`{}`", words[0]);
  if (words.size() == 2) return fmt::format("`{}` or `{}`", words[0], words[1]);
  // Without this an empty list would come out as a bare "one of ".
  if (words.empty()) return {};
  std::string out = "one of ";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ", ";
    fmt::format_to(std::back_inserter(out), "`{}`", words[i]);
  }
  return out;
}

std::string elements_expectation(std::size_t count, std::string_view container) {
  return fmt::format("{} {} in {}", count, count == 1 ? "element" : "elements", container);
}

std::string invalid_type(std::string_view found, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", found, expected);
}

std::string invalid_value(std::string_view found, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", found, expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", length, expected);
}

std::string missing_field(std::string_view name) {
  return fmt::format("missing field `{}`", name);
}
std::string duplicate_field(std::string_view name) {
  return fmt::format("duplicate field `{}`", name);
}

// The empty list is answered first because word_list returns an empty string for it, which would
// leave nothing after "expected".
std::string unknown_variant(std::string_view word, std::span<const std::string_view> words) {
  if (words.empty()) return fmt::format("unknown variant `{}`, there are no variants", word);
  return fmt::format("unknown variant `{}`, expected {}", word, word_list(words));
}

}  // namespace core::json
