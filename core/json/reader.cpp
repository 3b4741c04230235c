#include "core/json/reader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/base/utf8.hpp"
#include "core/json/unexpected.hpp"

namespace core::json {
namespace {

using detail::digit_values_at;
using detail::digits_value;
using detail::kHighs;
using detail::kOnes;
using detail::kPowersOfTen;
using detail::kPowersOfTenU64;
using detail::leading_digits;

constexpr std::uint64_t has_zero_byte(std::uint64_t v) {
  return (v - kOnes) & ~v & kHighs;
}

// Marks the high bit of each of 8 little-endian bytes that is a quote, a
// backslash, a control or a non-ASCII byte. Bytes above the first marked one
// may be marked falsely (borrows); the lowest mark is always exact.
constexpr std::uint64_t needs_look(std::uint64_t w) {
  return (w & kHighs) | ((w - 0x20 * kOnes) & ~w & kHighs) | has_zero_byte(w ^ ('"' * kOnes)) |
         has_zero_byte(w ^ ('\\' * kOnes));
}

#if defined(__SSE2__)
// The same marks for 16 bytes, one bit each and all exact: a signed compare
// below 0x20 takes the controls and every non-ASCII byte at once.
unsigned needs_look16(const char* p) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
  __m128i backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
  __m128i low = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quote, backslash), low)));
}
#endif

// Nineteen decimal digits always fit in 64 bits.
constexpr int kExactDigits = 19;
constexpr std::uint64_t kExactMantissa = std::uint64_t{1} << 53;

bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

// Takes digits from `p` onto `value` while `count` stays within `limit`,
// eight bytes at a time where the text allows; answers where it stopped.
[[gnu::always_inline]] inline const char* take_digits(const char* p, const char* end, std::uint64_t& value,
                                                      int& count, int limit) {
  while (end - p >= 8) {
    std::uint64_t t = digit_values_at(p);
    int n = std::min(leading_digits(t), limit - count);
    if (n == 0) return p;
    value = value * kPowersOfTenU64[n] + digits_value(t << (64 - 8 * n));
    count += n;
    p += n;
    if (n < 8) return p;
  }
  for (; p != end && is_digit(*p) && count < limit; ++p, ++count)
    value = value * 10 + static_cast<std::uint64_t>(*p - '0');
  return p;
}

// A mantissa below 2^64 over or times an exact power of ten, rounded once to
// the 64 bits of an x87 long double, then to a double: right unless the
// first rounding lands exactly halfway between two doubles (answers false).
bool extended_to_double(std::uint64_t mantissa, long exponent, double& out) {
  if constexpr (std::numeric_limits<long double>::digits == 64) {
    static constexpr long double kPowers[] = {
        1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
        1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    // Powers of ten up to 10^27 are exact in 64 bits (5^27 < 2^64).
    if (exponent < -27 || exponent > 27) return false;
    long double x = static_cast<long double>(mantissa);
    x = exponent < 0 ? x / kPowers[-exponent] : x * kPowers[exponent];
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);  // the significand, its top bit explicit
    if ((bits & 0x7FF) == 0x400) return false;
    out = static_cast<double>(x);
    return true;
  } else {
    return false;
  }
}

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// from_chars reports both overflow and underflow as out of range; the
// decimal exponent of the first significant digit tells them apart.
bool overflows(std::string_view number) {
  std::size_t i = number[0] == '-' ? 1 : 0;
  long magnitude = 0;
  bool seen = false;
  bool fraction = false;
  for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
    char c = number[i];
    if (c == '.') {
      fraction = true;
      continue;
    }
    if (!seen) {
      if (c == '0') {
        if (fraction) --magnitude;
        continue;
      }
      seen = true;
      if (fraction) --magnitude;
      continue;
    }
    if (!fraction) ++magnitude;
  }
  if (!seen) return false;
  if (i < number.size()) {
    long exponent = 0;
    bool negative = false;
    ++i;
    if (number[i] == '+' || number[i] == '-') negative = number[i++] == '-';
    for (; i < number.size(); ++i) exponent = std::min(exponent * 10 + (number[i] - '0'), 1'000'000'000L);
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude > 0;
}

// The first byte at or after `p` a string must look at: a quote, a
// backslash, a control or a non-ASCII byte; `end` when there is none.
[[gnu::always_inline]] inline const char* find_special(const char* p, const char* end) {
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    if (unsigned marks = needs_look16(p)) return p + std::countr_zero(marks);
  }
#endif
  for (; end - p >= 8; p += 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if (std::uint64_t marks = needs_look(w)) return p + std::countr_zero(marks) / 8;
  }
  for (; p != end; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) return p;
  }
  return p;
}

