// The strict JSON text reader. `parse` reads one whole document into a Value;
// the pull interface of `Reader` lets record readers take a document apart
// without building a tree. Failures carry the reader's description followed
// by " at line L column C": lines count from 1, the column counts the bytes of
// that line taken when reading stopped (the offending byte included for a
// fault of the syntax). Positions are computed only when a failure is built.
// Arrays and objects nest at most 127 deep ("recursion limit exceeded").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/json/build.hpp"
#include "core/json/short_number.hpp"
#include "core/json/value.hpp"

namespace core::json {

// One whole document, objects in document order with repeated keys kept.
Result<Value> parse(std::string_view text);
// The same in the payload form (one member per key, the last wins, sorted).
Result<Value> parse_payload(std::string_view text);

inline constexpr int kMaxDepth = 127;

// A number as read: u64 for a non-negative integer, i64 for a negative one,
// f64 for everything else (a fraction, an exponent, beyond 64 bits, -0).
// `whole` tells that the text had neither fraction nor exponent, so "-0" is
// the float -0.0 in a Value yet a whole number to a record's integer field.
struct Number {
  Kind kind = Kind::u64;
  bool whole = true;
  union {
    std::uint64_t u = 0;
    std::int64_t i;
    double f;
  };

  [[nodiscard]] static Number of(const Value& value);
  [[gnu::always_inline]] static Number of(const detail::ShortNumber& s) {
    Number n;
    if (s.fraction != 0) {
      n.kind = Kind::f64;
      n.whole = false;
      n.f = s.to_f64();
    } else if (!s.negative) {
      n.u = s.mantissa;
    } else if (s.mantissa == 0) {
      n.kind = Kind::f64;
      n.f = -0.0;
    } else {
      n.kind = Kind::i64;
      n.i = -static_cast<std::int64_t>(s.mantissa);
    }
    return n;
  }
  [[nodiscard]] Value value() const;
  [[nodiscard]] double to_f64() const {
    switch (kind) {
      case Kind::u64:
        return static_cast<double>(u);
      case Kind::i64:
        return static_cast<double>(i);
      default:
        return f;
    }
  }
};

// The text form keeps an object's members in document order, repeated keys
// included; the payload form sorts them and keeps the last of each key.
enum class Form : std::uint8_t { text, payload };

class Reader {
 public:
  static constexpr int kEnd = -1;

  explicit Reader(std::string_view text, Form form = Form::text)
      : begin_(text.data()), pos_(text.data()), end_(text.data() + text.size()), form_(form) {}

  // The small steps are forced inline: a result built and tested in one
  // frame costs a flag, one returned through memory a store and a load.

  // Skips whitespace (space, tab, line feed, carriage return) and answers the
  // next byte without taking it, or kEnd.
  [[gnu::always_inline]] int peek() { return peek_at(pos_); }
  void bump() { ++pos_; }

  // One value, whatever its kind.
  Result<Value> value();
  // Checks one value and passes over it.
  Result<void> skip();
  // Only whitespace may remain.
  Result<void> finish();

  // At '"': the string's text, pointing into the document when it holds no
  // escape and into `scratch` otherwise.
  [[gnu::always_inline]] Result<std::string_view> string(std::string& scratch) {
    std::string_view text;
    if (!string_to(text, scratch)) return std::unexpected(take_failure());
    return text;
  }
  // At '-' or a digit: the number, the common short ones read inline.
  [[gnu::always_inline]] bool number_to(Number& out) { return number_at(pos_, out); }
  // The same as a double, for a reader that wants one whatever was written.
  [[gnu::always_inline]] bool f64_to(double& out) {
    detail::ShortNumber s;
    if (!short_number_to(s)) return full_f64_to(out);
    out = s.to_f64();
    return true;
  }
  // Takes a short number (see detail::short_number) when one is next;
  // false leaves any other, or a fault, for number_to.
  template <bool kWhole = false>
  [[gnu::always_inline]] bool short_number_to(detail::ShortNumber& out) {
    return short_number_at<kWhole>(pos_, out);
  }
  [[gnu::always_inline]] Result<Number> number() {
    Number n;
    if (!number_to(n)) return std::unexpected(take_failure());
    return n;
  }
  // At the first letter of true, false or null: takes the literal.
  [[gnu::always_inline]] Result<void> literal(std::string_view word) {
    if (!literal_to(word)) return std::unexpected(take_failure());
    return {};
  }

  // At '[' or '{': counts one level of nesting, fails past kMaxDepth; the
  // bracket itself is left for the caller to take.
  [[gnu::always_inline]] Result<void> enter() {
    if (!enter_level()) return std::unexpected(take_failure());
    return {};
  }
  void leave() { --depth_; }

