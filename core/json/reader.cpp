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

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

constexpr std::uint64_t has_zero_byte(std::uint64_t v) {
  return (v - kOnes) & ~v & kHighs;
}

// Marks the high bit of each of 8 little-endian bytes that is a quote, a
// backslash, a control or a non-ASCII byte. Bytes above the first marked one
// may be marked falsely (borrows); the lowest mark is always exact.
static_assert(std::endian::native == std::endian::little, "the byte scan reads words little-endian");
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

constexpr std::uint64_t kExactMantissa = std::uint64_t{1} << 53;
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool is_digit(int c) {
  return c >= '0' && c <= '9';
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

Result<void> Reader::enter() {
  if (++depth_ > kMaxDepth) return std::unexpected(error_next("recursion limit exceeded"));
  return {};
}

Result<void> Reader::literal(std::string_view word) {
  ++pos_;  // the first letter, already seen
  for (char expected : word.substr(1)) {
    if (pos_ == end_) return std::unexpected(error("EOF while parsing a value"));
    if (*pos_++ != expected) return std::unexpected(error("expected ident"));
  }
  return {};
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

double Number::to_f64() const {
  switch (kind) {
    case Kind::u64:
      return static_cast<double>(u);
    case Kind::i64:
      return static_cast<double>(i);
    default:
      return f;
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

Result<Number> Reader::number() {
  const char* start = pos_;
  bool negative = *pos_ == '-';
  if (negative) {
    ++pos_;
    if (pos_ == end_) return std::unexpected(error("EOF while parsing a value"));
    if (!is_digit(*pos_)) {
      ++pos_;
      return std::unexpected(error("invalid number"));
    }
  }
  std::uint64_t magnitude = 0;
  bool overflow = false;
  if (*pos_ == '0') {
    ++pos_;
    if (pos_ != end_ && is_digit(*pos_)) return std::unexpected(error_next("invalid number"));
  } else {
    // Nineteen digits always fit; only longer runs need the overflow check.
    const char* fast_end = end_ - pos_ > 19 ? pos_ + 19 : end_;
    for (; pos_ != fast_end && is_digit(*pos_); ++pos_) magnitude = magnitude * 10 + static_cast<std::uint64_t>(*pos_ - '0');
    for (; pos_ != end_ && is_digit(*pos_); ++pos_) {
      auto digit = static_cast<std::uint64_t>(*pos_ - '0');
      if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) overflow = true;
      magnitude = magnitude * 10 + digit;
    }
  }
  bool integral = pos_ == end_ || (*pos_ != '.' && *pos_ != 'e' && *pos_ != 'E');
  if (integral && !overflow) {
    Number n;
    if (!negative) {
      n.u = magnitude;
      return n;
    }
    constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
    if (magnitude == 0) return float_number(-0.0, true);
    if (magnitude <= kMinMagnitude) {
      n.kind = Kind::i64;
      n.i = static_cast<std::int64_t>(0 - magnitude);
      return n;
    }
  }
  // The digits as one integer and a power of ten, for the exact fast path.
  std::uint64_t mantissa = magnitude;
  long exponent = 0;
  if (pos_ != end_ && *pos_ == '.') {
    ++pos_;
    if (pos_ == end_) return std::unexpected(error("EOF while parsing a value"));
    if (!is_digit(*pos_)) return std::unexpected(error_next("invalid number"));
    for (; pos_ != end_ && is_digit(*pos_); ++pos_) {
      if (mantissa < kExactMantissa) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*pos_ - '0');
        --exponent;
      } else {
        overflow = true;
      }
    }
  }
  if (pos_ != end_ && (*pos_ == 'e' || *pos_ == 'E')) {
    ++pos_;
    bool negative_exponent = false;
    if (pos_ != end_ && (*pos_ == '+' || *pos_ == '-')) negative_exponent = *pos_++ == '-';
    if (pos_ == end_) return std::unexpected(error("EOF while parsing a value"));
    if (!is_digit(*pos_)) {
      ++pos_;
      return std::unexpected(error("invalid number"));
    }
    long written = 0;
    for (; pos_ != end_ && is_digit(*pos_); ++pos_)
      written = std::min(written * 10 + (*pos_ - '0'), 100'000L);
    exponent += negative_exponent ? -written : written;
  }
  // Clinger's fast path: an integer below 2^53 times or over an exact power
  // of ten rounds once, so it is the correctly rounded double.
  if (!integral && !overflow && mantissa <= kExactMantissa && exponent >= -22 && exponent <= 22) {
    double d = static_cast<double>(mantissa);
    d = exponent < 0 ? d / kPowersOfTen[-exponent] : d * kPowersOfTen[exponent];
    return float_number(negative ? -d : d, false);
  }
  double d = 0;
  auto [ptr, ec] = std::from_chars(start, pos_, d);
  if (ec == std::errc::result_out_of_range) {
    if (overflows(std::string_view(start, static_cast<std::size_t>(pos_ - start)))) {
      return std::unexpected(error("number out of range"));
    }
    d = negative ? -0.0 : 0.0;
  }
  return float_number(d, integral);
}

Result<std::uint16_t> Reader::hex4() {
  if (end_ - pos_ < 4) {
    pos_ = end_;
    return std::unexpected(error("EOF while parsing a string"));
  }
  std::uint16_t n = 0;
  for (int i = 0; i < 4; ++i) {
    int digit = hex_digit(pos_[i]);
    if (digit < 0) {
      pos_ += 4;
      return std::unexpected(error("invalid escape"));
    }
    n = static_cast<std::uint16_t>(n * 16 + digit);
  }
  pos_ += 4;
  return n;
}

Result<void> Reader::escape(std::string& scratch) {
  // At the byte after the backslash.
  if (pos_ == end_) return std::unexpected(error("EOF while parsing a string"));
  char c = *pos_++;
  switch (c) {
    case '"':
      scratch += '"';
      return {};
    case '\\':
      scratch += '\\';
      return {};
    case '/':
      scratch += '/';
      return {};
    case 'b':
      scratch += '\b';
      return {};
    case 'f':
      scratch += '\f';
      return {};
    case 'n':
      scratch += '\n';
      return {};
    case 'r':
      scratch += '\r';
      return {};
    case 't':
      scratch += '\t';
      return {};
    case 'u':
      break;
    default:
      return std::unexpected(error("invalid escape"));
  }
  std::uint32_t n = TRY(hex4());
  if (n >= 0xDC00 && n <= 0xDFFF) return std::unexpected(error("lone leading surrogate in hex escape"));
  if (n >= 0xD800 && n <= 0xDBFF) {
    if (pos_ == end_) return std::unexpected(error("EOF while parsing a string"));
    if (*pos_++ != '\\') return std::unexpected(error("unexpected end of hex escape"));
    if (pos_ == end_) return std::unexpected(error("EOF while parsing a string"));
    if (*pos_++ != 'u') return std::unexpected(error("unexpected end of hex escape"));
    std::uint32_t low = TRY(hex4());
    if (low < 0xDC00 || low > 0xDFFF) return std::unexpected(error("lone leading surrogate in hex escape"));
    n = 0x10000 + ((n - 0xD800) << 10) + (low - 0xDC00);
  }
  append_utf8(scratch, n);
  return {};
}

Result<std::string_view> Reader::string(std::string& scratch) {
  std::string_view text;
  if (!string_to(text, scratch)) return std::unexpected(std::move(failure_));
  return text;
}

bool Reader::string_to(std::string_view& text, std::string& scratch) {
  ++pos_;  // the opening quote
  const char* run = pos_;
  bool escaped = false;
  bool bad_utf8 = false;
  for (;;) {
#if defined(__SSE2__)
    while (end_ - pos_ >= 16) {
      if (unsigned marks = needs_look16(pos_)) {
        pos_ += std::countr_zero(marks);
        break;
      }
      pos_ += 16;
    }
#endif
    while (end_ - pos_ >= 8) {
      std::uint64_t w;
      std::memcpy(&w, pos_, 8);
      if (std::uint64_t marks = needs_look(w)) {
        pos_ += std::countr_zero(marks) / 8;
        break;
      }
      pos_ += 8;
    }
    if (pos_ == end_) return failed(error("EOF while parsing a string"));
    auto c = static_cast<unsigned char>(*pos_);
    if (c == '"') {
      if (escaped) {
        scratch.append(run, pos_);
        text = scratch;
      } else {
        text = std::string_view(run, static_cast<std::size_t>(pos_ - run));
      }
      ++pos_;
      if (bad_utf8) return failed(error("invalid unicode code point"));
      return true;
    }
    if (c == '\\') {
      if (!escaped) scratch.clear();
      escaped = true;
      scratch.append(run, pos_);
      ++pos_;
      if (auto escaped_one = escape(scratch); !escaped_one) return failed(std::move(escaped_one).error());
      run = pos_;
    } else if (c < 0x20) {
      ++pos_;
      return failed(error("control character (\\u0000-\\u001F) found while parsing a string"));
    } else if (c >= 0xC2 && c <= 0xDF && end_ - pos_ >= 2 && (static_cast<unsigned char>(pos_[1]) & 0xC0) == 0x80) {
      pos_ += 2;  // a two-byte character (accented Latin text), well formed
    } else if (c >= 0x80) {
      // A malformed sequence is reported once the string is whole, as its
      // end (or an earlier fault) decides the position.
      auto at = static_cast<std::size_t>(pos_ - begin_);
      if (!decode_utf8(std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)), at))
        bad_utf8 = true;
      pos_ = begin_ + at;
    } else {
      ++pos_;
    }
  }
}