// From a non-ASCII byte in a text: the first quote, backslash or control,
// when every byte before it is ASCII or part of a well-formed two-byte
// character (accented Latin text); null for anything else, which is left
// to the full reading.
[[gnu::always_inline]] inline const char* past_two_byte_text(const char* p, const char* end) {
#if defined(__SSE2__)
  unsigned carry = 0;  // a lead byte closed the last sixteen
  for (; end - p >= 16; p += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto mask = [](__m128i marks) { return static_cast<unsigned>(_mm_movemask_epi8(marks)); };
    unsigned high = mask(bytes);
    unsigned stop = mask(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')))) |
                    (mask(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20))) & ~high);
    if (high | carry) {
      // Signed, C2-DF lead a two-byte character and 80-BF continue one.
      unsigned lead = mask(_mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-63)),
                                         _mm_cmplt_epi8(bytes, _mm_set1_epi8(-32))));
      unsigned follow = mask(_mm_cmplt_epi8(bytes, _mm_set1_epi8(-64)));
      // Up to the stop, which must not be owed a continuation either.
      unsigned through = stop != 0 ? stop ^ (stop - 1) : 0xFFFF;
      if ((((lead << 1 | carry) ^ follow) | (high & ~(lead | follow))) & through) return nullptr;
      carry = lead >> 15;
    }
    if (stop != 0) return p + std::countr_zero(stop);
  }
#endif
  static_cast<void>(p);
  static_cast<void>(end);
  return nullptr;
}

// The closing quote of a text without escapes, from the first byte past
// its plain ASCII (see find_special): accented text is taken whole when well
// formed. Null leaves the text to the full reading.
[[gnu::always_inline]] inline const char* plain_close(const char* p, const char* end) {
  if (p != end && static_cast<unsigned char>(*p) >= 0x80) p = past_two_byte_text(p, end);
  return p != nullptr && p != end && *p == '"' ? p : nullptr;
}

// Most texts are short: they are copied without a call, in two
// overlapping moves of eight or four bytes.
[[gnu::always_inline]] inline void copy_bytes(char* to, const char* from, std::size_t size) {
  auto move = [&](auto word) {
    constexpr std::size_t kWidth = sizeof word;
    decltype(word) last;
    std::memcpy(&word, from, kWidth);
    std::memcpy(&last, from + size - kWidth, kWidth);
    std::memcpy(to, &word, kWidth);
    std::memcpy(to + size - kWidth, &last, kWidth);
  };
  if (size > 16) {
    std::memcpy(to, from, size);
  } else if (size >= 8) {
    move(std::uint64_t{});
  } else if (size >= 4) {
    move(std::uint32_t{});
  } else if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
}

}  // namespace

Error Reader::error_at(std::string_view message, const char* at) const {
  std::size_t line = 1;
  const char* line_start = begin_;
  for (const char* p = begin_; p != at; ++p) {
    if (*p == '\n') {
      ++line;
      line_start = p + 1;
    }
  }
  return Error{fmt::format("{} at line {} column {}", message, line, at - line_start)};
}

bool Reader::literal_in_full(std::string_view word) {
  ++pos_;  // the first letter, already seen
  for (char expected : word.substr(1)) {
    if (pos_ == end_) return failed(error("EOF while parsing a value"));
    if (*pos_++ != expected) return failed(error("expected ident"));
  }
  return true;
}

