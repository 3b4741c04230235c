#include "core/json/writer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The output buffer written through a raw pointer: room is asked for before
// each piece, and the string is cut to what was written when done. Growing
// doubles, so a large text is copied a few times rather than byte by byte.
class Sink {
 public:
  explicit Sink(std::string& out) : out_(out) {
    std::size_t used = out_.size();
    out_.resize_and_overwrite(out_.capacity(), [](char*, std::size_t size) { return size; });
    p_ = out_.data() + used;
    limit_ = out_.data() + out_.size();
  }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  ~Sink() { out_.resize(static_cast<std::size_t>(p_ - out_.data())); }

  // At least `n` writable bytes at the cursor.
  char* room(std::size_t n) {
    if (static_cast<std::size_t>(limit_ - p_) < n) grow(n);
    return p_;
  }
  void advance(char* to) { p_ = to; }
  void put(char c) { *room(1) = c, ++p_; }
  void put(std::string_view text) {
    char* at = room(text.size());
    std::memcpy(at, text.data(), text.size());
    p_ = at + text.size();
  }

 private:
  void grow(std::size_t n) {
    auto used = static_cast<std::size_t>(p_ - out_.data());
    std::size_t want = std::max({out_.size() * 2, used + n, std::size_t{128}});
    out_.resize_and_overwrite(want, [](char*, std::size_t size) { return size; });
    p_ = out_.data() + used;
    limit_ = out_.data() + out_.size();
  }

  std::string& out_;
  char* p_;
  char* limit_;
};

// Room asked for beyond a string's own bytes: the quotes and one block of
// the 16-byte copy, which may store past the last byte it keeps.
constexpr std::size_t kStringSlack = 2 + 16;

#if defined(__SSE2__)
// Bytes that need an escape among 16: the quote, the backslash and every
// byte below 0x20 (compared unsigned, so non-ASCII bytes are not taken).
unsigned escape_marks(__m128i bytes) {
  __m128i quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
  __m128i backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
  __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quote, backslash), control)));
}
#endif

// Writes `text` as a JSON string at the sink's cursor.
void write_string(Sink& out, std::string_view text) {
  const char* s = text.data();
  const char* e = s + text.size();
  char* p = out.room(text.size() + kStringSlack);
  *p++ = '"';
  for (;;) {
    auto left = static_cast<std::size_t>(e - s);
    if (left == 0) break;
#if defined(__SSE2__)
    // Sixteen bytes at a time, stored whole and kept up to the first byte
    // to escape; a tail shorter than that goes byte by byte.
    if (left >= 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), bytes);
      unsigned marks = escape_marks(bytes);
      auto clean = static_cast<std::size_t>(marks == 0 ? 16 : std::countr_zero(marks));
      s += clean;
      p += clean;
      if (marks == 0) continue;
    } else
#endif
    {
      while (s != e && kEscape[static_cast<unsigned char>(*s)] == 0) *p++ = *s++;
      if (s == e) break;
    }
    char escape = kEscape[static_cast<unsigned char>(*s)];
    auto byte = static_cast<unsigned char>(*s++);
    // The escape writes at most six bytes where the room held one.
    out.advance(p);
    p = out.room(static_cast<std::size_t>(e - s) + 6 + kStringSlack);
    *p++ = '\\';
    if (escape == 'u') {
      static constexpr char kHex[] = "0123456789abcdef";
      const char sequence[5] = {'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
      std::memcpy(p, sequence, 5);
      p += 5;
    } else {
      *p++ = escape;
    }
  }
  *p++ = '"';
  out.advance(p);
}

// The longest float text: a sign, 17 digits, and the point and zeros of the
// positional form or the exponent of the other.
constexpr std::size_t kFloatRoom = 32;

