// JSON writers: the compact form (no whitespace) for replies, database text
// and request bodies, and the pretty form (line breaks, two-space indent, no
// final line break) for files. Records are written member by member straight
// into one buffer; only free-form values are trees.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"

namespace core::json {

enum class Layout { compact, pretty };

// Appends `text` as a JSON string: \" \\ \b \t \n \f \r, other bytes below
// 0x20 as \u00xx (lower-case hex), every other byte unchanged.
void append_string(std::string& out, std::string_view text);

// Appends the float text: the shortest digits that read back to `d`,
// positional for decimal exponents -5 to 15 with at least one fraction digit
// ("2.0", "0.00001"), else "1e+16", "1.5e-7"; "0.0", "-0.0"; null when not finite.
void append_f64(std::string& out, double d);

// The float text alone; non-finite values give "NaN", "inf" or "-inf" (they
// occur only in messages, never in written JSON).
std::string f64_text(double d);

// A streaming writer. Call key() before each member value of an object;
// values at the top level or in arrays need none.
class Writer {
 public:
  explicit Writer(Layout layout = Layout::compact) : layout_(layout) { out_.reserve(128); }

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  void key(std::string_view name);

  void null();
  void boolean(bool b);
  void integer(std::int64_t n);
  void integer(std::uint64_t n);
  void number(double d);
  void string(std::string_view text);
  void value(const Value& v);  // objects in their held member order

  [[nodiscard]] const std::string& text() const { return out_; }
  [[nodiscard]] std::string take() { return std::move(out_); }

 private:
  void open(char bracket);
  void close(char bracket);
  void before_value();
  void indent();

  Layout layout_;
  std::string out_;
  // One entry per open array or object: whether it holds an element yet.
  std::vector<std::uint8_t> has_element_;
  bool after_key_ = false;
};

// The whole text of `v`.
std::string to_text(const Value& v, Layout layout = Layout::compact);

}  // namespace core::json