Number Number::of(const Value& value) {
  Number n;
  n.kind = value.kind();
  switch (n.kind) {
    case Kind::u64:
      n.u = value.as_u64();
      break;
    case Kind::i64:
      n.i = value.as_i64();
      break;
    default:
      n.whole = false;
      n.f = value.as_f64();
      break;
  }
  return n;
}

Value Number::value() const {
  switch (kind) {
    case Kind::u64:
      return Value(u);
    case Kind::i64:
      return Value(i);
    default:
      return Value(f);
  }
}

namespace {

Number float_number(double d, bool whole) {
  Number n;
  n.kind = Kind::f64;
  n.whole = whole;
  n.f = d;
  return n;
}

}  // namespace

bool Reader::full_number_to(Number& out) {
  // The position is kept in a local: the compiler cannot keep pos_ in a
  // register across reads of the bytes, which might alias it.
  const char* p = pos_;
  const char* const start = p;
  auto refuse = [&](const char* at, std::string_view message) {
    pos_ = at;
    return failed(error(message));
  };
  auto refuse_next = [&](const char* at, std::string_view message) {
    pos_ = at;
    return failed(error_next(message));
  };
  bool negative = *p == '-';
  if (negative) {
    ++p;
    if (p == end_) return refuse(p, "EOF while parsing a value");
    if (!is_digit(*p)) return refuse(p + 1, "invalid number");
  }
  // Every digit up to nineteen goes into `mantissa` exactly; `exact` turns
  // false when more were written.
  std::uint64_t mantissa = 0;
  int digits = 0;
  bool exact = true;
  if (*p == '0') {
    ++p;
    if (p != end_ && is_digit(*p)) return refuse_next(p, "invalid number");
  } else {
    p = take_digits(p, end_, mantissa, digits, kExactDigits);
    if (p != end_ && is_digit(*p)) {
      // Beyond nineteen digits: a whole number may still fit in 64 bits.
      for (; p != end_ && is_digit(*p); ++p) {
        auto digit = static_cast<std::uint64_t>(*p - '0');
        if (exact && mantissa <= (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
          mantissa = mantissa * 10 + digit;
        } else {
          exact = false;
        }
      }
    }
  }
  bool integral = p == end_ || (*p != '.' && *p != 'e' && *p != 'E');
  if (integral && exact) {
    pos_ = p;
    if (!negative) {
      out.kind = Kind::u64;
      out.whole = true;
      out.u = mantissa;
      return true;
    }
    constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
    if (mantissa == 0) {
      out = float_number(-0.0, true);
      return true;
    }
    if (mantissa <= kMinMagnitude) {
      out.kind = Kind::i64;
      out.whole = true;
      out.i = static_cast<std::int64_t>(0 - mantissa);
      return true;
    }
  }
  // The digits as one integer and a power of ten, for the exact paths.
  long exponent = 0;
  if (p != end_ && *p == '.') {
    ++p;
    if (p == end_) return refuse(p, "EOF while parsing a value");
    if (!is_digit(*p)) return refuse_next(p, "invalid number");
    if (exact) {
      int before = digits;
      p = take_digits(p, end_, mantissa, digits, kExactDigits);
      exponent = before - digits;
    }
    if (p != end_ && is_digit(*p)) {
      exact = false;
      while (p != end_ && is_digit(*p)) ++p;
    }
  }
  if (p != end_ && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative_exponent = false;
    if (p != end_ && (*p == '+' || *p == '-')) negative_exponent = *p++ == '-';
    if (p == end_) return refuse(p, "EOF while parsing a value");
    if (!is_digit(*p)) return refuse(p + 1, "invalid number");
    long written = 0;
    for (; p != end_ && is_digit(*p); ++p) written = std::min(written * 10 + (*p - '0'), 100'000L);
    exponent += negative_exponent ? -written : written;
  }
  pos_ = p;
  if (exact) {
    double d = 0;
    // Clinger's fast path: an integer below 2^53 times or over an exact
    // power of ten rounds once, so it is the correctly rounded double.
    if (mantissa <= kExactMantissa && exponent >= -22 && exponent <= 22) {
      d = static_cast<double>(mantissa);
      d = exponent < 0 ? d / kPowersOfTen[-exponent] : d * kPowersOfTen[exponent];
      out = float_number(negative ? -d : d, integral);
      return true;
    }
    if (extended_to_double(mantissa, exponent, d)) {
      out = float_number(negative ? -d : d, integral);
      return true;
    }
  }
  double d = 0;
  auto [ptr, ec] = std::from_chars(start, p, d);
  if (ec == std::errc::result_out_of_range) {
    if (overflows(std::string_view(start, static_cast<std::size_t>(p - start))))
      return failed(error("number out of range"));
    d = negative ? -0.0 : 0.0;
  }
  out = float_number(d, integral);
  return true;
}

bool Reader::full_f64_to(double& out) {
  Number number;
  if (!full_number_to(number)) return false;
  out = number.to_f64();
  return true;
}

bool Reader::hex4(std::uint16_t& out) {
  if (end_ - pos_ < 4) {
    pos_ = end_;
    return failed(error("EOF while parsing a string"));
  }
  std::uint16_t n = 0;
  for (int i = 0; i < 4; ++i) {
    int digit = hex_digit(pos_[i]);
    if (digit < 0) {
      pos_ += 4;
      return failed(error("invalid escape"));
    }
    n = static_cast<std::uint16_t>(n * 16 + digit);
  }
  pos_ += 4;
  out = n;
  return true;
}

bool Reader::escape(std::string& scratch) {
  // At the byte after the backslash.
  if (pos_ == end_) return failed(error("EOF while parsing a string"));
  char c = *pos_++;
  switch (c) {
    case '"':
      scratch += '"';
      return true;
    case '\\':
      scratch += '\\';
      return true;
    case '/':
      scratch += '/';
      return true;
    case 'b':
      scratch += '\b';
      return true;
    case 'f':
      scratch += '\f';
      return true;
    case 'n':
      scratch += '\n';
      return true;
    case 'r':
      scratch += '\r';
      return true;
    case 't':
      scratch += '\t';
      return true;
    case 'u':
      break;
    default:
      return failed(error("invalid escape"));
  }
  std::uint16_t high = 0;
  if (!hex4(high)) return false;
  std::uint32_t n = high;
  if (n >= 0xDC00 && n <= 0xDFFF) return failed(error("lone leading surrogate in hex escape"));
  if (n >= 0xD800 && n <= 0xDBFF) {
    if (pos_ == end_) return failed(error("EOF while parsing a string"));
    if (*pos_++ != '\\') return failed(error("unexpected end of hex escape"));
    if (pos_ == end_) return failed(error("EOF while parsing a string"));
    if (*pos_++ != 'u') return failed(error("unexpected end of hex escape"));
    std::uint16_t low = 0;
    if (!hex4(low)) return false;
    if (low < 0xDC00 || low > 0xDFFF) return failed(error("lone leading surrogate in hex escape"));
    n = 0x10000 + ((n - 0xD800) << 10) + (low - 0xDC00u);
  }
  append_utf8(scratch, n);
  return true;
}

[[gnu::always_inline]] inline bool Reader::string_at(const char*& p, std::string_view& text, std::string& scratch) {
  const char* run = p + 1;  // past the opening quote
  const char* close = find_special(run, end_);
  // Most keys and texts are plain ASCII: the first byte to look at closes
  // them.
  if (close != end_ && *close == '"') [[likely]] {
    text = std::string_view(run, static_cast<std::size_t>(close - run));
    p = close + 1;
    return true;
  }
  if (!string_rest(run, close, text, scratch)) return false;
  p = pos_;
  return true;
}

bool Reader::string_to(std::string_view& text, std::string& scratch) {
  const char* p = pos_;
  if (!string_at(p, text, scratch)) return false;
  pos_ = p;
  return true;
}

bool Reader::string_into(std::string& out) {
  const char* run = pos_ + 1;
  const char* p = find_special(run, end_);
  std::string_view text;
  if (const char* close = plain_close(p, end_)) [[likely]] {
    text = std::string_view(run, static_cast<std::size_t>(close - run));
    pos_ = close + 1;
  } else {
    // Escapes are decoded straight into `out`, which is then the text.
    if (!string_rest(run, p, text, out)) return false;
    if (text.data() == out.data()) return true;
  }
  // The size asked for, not the one passed in: libstdc++ 12 passes the
  // grown capacity when it has to grow.
  out.resize_and_overwrite(text.size(), [&](char* to, std::size_t) {
    copy_bytes(to, text.data(), text.size());
    return text.size();
  });
  return true;
}

bool Reader::string_rest(const char* run, const char* p, std::string_view& text, std::string& scratch) {
  bool escaped = false;
  bool bad_utf8 = false;
  for (;; p = find_special(p, end_)) {
    if (p == end_) {
      pos_ = p;
      return failed(error("EOF while parsing a string"));
    }
    auto c = static_cast<unsigned char>(*p);
    if (c == '"') {
      if (escaped) {
        scratch.append(run, p);
        text = scratch;
      } else {
        text = std::string_view(run, static_cast<std::size_t>(p - run));
      }
      pos_ = p + 1;
      if (bad_utf8) return failed(error("invalid unicode code point"));
      return true;
    }
    if (c == '\\') {
      if (!escaped) scratch.clear();
      escaped = true;
      scratch.append(run, p);
      pos_ = p + 1;
      if (!escape(scratch)) return false;
      p = run = pos_;
    } else if (c < 0x20) {
      pos_ = p + 1;
      return failed(error("control character (\\u0000-\\u001F) found while parsing a string"));
    } else {
      p = past_utf8(p, bad_utf8);
    }
  }
}

const char* Reader::past_utf8(const char* p, bool& bad) const {
  // A run of non-ASCII characters; a malformed sequence is reported once the
  // string is whole, as its end (or an earlier fault) decides the position.
  while (p != end_ && static_cast<unsigned char>(*p) >= 0x80) {
    auto c = static_cast<unsigned char>(*p);
    if (c >= 0xC2 && c <= 0xDF && end_ - p >= 2 && (static_cast<unsigned char>(p[1]) & 0xC0) == 0x80) {
      p += 2;  // a two-byte character (accented Latin text), well formed
      continue;
    }
    auto at = static_cast<std::size_t>(p - begin_);
    if (!decode_utf8(std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)), at)) bad = true;
    p = begin_ + at;
  }
  return p;
}

