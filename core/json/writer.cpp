#include "core/json/writer.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace core::json {
namespace {

// 0: copy as is; 'u': \u00xx; any other: the letter after the backslash.
constexpr std::array<char, 256> kEscape = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = 'u';
  table['\b'] = 'b';
  table['\t'] = 't';
  table['\n'] = 'n';
  table['\f'] = 'f';
  table['\r'] = 'r';
  table['"'] = '"';
  table['\\'] = '\\';
  return table;
}();

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

constexpr std::uint64_t has_zero_byte(std::uint64_t v) {
  return (v - kOnes) & ~v & kHighs;
}

// Marks each of 8 little-endian bytes below 0x20 or equal to '"' or '\\';
// only the lowest mark is sure to be exact, which is the one used.
constexpr std::uint64_t needs_escape(std::uint64_t w) {
  return ((w - 0x20 * kOnes) & ~w & kHighs) | has_zero_byte(w ^ ('"' * kOnes)) |
         has_zero_byte(w ^ ('\\' * kOnes));
}

// Lays out shortest round-trip digits; `d` is finite and not zero.
void append_finite(std::string& out, double d) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  (void)ec;  // 32 bytes hold every double in scientific form
  const char* p = buf;
  if (*p == '-') {
    out += '-';
    ++p;
  }
  char digits[20];
  int count = 0;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  ++p;  // 'e'
  bool negative_exponent = *p == '-';
  ++p;
  int exponent = 0;
  for (; p != end; ++p) exponent = exponent * 10 + (*p - '0');
  if (negative_exponent) exponent = -exponent;

  if (exponent >= -5 && exponent <= 15) {
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(digits, count);
    } else if (count <= exponent + 1) {
      out.append(digits, count);
      out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
      out += ".0";
    } else {
      out.append(digits, exponent + 1);
      out += '.';
      out.append(digits + exponent + 1, count - exponent - 1);
    }
    return;
  }
  out += digits[0];
  if (count > 1) {
    out += '.';
    out.append(digits + 1, count - 1);
  }
  out += 'e';
  out += negative_exponent ? '-' : '+';
  char exp_buf[8];
  auto exp_end =
      std::to_chars(exp_buf, exp_buf + sizeof exp_buf, negative_exponent ? -exponent : exponent).ptr;
  out.append(exp_buf, exp_end);
}

void append_float_text(std::string& out, double d) {
  if (d == 0) {
    out += std::signbit(d) ? "-0.0" : "0.0";
    return;
  }
  append_finite(out, d);
}

}  // namespace

void append_string(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  const char* run = text.data();
  const char* end = run + text.size();
  const char* p = run;
  for (;;) {
    // Eight bytes at a time up to the next byte that needs an escape.
    while (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if (std::uint64_t marks = needs_escape(w)) {
        p += std::countr_zero(marks) / 8;
        break;
      }
      p += 8;
    }
    while (p != end && kEscape[static_cast<unsigned char>(*p)] == 0) ++p;
    if (p == end) break;
    out.append(run, p);
    char escape = kEscape[static_cast<unsigned char>(*p)];
    if (escape == 'u') {
      static constexpr char kHex[] = "0123456789abcdef";
      auto byte = static_cast<unsigned char>(*p);
      const char sequence[6] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
      out.append(sequence, 6);
    } else {
      const char sequence[2] = {'\\', escape};
      out.append(sequence, 2);
    }
    run = ++p;
  }
  out.append(run, end);
  out += '"';
}

void append_f64(std::string& out, double d) {
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  append_float_text(out, d);
}

std::string f64_text(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  std::string out;
  append_float_text(out, d);
  return out;
}

void Writer::indent() {
  out_.append(2 * has_element_.size(), ' ');
}

void Writer::key(std::string_view name) {
  // Only called inside an object.
  std::uint8_t& has = has_element_.back();
  if (layout_ == Layout::compact) {
    if (has) out_ += ',';
  } else {
    out_ += has ? ",\n" : "\n";
    indent();
  }
  has = true;
  append_string(out_, name);
  out_ += layout_ == Layout::compact ? ":" : ": ";
  after_key_ = true;
}

void Writer::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_element_.empty()) return;
  std::uint8_t& has = has_element_.back();
  if (layout_ == Layout::compact) {
    if (has) out_ += ',';
  } else {
    out_ += has ? ",\n" : "\n";
    indent();
  }
  has = true;
}

void Writer::open(char bracket) {
  before_value();
  out_ += bracket;
  has_element_.push_back(false);
}

void Writer::close(char bracket) {
  bool had = has_element_.back();
  has_element_.pop_back();
  if (layout_ == Layout::pretty && had) {
    out_ += '\n';
    indent();
  }
  out_ += bracket;
}

void Writer::null() {
  before_value();
  out_ += "null";
}

void Writer::boolean(bool b) {
  before_value();
  out_ += b ? "true" : "false";
}

void Writer::integer(std::int64_t n) {
  before_value();
  char buf[24];
  out_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

void Writer::integer(std::uint64_t n) {
  before_value();
  char buf[24];
  out_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

void Writer::number(double d) {
  before_value();
  append_f64(out_, d);
}

void Writer::string(std::string_view text) {
  before_value();
  append_string(out_, text);
}

void Writer::value(const Value& v) {
  switch (v.kind()) {
    case Kind::null:
      return null();
    case Kind::boolean:
      return boolean(v.as_bool());
    case Kind::i64:
      return integer(v.as_i64());
    case Kind::u64:
      return integer(v.as_u64());
    case Kind::f64:
      return number(v.as_f64());
    case Kind::string:
      return string(v.as_string());
    case Kind::array:
      begin_array();
      for (const Value& element : v.as_array()) value(element);
      return end_array();
    case Kind::object:
      begin_object();
      for (const Member& member : v.as_object()) {
        key(member.key);
        value(member.value);
      }
      return end_object();
  }
}

namespace {

// The compact text of a tree in one recursive pass, without the streaming
// writer's bookkeeping.
void append_compact(std::string& out, const Value& v) {
  char buf[24];
  switch (v.kind()) {
    case Kind::null:
      out += "null";
      return;
    case Kind::boolean:
      out += v.as_bool() ? "true" : "false";
      return;
    case Kind::i64:
      out.append(buf, std::to_chars(buf, buf + sizeof buf, v.as_i64()).ptr);
      return;
    case Kind::u64:
      out.append(buf, std::to_chars(buf, buf + sizeof buf, v.as_u64()).ptr);
      return;
    case Kind::f64:
      append_f64(out, v.as_f64());
      return;
    case Kind::string:
      append_string(out, v.as_string());
      return;
    case Kind::array: {
      out += '[';
      bool first = true;
      for (const Value& element : v.as_array()) {
        if (!first) out += ',';
        first = false;
        append_compact(out, element);
      }
      out += ']';
      return;
    }
    case Kind::object: {
      out += '{';
      bool first = true;
      for (const Member& member : v.as_object()) {
        if (!first) out += ',';
        first = false;
        append_string(out, member.key);
        out += ':';
        append_compact(out, member.value);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

std::string to_text(const Value& v, Layout layout) {
  if (layout == Layout::compact) {
    std::string out;
    out.reserve(128);
    append_compact(out, v);
    return out;
  }
  Writer writer(layout);
  writer.value(v);
  return writer.take();
}

}  // namespace core::json