Result<Value> Reader::value() {
  stack_.clear();
  stack_.reserve(64);
  arena_.start(static_cast<std::size_t>(end_ - pos_));
  int c = peek();
  if (c == '[' || c == '{') {
    Kind kind = c == '[' ? Kind::array : Kind::object;
    TRY(read_children(kind));
    return detail::Build::root(kind, stack_.data(), stack_.size(), arena_);
  }
  TRY(read_token());
  Value out = detail::Build::alone(stack_.back());
  arena_.reset();
  return out;
}

Result<void> Reader::read_token() {
  int c = peek();
  switch (c) {
    case kEnd:
      return std::unexpected(error_next("EOF while parsing a value"));
    case 'n':
      stack_.push_back(detail::Build::scalar(Kind::null, 0));
      return literal("null");
    case 't':
      stack_.push_back(detail::Build::scalar(Kind::boolean, 1));
      return literal("true");
    case 'f':
      stack_.push_back(detail::Build::scalar(Kind::boolean, 0));
      return literal("false");
    case '"': {
      std::string_view text;
      if (!string_to(text, scratch_)) return std::unexpected(std::move(failure_));
      stack_.push_back(detail::Build::text(text, readable_after(text), arena_));
      return {};
    }
    case '[':
    case '{': {
      Kind kind = c == '[' ? Kind::array : Kind::object;
      std::size_t base = stack_.size();
      TRY(read_children(kind));
      detail::Slot built = detail::Build::block(kind, stack_.data() + base, stack_.size() - base, arena_);
      stack_.resize(base);
      stack_.push_back(built);
      return {};
    }
    default:
      break;
  }
  if (c != '-' && !is_digit(c)) return std::unexpected(error_next("expected value"));
  Number number = TRY(this->number());
  stack_.push_back(detail::Build::scalar(number.kind, number.u));
  return {};
}