// Lays out shortest round-trip digits at `out`; `d` is finite and not zero.
char* write_finite(char* out, double d) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  (void)ec;  // 32 bytes hold every double in scientific form
  const char* p = buf;
  if (*p == '-') {
    *out++ = '-';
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

  auto copy = [&out](const char* from, int n) {
    std::memcpy(out, from, static_cast<std::size_t>(n));
    out += n;
  };
  auto zeros = [&out](int n) {
    std::memset(out, '0', static_cast<std::size_t>(n));
    out += n;
  };
  if (exponent >= -5 && exponent <= 15) {
    if (exponent < 0) {
      copy("0.", 2);
      zeros(-exponent - 1);
      copy(digits, count);
    } else if (count <= exponent + 1) {
      copy(digits, count);
      zeros(exponent + 1 - count);
      copy(".0", 2);
    } else {
      copy(digits, exponent + 1);
      *out++ = '.';
      copy(digits + exponent + 1, count - exponent - 1);
    }
    return out;
  }
  *out++ = digits[0];
  if (count > 1) {
    *out++ = '.';
    copy(digits + 1, count - 1);
  }
  *out++ = 'e';
  *out++ = negative_exponent ? '-' : '+';
  return std::to_chars(out, out + 8, negative_exponent ? -exponent : exponent).ptr;
}

char* write_float_text(char* out, double d) {
  if (d == 0) {
    const char* text = std::signbit(d) ? "-0.0" : "0.0";
    std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
  }
  return write_finite(out, d);
}

// The float text, or null where JSON has no number for it.
void write_f64(Sink& out, double d) {
  if (!std::isfinite(d)) return out.put("null");
  char* at = out.room(kFloatRoom);
  out.advance(write_float_text(at, d));
}

template <class Integer>
void write_integer(Sink& out, Integer n) {
  char* at = out.room(24);
  out.advance(std::to_chars(at, at + 24, n).ptr);
}

}  // namespace

void append_string(std::string& out, std::string_view text) {
  Sink sink(out);
  write_string(sink, text);
}

void append_f64(std::string& out, double d) {
  Sink sink(out);
  write_f64(sink, d);
}

std::string f64_text(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  char buf[kFloatRoom];
  return std::string(buf, write_float_text(buf, d));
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
  // Member names are nearly always plain words: copied whole, no escaping.
  if (std::ranges::all_of(name, [](char c) { return kEscape[static_cast<unsigned char>(c)] == 0; })) {
    out_ += '"';
    out_.append(name);
    out_ += layout_ == Layout::compact ? "\":" : "\": ";
  } else {
    append_string(out_, name);
    out_ += layout_ == Layout::compact ? ":" : ": ";
  }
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
void write_compact(Sink& out, const Value& v) {
  switch (v.kind()) {
    case Kind::null:
      return out.put("null");
    case Kind::boolean:
      return out.put(v.as_bool() ? "true" : "false");
    case Kind::i64:
      return write_integer(out, v.as_i64());
    case Kind::u64:
      return write_integer(out, v.as_u64());
    case Kind::f64:
      return write_f64(out, v.as_f64());
    case Kind::string:
      return write_string(out, v.as_string());
    case Kind::array: {
      out.put('[');
      bool first = true;
      for (const Value& element : v.as_array()) {
        if (!first) out.put(',');
        first = false;
        write_compact(out, element);
      }
      return out.put(']');
    }
    case Kind::object: {
      out.put('{');
      bool first = true;
      for (const Member& member : v.as_object()) {
        if (!first) out.put(',');
        first = false;
        write_string(out, member.key);
        out.put(':');
        write_compact(out, member.value);
      }
      return out.put('}');
    }
  }
}

}  // namespace

std::string to_text(const Value& v, Layout layout) {
  if (layout == Layout::compact) {
    std::string out;
    out.reserve(128);
    {
      Sink sink(out);
      write_compact(sink, v);
    }
    return out;
  }
  Writer writer(layout);
  writer.value(v);
  return writer.take();
}

}  // namespace core::json