[[gnu::always_inline]] inline bool Reader::text_at(const char*& p, detail::Slot& out) {
  std::string_view text;
  if (!string_at(p, text, scratch_)) return false;
  out = detail::Build::text(text, readable_after(text), arena_);
  return true;
}

[[gnu::always_inline]] inline bool Reader::scalar_at(const char*& p, detail::Slot& out) {
  auto literal = [&](std::string_view word, Kind kind, std::uint64_t bits) {
    out = detail::Build::scalar(kind, bits);
    return literal_at(p, word);
  };
  switch (*p) {
    case 'n':
      return literal("null", Kind::null, 0);
    case 't':
      return literal("true", Kind::boolean, 1);
    case 'f':
      return literal("false", Kind::boolean, 0);
    case '"':
      return text_at(p, out);
    default:
      break;
  }
  if (*p != '-' && !is_digit(*p)) {
    pos_ = p;
    return failed(error_next("expected value"));
  }
  Number number;
  if (!number_at(p, number)) return false;
  out = detail::Build::scalar(number.kind, number.u);
  return true;
}

detail::Slot* Reader::grow_stack(detail::Slot* top) {
  auto used = static_cast<std::size_t>(top - stack_.data());
  stack_.resize(std::max<std::size_t>(64, stack_.size() * 2));
  return stack_.data() + used;
}