  // Inside an object after '{' was taken; `first` tracks the first member.
  // True with the key read and ':' not yet taken; false once '}' is taken.
  [[gnu::always_inline]] Result<bool> next_key(bool& first, std::string_view& key, std::string& scratch) {
    return step_result(key_step(first, key, scratch));
  }
  [[gnu::always_inline]] Result<void> colon() {
    if (take_colon()) return {};
    return std::unexpected(take_failure());
  }
  // Inside an array after '[' was taken: true when an element follows (its
  // first byte not taken), false once ']' is taken.
  [[gnu::always_inline]] Result<bool> next_element(bool& first) { return step_result(element_step(first)); }
  // After the last element a fixed-length reader wants: ']' must follow.
  Result<void> close_array() {
    if (!close_array_to()) return std::unexpected(take_failure());
    return {};
  }
  // What follows '{' of a one-member object once its value is read: '}'.
  Result<void> close_single_member();

  // The description of the value about to be read, for an invalid-type
  // message; scalars are taken, arrays and objects are not.
  Result<std::string> describe_next();

  // The same steps for callers that keep to plain returns on their hot
  // paths: false (or Step::failed) leaves the refusal for take_failure().
  enum class Step : std::uint8_t { more, closed, failed };
  bool string_to(std::string_view& text, std::string& scratch);
  // The same copied into `out`.
  bool string_into(std::string& out);
  [[gnu::always_inline]] bool literal_to(std::string_view word) { return literal_at(pos_, word); }
  bool enter_level() {
    if (++depth_ <= kMaxDepth) [[likely]]
      return true;
    return failed(error_next("recursion limit exceeded"));
  }
  [[gnu::always_inline]] bool take_colon() { return colon_at(pos_); }
  Step key_step(bool& first, std::string_view& key, std::string& scratch);
  Step element_step(bool& first);
  bool skip_value();
  bool close_array_to();
  // Takes `bytes` when the text goes on with exactly them: a record's
  // expected next key, its separators included, fixed at compile time so
  // the comparison is a few word compares.
  template <std::size_t N>
  [[gnu::always_inline]] bool take_bytes(const std::array<char, N>& bytes) {
    if (end_ - pos_ < static_cast<std::ptrdiff_t>(N) || !same_bytes(pos_, bytes)) return false;
    pos_ += N;
    return true;
  }
  // Refusals travel up the hot paths as a plain false with the failure kept
  // here, so no result object passes through memory for every value.
  [[gnu::cold]] bool failed(Error failure) {
    failure_ = std::move(failure);
    return false;
  }
  Error take_failure() { return std::move(failure_); }

  // A failure at the current position, or one counting the next byte too.
  [[nodiscard]] Error error(std::string_view message) const { return error_at(message, pos_); }
  [[nodiscard]] Error error_next(std::string_view message) const {
    return error_at(message, pos_ == end_ ? pos_ : pos_ + 1);
  }
  [[gnu::cold]] [[nodiscard]] Error error_at(std::string_view message, const char* at) const;

 private:
  // The steps above on a read position the caller holds (in a register
  // across the tree reader's loop); the public ones pass pos_ itself. A
  // step that is not one of the common compact forms goes to its full
  // form, on pos_, with every message.
  [[gnu::always_inline]] int peek_at(const char*& p) const {
    while (p != end_) {
      auto c = static_cast<unsigned char>(*p);
      if (c > ' ' || (c != ' ' && c != '\n' && c != '\t' && c != '\r')) return c;
      ++p;
    }
    return kEnd;
  }
  template <bool kWhole = false>
  [[gnu::always_inline]] bool short_number_at(const char*& p, detail::ShortNumber& out) const {
    if (end_ - p < 18) [[unlikely]]
      return false;
    const char* after = detail::short_number<kWhole>(p, out);
    if (after == nullptr) [[unlikely]]
      return false;
    p = after;
    return true;
  }
  [[gnu::always_inline]] bool number_at(const char*& p, Number& out) {
    detail::ShortNumber s;
    if (short_number_at(p, s)) [[likely]] {
      out = Number::of(s);
      return true;
    }
    pos_ = p;
    bool read = full_number_to(out);
    p = pos_;
    return read;
  }
  [[gnu::always_inline]] bool literal_at(const char*& p, std::string_view word) {
    if (static_cast<std::size_t>(end_ - p) >= word.size() && std::memcmp(p, word.data(), word.size()) == 0)
        [[likely]] {
      p += word.size();
      return true;
    }
    pos_ = p;
    bool read = literal_in_full(word);
    p = pos_;
    return read;
  }
  [[gnu::always_inline]] bool colon_at(const char*& p) {
    if (p != end_ && *p == ':') [[likely]] {
      ++p;
      return true;
    }
    pos_ = p;
    bool taken = colon_in_full();
    p = pos_;
    return taken;
  }
  // The compact next steps inside an object or array: `closed` past its
  // bracket; `more` at a key's quote or an element's first byte, past a
  // comma; `other` for anything else.
  enum class Quick : std::uint8_t { more, closed, other };
  [[gnu::always_inline]] Quick quick_key_step(const char*& p, bool first) const {
    if (p != end_) {
      char c = *p;
      if (c == '}') {
        ++p;
        return Quick::closed;
      }
      const char* quote = first ? p : p + 1;
      if ((first || c == ',') && quote != end_ && *quote == '"') {
        p = quote;
        return Quick::more;
      }
    }
    return Quick::other;
  }
  [[gnu::always_inline]] Quick quick_element_step(const char*& p, bool first) const {
    if (p != end_) {
      auto c = static_cast<unsigned char>(*p);
      if (c == ']') {
        ++p;
        return Quick::closed;
      }
      if (first) {
        if (c > ' ') return Quick::more;
      } else if (c == ',' && end_ - p >= 2) {
        auto after = static_cast<unsigned char>(p[1]);
        if (after > ' ' && after != ']') {
          ++p;
          return Quick::more;
        }
      }
    }
    return Quick::other;
  }
  bool literal_in_full(std::string_view word);
  bool colon_in_full();

