// A parsed JSON value. Numbers keep their kind: a non-negative integer is u64,
// a negative one i64, anything with a fraction or exponent (or beyond the
// 64-bit ranges, or -0) f64. Objects are member vectors: read from text they
// keep document order and repeated keys; the payload form (command arguments,
// buffered values) is canonical: one member per key, the last one wins, keys
// in ascending byte order at every depth.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace core::json {

class Value;
struct Member;
using Array = std::vector<Value>;
using Object = std::vector<Member>;

enum class Kind : std::uint8_t { null, boolean, i64, u64, f64, string, array, object };

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t);
  Value(bool b);
  // Integers are stored by sign, so 5 is u64 whatever C++ type held it.
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) Value(T n);
  Value(double d);
  Value(const char* s);
  Value(std::string_view s);
  Value(std::string s);
  Value(Array a);
  Value(Object o);

  [[nodiscard]] Kind kind() const { return static_cast<Kind>(data_.index()); }
  [[nodiscard]] bool is_null() const { return kind() == Kind::null; }
  [[nodiscard]] bool is_bool() const { return kind() == Kind::boolean; }
  [[nodiscard]] bool is_number() const {
    return kind() == Kind::i64 || kind() == Kind::u64 || kind() == Kind::f64;
  }
  [[nodiscard]] bool is_string() const { return kind() == Kind::string; }
  [[nodiscard]] bool is_array() const { return kind() == Kind::array; }
  [[nodiscard]] bool is_object() const { return kind() == Kind::object; }

  // Accessors of the held kind; calling one for another kind is a programming error.
  [[nodiscard]] bool as_bool() const { return std::get<bool>(data_); }
  [[nodiscard]] std::int64_t as_i64() const { return std::get<std::int64_t>(data_); }
  [[nodiscard]] std::uint64_t as_u64() const { return std::get<std::uint64_t>(data_); }
  [[nodiscard]] double as_f64() const { return std::get<double>(data_); }
  [[nodiscard]] const std::string& as_string() const { return std::get<std::string>(data_); }
  [[nodiscard]] std::string& as_string() { return std::get<std::string>(data_); }
  [[nodiscard]] const Array& as_array() const { return std::get<Array>(data_); }
  [[nodiscard]] Array& as_array() { return std::get<Array>(data_); }
  [[nodiscard]] const Object& as_object() const { return std::get<Object>(data_); }
  [[nodiscard]] Object& as_object() { return std::get<Object>(data_); }

  // Any number as a double (integers rounded to the nearest one).
  [[nodiscard]] double to_f64() const;

  // The value of the last member named `key`, or nullptr (also for non-objects).
  [[nodiscard]] const Value* find(std::string_view key) const;

  // Turns this value, at every depth, into the payload form.
  void canonicalize();
  [[nodiscard]] Value payload() &&;

  // Structural equality; objects compare member by member in order, and
  // floats by their bits (so -0.0 differs from 0.0, as their texts do).
  friend bool operator==(const Value& a, const Value& b);

 private:
  std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object> data_;
};

struct Member {
  std::string key;
  Value value;
  friend bool operator==(const Member&, const Member&) = default;
};

// Defined once Member is complete: the variant needs every alternative.
inline Value::Value(std::nullptr_t) {}
inline Value::Value(bool b) : data_(b) {}
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> &&
         !std::is_same_v<T, char>) inline Value::Value(T n) {
  if constexpr (std::is_signed_v<T>) {
    if (n < 0) {
      data_ = static_cast<std::int64_t>(n);
      return;
    }
  }
  data_ = static_cast<std::uint64_t>(n);
}
inline Value::Value(double d) : data_(d) {}
inline Value::Value(const char* s) : data_(std::string(s)) {}
inline Value::Value(std::string_view s) : data_(std::string(s)) {}
inline Value::Value(std::string s) : data_(std::move(s)) {}
inline Value::Value(Array a) : data_(std::move(a)) {}
inline Value::Value(Object o) : data_(std::move(o)) {}
inline Value Value::payload() && {
  canonicalize();
  return std::move(*this);
}

}  // namespace core::json