bool Reader::read_tree(std::size_t& count) {
  using detail::Slot;
  // The open arrays and objects, innermost last: where each one's places
  // start on the stack. enter_level bounds how many.
  struct Frame {
    std::uint32_t base;
    bool object;
  };
  std::array<Frame, kMaxDepth> frames;
  std::size_t open = 0;
  Slot* top = stack_.data();
  const char* p = pos_;
  auto push = [&](Slot slot) {
    if (top == stack_.data() + stack_.size()) [[unlikely]]
      top = grow_stack(top);
    *top++ = slot;
  };
  // At '[' or '{'.
  auto enter = [&] {
    pos_ = p;
    if (!enter_level()) return false;
    frames[open++] = {static_cast<std::uint32_t>(top - stack_.data()), *p == '{'};
    ++p;
    return true;
  };
  if (!enter()) return false;
  bool first = true;  // the innermost array or object has nothing in it yet
  for (;;) {
    // The next element, or key and colon, of the innermost array or object,
    // or its close. The common compact steps are taken here; any other
    // goes to the full step with every message.
    Step step = Step::more;
    if (frames[open - 1].object) {
      Quick quick = quick_key_step(p, first);
      if (quick == Quick::more) {
        Slot key;
        if (!text_at(p, key)) return false;
        push(key);
      } else if (quick == Quick::closed) {
        step = Step::closed;
      } else {
        pos_ = p;
        std::string_view key;
        step = key_step_in_full(first, key, scratch_);
        p = pos_;
        if (step == Step::more) push(detail::Build::text(key, readable_after(key), arena_));
      }
      if (step == Step::more && !colon_at(p)) return false;
    } else {
      Quick quick = quick_element_step(p, first);
      if (quick == Quick::closed) {
        step = Step::closed;
      } else if (quick == Quick::other) {
        pos_ = p;
        step = element_step_in_full(first);
        p = pos_;
      }
    }
    first = false;
    if (step == Step::failed) return false;
    if (step == Step::closed) {
      Frame closed = frames[--open];
      leave();
      Slot* places = stack_.data() + closed.base;
      auto size = static_cast<std::size_t>(top - places);
      if (closed.object && form_ == Form::payload) size = sort_members(places, size);
      if (open == 0) {
        pos_ = p;
        count = size;
        return true;
      }
      Slot built = detail::Build::block(closed.object ? Kind::object : Kind::array, places, size, arena_);
      top = places;
      push(built);
      continue;
    }
    // A value: an array or object opens, anything else is read whole.
    if (peek_at(p) == kEnd) {
      pos_ = p;
      return failed(error_next("EOF while parsing a value"));
    }
    if (*p == '[' || *p == '{') {
      if (!enter()) return false;
      first = true;
      continue;
    }
    Slot slot;
    if (!scalar_at(p, slot)) return false;
    push(slot);
  }
}

