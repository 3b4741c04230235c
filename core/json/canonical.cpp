/*
 * Writes a Value as canonical JSON by appending to one string in a single recursive walk. Scalars
 * go straight out, arrays keep their order, and objects are written through a sorted list of
 * pointers, so the value itself stays as it was. Only a number can fail, and its error passes up
 * through each open array or object without writing more. The key comparison decodes UTF-8 as it
 * goes instead of converting whole keys to UTF-16.
 */
#include "core/json/canonical.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/base/utf8.hpp"
#include "core/json/writer.hpp"

namespace core::json {
namespace {

// Below this magnitude a double holds every integer exactly; the cut is the
// one common JCS writers use.
constexpr double kIntegerLimit = 9e15;
// From magnitude 1 up, a nonzero fraction is at least 2^-52, so the strict comparison admits exact
// integers only; the tolerance matters just for tiny values around zero.
constexpr double kEpsilon = 0x1p-52;

// The next code point of `text` at `pos`; a byte that starts no valid
// sequence stands for itself, so any bytes still get a total order.
char32_t next_code_point(std::string_view text, std::size_t& pos) {
  // Read before the call, because decode_utf8 moves `pos`.
  const auto lead = static_cast<unsigned char>(text[pos]);
  return core::decode_utf8(text, pos).value_or(lead);
}

// The first UTF-16 unit of a code point, with the second one below it:
// a character above U+FFFF begins with its high surrogate.
std::uint32_t utf16_order(char32_t cp) {
  // Shifting keeps both cases on one scale: U+E000 gives 0xE0000000 and U+10000 gives 0xD800DC00,
  // so the higher code point sorts first.
  if (cp < 0x10000) return cp << 16;
  const std::uint32_t offset = cp - 0x10000;
  return ((0xD800 + (offset >> 10)) << 16) | (0xDC00 + (offset & 0x3FF));
}

void append_integer(std::string& out, auto n) {
  // The longest 64-bit integers take 20 characters, sign included, so to_chars cannot run out of
  // room here.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

std::expected<void, JcsError> write_number(std::string& out, const Value& v) {
  switch (v.kind()) {
    case Kind::u64:
      append_integer(out, v.as_u64());
      return {};
    case Kind::i64:
      append_integer(out, v.as_i64());
      return {};
    default: {
      const double x = v.as_f64();
      // The tests are negated so that NaN, for which every comparison is false, is refused along
      // with the infinities. The limit also keeps the cast to int64_t below in range.
      if (!(std::fabs(x) < kIntegerLimit) || !(std::fabs(x - std::trunc(x)) < kEpsilon))
        return std::unexpected(JcsError{x});
      // -0.0 and 1e-20 both truncate to the integer 0.
      append_integer(out, static_cast<std::int64_t>(std::trunc(x)));
      return {};
    }
  }
}

}  // namespace

// Rearranges the shortest scientific form: 12.5 is first "1.25e+01", giving digits "125" and
// exponent 1, so the point goes after two digits.
std::string plain_decimal(double x) {
  char scientific[32];
  const char* end = std::to_chars(scientific, scientific + sizeof scientific, x, std::chars_format::scientific).ptr;
  std::string_view text(scientific, static_cast<std::size_t>(end - scientific));
  std::string out;
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  std::string digits(text.substr(0, e));
  std::erase(digits, '.');
  int exponent = 0;
  // from_chars takes a minus sign but no plus, so a plus is stepped over.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
  // The decimal point sits after digit number exponent + 1.
  const int point = exponent + 1;
  // For 0.05, "5e-02" gives point -1: one zero goes between "0." and the digit.
  if (point <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

std::string JcsError::message() const {
  // Infinities and NaN have no exponent for plain_decimal to find, so they must not reach it.
  const std::string text = std::isfinite(number) ? plain_decimal(number) : f64_text(number);
  return "JCS: non-integer number " + text + " cannot be canonicalized by this implementation";
}

void write_canonical_string(std::string& out, std::string_view text) { append_string(out, text); }

bool canonical_key_less(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const std::uint32_t x = utf16_order(next_code_point(a, i));
    const std::uint32_t y = utf16_order(next_code_point(b, j));
    if (x != y) return x < y;
  }
  // Equal keys give false, as the sort's strict ordering requires.
  return i == a.size() && j < b.size();
}

std::expected<void, JcsError> write_canonical_value(std::string& out, const Value& value) {
  switch (value.kind()) {
    case Kind::null:
      out += "null";
      return {};
    case Kind::boolean:
      out += value.as_bool() ? "true" : "false";
      return {};
    case Kind::i64:
    case Kind::u64:
    case Kind::f64:
      return write_number(out, value);
    case Kind::string:
      write_canonical_string(out, value.as_string());
      return {};
    case Kind::array: {
      out += '[';
      bool first = true;
      for (const Value& element : value.as_array()) {
        if (!first) out += ',';
        first = false;
        if (auto written = write_canonical_value(out, element); !written) return written;
      }
      out += ']';
      return {};
    }
    case Kind::object: {
      std::vector<const Member*> members;
      members.reserve(value.as_object().size());
      for (const Member& member : value.as_object()) members.push_back(&member);
      std::ranges::sort(members, canonical_key_less, [](const Member* m) -> std::string_view { return m->key; });
      out += '{';
      bool first = true;
      for (const Member* member : members) {
        if (!first) out += ',';
        first = false;
        write_canonical_string(out, member->key);
        out += ':';
        if (auto written = write_canonical_value(out, member->value); !written) return written;
      }
      out += '}';
      return {};
    }
  }
  return {};
}

std::expected<std::string, JcsError> canonical_json(const Value& value) {
  std::string out;
  if (auto written = write_canonical_value(out, value); !written) return std::unexpected(written.error());
  return out;
}

}  // namespace core::json