  // The array or object at pos_ with everything inside it, read in one loop
  // without recursion: its elements (or keys and values in turn) are left
  // on the stack from its bottom, `count` of them; the arrays and objects
  // inside are laid out in the arena as they close.
  bool read_tree(std::size_t& count);
  // At the first byte of a value that is no array or object: the value as
  // a place, `p` past it. Keeps the read position in a register.
  bool scalar_at(const char*& p, detail::Slot& out);
  // At '"': the text, `p` past it (string_to on the read position).
  bool string_at(const char*& p, std::string_view& text, std::string& scratch);
  // The same as a place.
  bool text_at(const char*& p, detail::Slot& out);
  // Room for at least one more place; answers the new top.
  [[gnu::cold]] detail::Slot* grow_stack(detail::Slot* top);
  [[gnu::cold]] Step step_failed(Error failure) {
    failure_ = std::move(failure);
    return Step::failed;
  }
  [[gnu::always_inline]] Result<bool> step_result(Step step) {
    if (step == Step::failed) [[unlikely]]
      return std::unexpected(take_failure());
    return step == Step::more;
  }
  // The rest of a string from the first byte that is no plain ASCII.
  bool string_rest(const char* run, const char* p, std::string_view& text, std::string& scratch);
  // Past a run of non-ASCII bytes, noting whether any was not UTF-8.
  const char* past_utf8(const char* p, bool& bad) const;
  // The numbers short_number_to leaves, each read whole.
  bool full_number_to(Number& out);
  bool full_f64_to(double& out);
  // The payload form's order for the `count` places of an object's keys
  // and values, in place; answers how many remain.
  static std::size_t sort_members(detail::Slot* pairs, std::size_t count);
  template <std::size_t N>
  [[gnu::always_inline]] static bool same_bytes(const char* p, const std::array<char, N>& bytes) {
    auto load = [](const char* at, auto word) {
      std::memcpy(&word, at, sizeof word);
      return word;
    };
    const char* q = bytes.data();
    if constexpr (N >= 8) {
      std::uint64_t diff = 0;
      for (std::size_t i = 0; i + 8 <= N; i += 8)
        diff |= load(p + i, std::uint64_t{}) ^ load(q + i, std::uint64_t{});
      if constexpr (N % 8 != 0) diff |= load(p + N - 8, std::uint64_t{}) ^ load(q + N - 8, std::uint64_t{});
      return diff == 0;
    } else if constexpr (N >= 4) {
      return ((load(p, std::uint32_t{}) ^ load(q, std::uint32_t{})) |
              (load(p + N - 4, std::uint32_t{}) ^ load(q + N - 4, std::uint32_t{}))) == 0;
    } else if constexpr (N >= 2) {
      return ((load(p, std::uint16_t{}) ^ load(q, std::uint16_t{})) |
              (load(p + N - 2, std::uint16_t{}) ^ load(q + N - 2, std::uint16_t{}))) == 0;
    } else {
      return N == 0 || *p == *q;
    }
  }
  // How far past a text just read memory may be read: to the end of the
  // document, or of the text itself when it was decoded into the scratch.
  [[nodiscard]] const char* readable_after(std::string_view text) const {
    return text.data() >= begin_ && text.data() < end_ ? end_ : text.data() + text.size();
  }
  // The full forms of the two steps, with every message; the inline ones
  // take only the common compact steps themselves.
  Step key_step_in_full(bool& first, std::string_view& key, std::string& scratch);
  Step element_step_in_full(bool& first);
  bool escape(std::string& scratch);
  bool hex4(std::uint16_t& out);

  const char* begin_;
  const char* pos_;
  const char* end_;
  int depth_ = 0;
  Form form_;
  // Room for the values read whose container is still open: the tree reader
  // keeps its own top. Readers of records build no tree and leave it empty.
  std::vector<detail::Slot> stack_;
  detail::Arena arena_;
  std::string scratch_;
  Error failure_;
};

inline Reader::Step Reader::key_step(bool& first, std::string_view& key, std::string& scratch) {
  switch (quick_key_step(pos_, first)) {
    case Quick::closed:
      return Step::closed;
    case Quick::more:
      first = false;
      return string_to(key, scratch) ? Step::more : Step::failed;
    default:
      return key_step_in_full(first, key, scratch);
  }
}

inline Reader::Step Reader::element_step(bool& first) {
  switch (quick_element_step(pos_, first)) {
    case Quick::closed:
      return Step::closed;
    case Quick::more:
      first = false;
      return Step::more;
    default:
      return element_step_in_full(first);
  }
}

}  // namespace core::json