Result<Value> Reader::value() {
  if (stack_.size() < 64) stack_.resize(64);
  arena_.start(static_cast<std::size_t>(end_ - pos_));
  int c = peek();
  if (c == '[' || c == '{') {
    std::size_t count = 0;
    if (!read_tree(count)) return std::unexpected(take_failure());
    return detail::Build::root(c == '[' ? Kind::array : Kind::object, stack_.data(), count, arena_);
  }
  if (c == kEnd) return std::unexpected(error_next("EOF while parsing a value"));
  detail::Slot slot;
  const char* p = pos_;
  if (!scalar_at(p, slot)) return std::unexpected(take_failure());
  pos_ = p;
  Value out = detail::Build::alone(slot);
  arena_.reset();
  return out;
}

std::size_t Reader::sort_members(detail::Slot* pairs, std::size_t count) {
  std::vector<std::uint32_t> order = detail::canonical_order(
      count / 2, [&](std::size_t i) { return detail::Build::text_of(pairs[i * 2]); });
  if (order.empty()) return count;
  std::vector<detail::Slot> sorted;
  sorted.reserve(order.size() * 2);
  for (std::uint32_t i : order) sorted.insert(sorted.end(), pairs + i * 2, pairs + i * 2 + 2);
  std::copy(sorted.begin(), sorted.end(), pairs);
  return sorted.size();
}

