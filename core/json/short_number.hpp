// Digits read eight at a time, and the short numbers most documents hold
// (up to seven digits, up to seven more after a point, no exponent) read in
// one pass: small enough to be inlined where a record wants a number.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace core::json::detail {

static_assert(std::endian::native == std::endian::little, "digits are read from words little-endian");

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

inline constexpr std::uint64_t kPowersOfTenU64[] = {1,       10,        100,        1'000,      10'000,
                                                    100'000, 1'000'000, 10'000'000, 100'000'000};
inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of eight digit values (0-9) in the bytes of a word, the first
// digit in the lowest byte.
constexpr std::uint64_t digits_value(std::uint64_t w) {
  w = w * 10 + (w >> 8);  // pairs of digits in every other byte
  w = ((w & 0x000000FF000000FFULL) * 0x000F424000000064ULL +
       ((w >> 16) & 0x000000FF000000FFULL) * 0x0000271000000001ULL) >>
      32;
  return w;
}
static_assert(digits_value(0x0807060504030201ULL) == 12345678);
// The digits of a word shifted up so the `n` first stand at the top.
static_assert(digits_value(0x0302010000000000ULL) == 123);

// Marks the high bit of each byte of a word, already made digit values,
// that is no digit (its value reaches 10). A mark may be false only above a
// byte of 0x8A or more (a carry), which a run of digits never holds.
[[gnu::always_inline]] inline std::uint64_t non_digits(std::uint64_t t) {
  return ((t + 0x76 * kOnes) | t) & kHighs;
}
// The digits 0-9 starting such a word: how many (eight when all are).
[[gnu::always_inline]] inline int leading_digits(std::uint64_t t) {
  return std::countr_zero(non_digits(t)) / 8;
}

[[gnu::always_inline]] inline std::uint64_t digit_values_at(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w ^ (0x30 * kOnes);  // digits become their values
}

// A short number as written: all its digits as one integer and how many of
// them stood after the point (none for a whole number).
struct ShortNumber {
  std::uint64_t mantissa;
  unsigned fraction;
  bool negative;

  // Below 10^14, so exact, over an exact power of ten: rounded once.
  [[nodiscard]] double to_f64() const {
    auto d = static_cast<double>(static_cast<std::int64_t>(mantissa));
    if (fraction != 0) d /= kPowersOfTen[fraction];
    return negative ? -d : d;
  }
};

// Reads a short number at `p` (at '-' or a digit); answers the position
// after it, or null for any other shape (left to the full reading), which
// for a reader of integers (`kWhole`) includes every fraction. At least 18
// bytes must be readable from `p`.
template <bool kWhole = false>
[[gnu::always_inline]] inline const char* short_number(const char* p, ShortNumber& out) {
  bool negative = *p == '-';
  p += negative;
  std::uint64_t t = digit_values_at(p);
  std::uint64_t marks = non_digits(t);
  int n = std::countr_zero(marks) / 8;
  if (n == 0 || n == 8 || (n > 1 && *p == '0')) return nullptr;
  std::uint64_t mantissa;
  unsigned fraction = 0;
  if (p[n] != '.') {
    mantissa = digits_value(t << (64 - 8 * n));
    p += n;
  } else if constexpr (kWhole) {
    return nullptr;
  } else if (std::uint64_t after = marks & (marks - 1)) {
    // The fraction ends within the word: its digits are moved down over
    // the point and all are read at once.
    int end = std::countr_zero(after) / 8;
    int f = end - n - 1;
    if (f == 0) return nullptr;
    std::uint64_t whole_part = (std::uint64_t{1} << (8 * n)) - 1;
    std::uint64_t digits = (t & whole_part) | ((t >> 8) & ~whole_part);
    mantissa = digits_value(digits << (64 - 8 * (end - 1)));
    fraction = static_cast<unsigned>(f);
    p += end;
  } else {
    std::uint64_t rest = digit_values_at(p + n + 1);
    int f = leading_digits(rest);
    if (f == 0 || f == 8) return nullptr;
    mantissa = digits_value(t << (64 - 8 * n)) * kPowersOfTenU64[f] + digits_value(rest << (64 - 8 * f));
    fraction = static_cast<unsigned>(f);
    p += n + 1 + f;
  }
  if ((*p | 0x20) == 'e') return nullptr;
  out = ShortNumber{mantissa, fraction, negative};
  return p;
}

}  // namespace core::json::detail
