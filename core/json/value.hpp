// A parsed JSON value. Numbers keep their kind: a non-negative integer is u64,
// a negative one i64, anything with a fraction or exponent (or beyond the
// 64-bit ranges, or -0) f64. Objects are member vectors: read from text they
// keep document order and repeated keys; the payload form (command arguments,
// buffered values) is canonical: one member per key, the last one wins, keys
// in ascending byte order at every depth.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace core::json {

class Value;
struct Member;
using Array = std::vector<Value>;
using Object = std::vector<Member>;

enum class Kind : std::uint8_t { null, boolean, i64, u64, f64, string, array, object };

class Value {
 public:
  Value() : kind_(Kind::null) {}
  Value(std::nullptr_t) : kind_(Kind::null) {}
  Value(bool b) : kind_(Kind::boolean) { data_.b = b; }
  // Integers are stored by sign, so 5 is u64 whatever C++ type held it.
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) Value(T n);
  Value(double d) : kind_(Kind::f64) { data_.f = d; }
  Value(const char* s) : Value(std::string_view(s)) {}
  Value(std::string_view s) : kind_(Kind::string) { new (&data_.s) std::string(s); }
  Value(std::string s) : kind_(Kind::string) { new (&data_.s) std::string(std::move(s)); }
  Value(Array a) : kind_(Kind::array) { new (&data_.a) Array(std::move(a)); }
  Value(Object o);

  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value();

  [[nodiscard]] Kind kind() const { return kind_; }
  [[nodiscard]] bool is_null() const { return kind_ == Kind::null; }
  [[nodiscard]] bool is_bool() const { return kind_ == Kind::boolean; }
  [[nodiscard]] bool is_number() const {
    return kind_ == Kind::i64 || kind_ == Kind::u64 || kind_ == Kind::f64;
  }
  [[nodiscard]] bool is_string() const { return kind_ == Kind::string; }
  [[nodiscard]] bool is_array() const { return kind_ == Kind::array; }
  [[nodiscard]] bool is_object() const { return kind_ == Kind::object; }

  // Accessors of the held kind; calling one for another kind is a programming
  // error, stopped here rather than read as the wrong kind.
  [[nodiscard]] bool as_bool() const { return held(Kind::boolean).b; }
  [[nodiscard]] std::int64_t as_i64() const { return held(Kind::i64).i; }
  [[nodiscard]] std::uint64_t as_u64() const { return held(Kind::u64).u; }
  [[nodiscard]] double as_f64() const { return held(Kind::f64).f; }
  [[nodiscard]] const std::string& as_string() const { return held(Kind::string).s; }
  [[nodiscard]] std::string& as_string() { return held(Kind::string).s; }
  [[nodiscard]] const Array& as_array() const { return held(Kind::array).a; }
  [[nodiscard]] Array& as_array() { return held(Kind::array).a; }
  [[nodiscard]] const Object& as_object() const { return held(Kind::object).o; }
  [[nodiscard]] Object& as_object() { return held(Kind::object).o; }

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
  // A tagged union rather than std::variant: moves and destruction are a
  // plain switch, which matters when a large document is built and dropped.
  union Storage {
    Storage() {}
    ~Storage() {}
    bool b;
    std::int64_t i;
    std::uint64_t u;
    double f;
    std::string s;
    Array a;
    Object o;
  };

  const Storage& held(Kind kind) const {
    if (kind_ != kind) wrong_kind();
    return data_;
  }
  Storage& held(Kind kind) {
    if (kind_ != kind) wrong_kind();
    return data_;
  }
  [[noreturn]] static void wrong_kind();
  void destroy();
  void construct_from(const Value& other);
  void move_from(Value&& other);

  Kind kind_;
  Storage data_;
};

struct Member {
  std::string key;
  Value value;
  friend bool operator==(const Member&, const Member&) = default;
};

// Defined once Member is complete: Object needs it.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> &&
         !std::is_same_v<T, char>) inline Value::Value(T n) {
  if constexpr (std::is_signed_v<T>) {
    if (n < 0) {
      kind_ = Kind::i64;
      data_.i = n;
      return;
    }
  }
  kind_ = Kind::u64;
  data_.u = static_cast<std::uint64_t>(n);
}
inline Value::Value(Object o) : kind_(Kind::object) {
  new (&data_.o) Object(std::move(o));
}
inline Value::Value(const Value& other) {
  construct_from(other);
}
inline Value::Value(Value&& other) noexcept {
  move_from(std::move(other));
}
inline Value& Value::operator=(const Value& other) {
  if (this != &other) {
    Value copy(other);
    destroy();
    move_from(std::move(copy));
  }
  return *this;
}
inline Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    destroy();
    move_from(std::move(other));
  }
  return *this;
}
inline Value::~Value() {
  destroy();
}
inline void Value::destroy() {
  switch (kind_) {
    case Kind::string:
      data_.s.~basic_string();
      break;
    case Kind::array:
      data_.a.~Array();
      break;
    case Kind::object:
      data_.o.~Object();
      break;
    default:
      break;
  }
  kind_ = Kind::null;
}
inline void Value::move_from(Value&& other) {
  kind_ = other.kind_;
  switch (kind_) {
    case Kind::string:
      new (&data_.s) std::string(std::move(other.data_.s));
      break;
    case Kind::array:
      new (&data_.a) Array(std::move(other.data_.a));
      break;
    case Kind::object:
      new (&data_.o) Object(std::move(other.data_.o));
      break;
    default:
      data_.u = other.data_.u;
      break;
  }
}
inline void Value::construct_from(const Value& other) {
  kind_ = other.kind_;
  switch (kind_) {
    case Kind::string:
      new (&data_.s) std::string(other.data_.s);
      break;
    case Kind::array:
      new (&data_.a) Array(other.data_.a);
      break;
    case Kind::object:
      new (&data_.o) Object(other.data_.o);
      break;
    default:
      data_.u = other.data_.u;
      break;
  }
}
inline Value Value::payload() && {
  canonicalize();
  return std::move(*this);
}

}  // namespace core::json
