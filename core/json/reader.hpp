// The strict JSON text reader. `parse` reads one whole document into a Value;
// the pull interface of `Reader` lets record readers take a document apart
// without building a tree. Failures carry the reader's description followed
// by " at line L column C": lines count from 1, the column counts the bytes of
// that line taken when reading stopped (the offending byte included for a
// fault of the syntax). Positions are computed only when a failure is built.
// Arrays and objects nest at most 127 deep ("recursion limit exceeded").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/json/build.hpp"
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
  [[nodiscard]] Value value() const;
  [[nodiscard]] double to_f64() const;
};

// The text form keeps an object's members in document order, repeated keys
// included; the payload form sorts them and keeps the last of each key.
enum class Form : std::uint8_t { text, payload };

class Reader {
 public:
  static constexpr int kEnd = -1;

  explicit Reader(std::string_view text, Form form = Form::text)
      : begin_(text.data()), pos_(text.data()), end_(text.data() + text.size()), form_(form) {}

  // Skips whitespace (space, tab, line feed, carriage return) and answers the
  // next byte without taking it, or kEnd.
  int peek() {
    while (pos_ != end_) {
      auto c = static_cast<unsigned char>(*pos_);
      if (c > ' ' || (c != ' ' && c != '\n' && c != '\t' && c != '\r')) return c;
      ++pos_;
    }
    return kEnd;
  }
  void bump() { ++pos_; }

  // One value, whatever its kind.
  Result<Value> value();
  // Checks one value and passes over it.
  Result<void> skip();
  // Only whitespace may remain.
  Result<void> finish();

  // At '"': the string's text, pointing into the document when it holds no
  // escape and into `scratch` otherwise.
  Result<std::string_view> string(std::string& scratch);
  // At '-' or a digit: the number.
  Result<Number> number();
  // At the first letter of true, false or null: takes the literal.
  Result<void> literal(std::string_view word);

  // At '[' or '{': counts one level of nesting, fails past kMaxDepth; the
  // bracket itself is left for the caller to take.
  Result<void> enter();
  void leave() { --depth_; }

  // Inside an object after '{' was taken; `first` tracks the first member.
  // True with the key read and ':' not yet taken; false once '}' is taken.
  Result<bool> next_key(bool& first, std::string_view& key, std::string& scratch);
  Result<void> colon() {
    if (peek() == ':') {
      ++pos_;
      return {};
    }
    return std::unexpected(colon_failure());
  }
  // Inside an array after '[' was taken: true when an element follows (its
  // first byte not taken), false once ']' is taken.
  Result<bool> next_element(bool& first);
  // After the last element a fixed-length reader wants: ']' must follow.
  Result<void> close_array();
  // What follows '{' of a one-member object once its value is read: '}'.
  Result<void> close_single_member();

  // The description of the value about to be read, for an invalid-type
  // message; scalars are taken, arrays and objects are not.
  Result<std::string> describe_next();

  // A failure at the current position, or one counting the next byte too.
  [[nodiscard]] Error error(std::string_view message) const { return error_at(message, pos_); }
  [[nodiscard]] Error error_next(std::string_view message) const {
    return error_at(message, pos_ == end_ ? pos_ : pos_ + 1);
  }
  [[nodiscard]] Error error_at(std::string_view message, const char* at) const;

 private:
  // One value onto the stack; an array or object is read whole and laid
  // out in the arena.
  Result<void> read_token();
  // The elements, or keys and values, of an array or object onto the stack.
  Result<void> read_children(Kind kind);
  // The string at '"' into `text`; false with `failure_` set when refused.
  // Read through a reference rather than returned in a result, the view
  // stays in registers on the hot path of every key and text.
  bool string_to(std::string_view& text, std::string& scratch);
  bool failed(Error failure) {
    failure_ = std::move(failure);
    return false;
  }
  // How far past a text just read memory may be read: to the end of the
  // document, or of the text itself when it was decoded into the scratch.
  [[nodiscard]] const char* readable_after(std::string_view text) const {
    return text.data() >= begin_ && text.data() < end_ ? end_ : text.data() + text.size();
  }
  // The full forms of the two above, with every message; the inline ones
  // take only the common compact steps themselves.
  Result<bool> next_key_in_full(bool& first, std::string_view& key, std::string& scratch);
  Result<bool> next_element_in_full(bool& first);
  [[nodiscard]] Error colon_failure() const;
  Result<void> escape(std::string& scratch);
  Result<std::uint16_t> hex4();

  const char* begin_;
  const char* pos_;
  const char* end_;
  int depth_ = 0;
  Form form_;
  // Values read but whose container is still open; readers of records build
  // no tree and leave these empty.
  std::vector<detail::Slot> stack_;
  detail::Arena arena_;
  std::string scratch_;
  Error failure_;
};

inline Result<bool> Reader::next_key(bool& first, std::string_view& key, std::string& scratch) {
  if (pos_ != end_) {
    char c = *pos_;
    if (c == '}') {
      ++pos_;
      return false;
    }
    const char* quote = first ? pos_ : pos_ + 1;
    if ((first || c == ',') && quote != end_ && *quote == '"') {
      pos_ = quote;
      first = false;
      if (!string_to(key, scratch)) return std::unexpected(std::move(failure_));
      return true;
    }
  }
  return next_key_in_full(first, key, scratch);
}

inline Result<bool> Reader::next_element(bool& first) {
  if (pos_ != end_) {
    auto c = static_cast<unsigned char>(*pos_);
    if (c == ']') {
      ++pos_;
      return false;
    }
    if (first) {
      if (c > ' ') {
        first = false;
        return true;
      }
    } else if (c == ',' && end_ - pos_ >= 2) {
      auto after = static_cast<unsigned char>(pos_[1]);
      if (after > ' ' && after != ']') {
        ++pos_;
        return true;
      }
    }
  }
  return next_element_in_full(first);
}

}  // namespace core::json