Result<void> Reader::read_children(Kind kind) {
  TRY(enter());
  ++pos_;
  std::size_t base = stack_.size();
  bool first = true;
  if (kind == Kind::array) {
    while (TRY(next_element(first))) TRY(read_token());
  } else {
    std::string_view key;
    while (TRY(next_key(first, key, scratch_))) {
      stack_.push_back(detail::Build::text(key, readable_after(key), arena_));
      TRY(colon());
      TRY(read_token());
    }
  }
  leave();
  if (kind == Kind::object && form_ == Form::payload) {
    const detail::Slot* pairs = stack_.data() + base;
    std::vector<std::uint32_t> order = detail::canonical_order(
        (stack_.size() - base) / 2, [&](std::size_t i) { return detail::Build::text_of(pairs[i * 2]); });
    if (!order.empty()) {
      std::vector<detail::Slot> sorted;
      sorted.reserve(order.size() * 2);
      for (std::uint32_t i : order) sorted.insert(sorted.end(), pairs + i * 2, pairs + i * 2 + 2);
      stack_.resize(base);
      stack_.insert(stack_.end(), sorted.begin(), sorted.end());
    }
  }
  return {};
}

Result<bool> Reader::next_element_in_full(bool& first) {
  int c = peek();
  if (c == ']') {
    ++pos_;
    return false;
  }
  if (!first) {
    if (c == ',') {
      ++pos_;
      c = peek();
      if (c == ']') return std::unexpected(error_next("trailing comma"));
      if (c == kEnd) return std::unexpected(error("EOF while parsing a value"));
    } else if (c == kEnd) {
      return std::unexpected(error("EOF while parsing a list"));
    } else {
      return std::unexpected(error_next("expected `,` or `]`"));
    }
  } else if (c == kEnd) {
    return std::unexpected(error("EOF while parsing a list"));
  }
  first = false;
  return true;
}

Result<bool> Reader::next_key_in_full(bool& first, std::string_view& key, std::string& scratch) {
  int c = peek();
  if (c == '}') {
    ++pos_;
    return false;
  }
  if (!first) {
    if (c == ',') {
      ++pos_;
      c = peek();
      if (c == '}') return std::unexpected(error_next("trailing comma"));
    } else if (c == kEnd) {
      return std::unexpected(error("EOF while parsing an object"));
    } else {
      return std::unexpected(error_next("expected `,` or `}`"));
    }
  }
  if (c == kEnd) return std::unexpected(error("EOF while parsing an object"));
  if (c != '"') return std::unexpected(error_next("key must be a string"));
  first = false;
  scratch.clear();
  key = TRY(string(scratch));
  return true;
}

Error Reader::colon_failure() const {
  // Whitespace is already passed over.
  if (pos_ == end_) return error("EOF while parsing an object");
  return error_next("expected `:`");
}

Result<void> Reader::close_array() {
  int c = peek();
  if (c == ']') {
    ++pos_;
    return {};
  }
  if (c == ',') {
    ++pos_;
    if (peek() == ']') return std::unexpected(error_next("trailing comma"));
    return std::unexpected(error_next("trailing characters"));
  }
  if (c == kEnd) return std::unexpected(error("EOF while parsing a list"));
  return std::unexpected(error_next("trailing characters"));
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
  int c = peek();
  switch (c) {
    case '"': {
      std::string scratch;
      TRY(string(scratch));
      return {};
    }
    case '[': {
      TRY(enter());
      ++pos_;
      bool first = true;
      while (TRY(next_element(first))) TRY(skip());
      leave();
      return {};
    }
    case '{': {
      TRY(enter());
      ++pos_;
      bool first = true;
      std::string scratch;
      std::string_view key;
      while (TRY(next_key(first, key, scratch))) {
        TRY(colon());
        TRY(skip());
      }
      leave();
      return {};
    }
    default:
      TRY(value());
      return {};
  }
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