Reader::Step Reader::element_step_in_full(bool& first) {
  int c = peek();
  if (c == ']') {
    ++pos_;
    return Step::closed;
  }
  if (!first) {
    if (c == ',') {
      ++pos_;
      c = peek();
      if (c == ']') return step_failed(error_next("trailing comma"));
      if (c == kEnd) return step_failed(error("EOF while parsing a value"));
    } else if (c == kEnd) {
      return step_failed(error("EOF while parsing a list"));
    } else {
      return step_failed(error_next("expected `,` or `]`"));
    }
  } else if (c == kEnd) {
    return step_failed(error("EOF while parsing a list"));
  }
  first = false;
  return Step::more;
}

Reader::Step Reader::key_step_in_full(bool& first, std::string_view& key, std::string& scratch) {
  int c = peek();
  if (c == '}') {
    ++pos_;
    return Step::closed;
  }
  if (!first) {
    if (c == ',') {
      ++pos_;
      c = peek();
      if (c == '}') return step_failed(error_next("trailing comma"));
    } else if (c == kEnd) {
      return step_failed(error("EOF while parsing an object"));
    } else {
      return step_failed(error_next("expected `,` or `}`"));
    }
  }
  if (c == kEnd) return step_failed(error("EOF while parsing an object"));
  if (c != '"') return step_failed(error_next("key must be a string"));
  first = false;
  scratch.clear();
  return string_to(key, scratch) ? Step::more : Step::failed;
}

bool Reader::colon_in_full() {
  int c = peek();
  if (c == ':') {
    ++pos_;
    return true;
  }
  if (c == kEnd) return failed(error("EOF while parsing an object"));
  return failed(error_next("expected `:`"));
}

bool Reader::close_array_to() {
  int c = peek();
  if (c == ']') {
    ++pos_;
    return true;
  }
  if (c == ',') {
    ++pos_;
    if (peek() == ']') return failed(error_next("trailing comma"));
    return failed(error_next("trailing characters"));
  }
  if (c == kEnd) return failed(error("EOF while parsing a list"));
  return failed(error_next("trailing characters"));
}

Result<void> Reader::close_single_member() {
  int c = peek();
  if (c == '}') {
    ++pos_;
    return {};
  }
  if (c == kEnd) return std::unexpected(error("EOF while parsing an object"));
  return std::unexpected(error_next("expected value"));
}

Result<void> Reader::skip() {
  if (!skip_value()) return std::unexpected(take_failure());
  return {};
}

bool Reader::skip_value() {
  int c = peek();
  switch (c) {
    case kEnd:
      return failed(error_next("EOF while parsing a value"));
    case 'n':
      return literal_to("null");
    case 't':
      return literal_to("true");
    case 'f':
      return literal_to("false");
    case '"': {
      std::string_view text;
      return string_to(text, scratch_);
    }
    case '[': {
      if (!enter_level()) return false;
      ++pos_;
      bool first = true;
      Step step;
      while ((step = element_step(first)) == Step::more) {
        if (!skip_value()) return false;
      }
      if (step == Step::failed) return false;
      leave();
      return true;
    }
    case '{': {
      if (!enter_level()) return false;
      ++pos_;
      bool first = true;
      std::string_view key;
      Step step;
      while ((step = key_step(first, key, scratch_)) == Step::more) {
        if (!take_colon() || !skip_value()) return false;
      }
      if (step == Step::failed) return false;
      leave();
      return true;
    }
    default:
      break;
  }
  if (c != '-' && !is_digit(c)) return failed(error_next("expected value"));
  Number number;
  return number_to(number);
}

Result<void> Reader::finish() {
  if (peek() != kEnd) return std::unexpected(error_next("trailing characters"));
  return {};
}

Result<std::string> Reader::describe_next() {
  int c = peek();
  switch (c) {
    case '[':
      return std::string("sequence");
    case '{':
      return std::string("map");
    case kEnd:
      return std::unexpected(error_next("EOF while parsing a value"));
    default:
      return unexpected_phrase(TRY(value()));
  }
}

Result<Value> parse(std::string_view text) {
  Reader reader(text);
  Value value = TRY(reader.value());
  TRY(reader.finish());
  return value;
}

Result<Value> parse_payload(std::string_view text) {
  Reader reader(text, Form::payload);
  Value value = TRY(reader.value());
  TRY(reader.finish());
  return value;
}

}  // namespace core::json
