// The two sources a record is read from, behind one pull interface so one
// reader serves both: JSON text (failures carry " at line L column C") and a
// parsed Value (failures carry no position). Reading takes one value at a
// time: classify it with next(), then take it whole with one take_*, skip,
// describe (for an invalid-type message) or walk it with a cursor.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/json/reader.hpp"
#include "core/json/unexpected.hpp"
#include "core/json/value.hpp"

namespace core::json {

enum class Next { null, boolean, number, string, array, object };

// The steps are forced inline: a result built and tested in one frame
// costs a flag, one passed back through memory costs a store and a load.
class TextSource {
 public:
  static constexpr bool kPositioned = true;

  explicit TextSource(std::string_view text) : reader_(text) {}

  // Fails on the end of input or a byte that cannot start a value.
  [[gnu::always_inline]] Result<Next> next() {
    int c = reader_.peek();
    switch (c) {
      case 'n':
        return Next::null;
      case 't':
      case 'f':
        return Next::boolean;
      case '"':
        return Next::string;
      case '[':
        return Next::array;
      case '{':
        return Next::object;
      case Reader::kEnd:
        return std::unexpected(reader_.error_next("EOF while parsing a value"));
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return Next::number;
        return std::unexpected(reader_.error_next("expected value"));
    }
  }
  [[gnu::always_inline]] Result<void> take_null() { return reader_.literal("null"); }
  [[gnu::always_inline]] Result<bool> take_bool() {
    bool truth = reader_.peek() == 't';
    TRY(reader_.literal(truth ? "true" : "false"));
    return truth;
  }
  // Numbers and texts are written to the caller's variable: passed back
  // inside a result they were stored in halves and reloaded whole, which
  // stalls on every value.
  [[gnu::always_inline]] Result<void> take_number(Number& out) {
    if (!reader_.number_to(out)) [[unlikely]]
      return std::unexpected(reader_.take_failure());
    return {};
  }
  // Valid until the next take_string.
  [[gnu::always_inline]] Result<void> take_string(std::string_view& out) {
    if (!reader_.string_to(out, scratch_)) [[unlikely]]
      return std::unexpected(reader_.take_failure());
    return {};
  }
  Result<Value> take_value() { return reader_.value(); }
  Result<void> skip() { return reader_.skip(); }
  // Scalars are taken; arrays and objects stay where they are.
  Result<std::string> describe() { return reader_.describe_next(); }

  struct ObjectCursor {
    bool first = true;
    std::string scratch;
  };
  [[gnu::always_inline]] Result<ObjectCursor> begin_object() {
    TRY(reader_.enter());
    reader_.bump();
    return ObjectCursor{};
  }
  // The next key (its value follows colon()), or false once the object closed.
  [[gnu::always_inline]] Result<bool> next_key(ObjectCursor& cursor, std::string_view& key) {
    bool more = TRY(reader_.next_key(cursor.first, key, cursor.scratch));
    if (!more) reader_.leave();
    return more;
  }
  // Takes the next key when it is plainly `name` (see Reader::key_is).
  [[gnu::always_inline]] bool next_key_is(ObjectCursor& cursor, std::string_view name) {
    return reader_.key_is(cursor.first, name);
  }
  [[gnu::always_inline]] Result<void> colon() { return reader_.colon(); }

  struct ArrayCursor {
    bool first = true;
  };
  [[gnu::always_inline]] Result<ArrayCursor> begin_array() {
    TRY(reader_.enter());
    reader_.bump();
    return ArrayCursor{};
  }
  // Whether an element follows; false once the array closed.
  [[gnu::always_inline]] Result<bool> next_element(ArrayCursor& cursor) {
    bool more = TRY(reader_.next_element(cursor.first));
    if (!more) reader_.leave();
    return more;
  }
  // The array must close here (a reader of a fixed number of elements is done).
  Result<void> close_array(ArrayCursor&) {
    TRY(reader_.close_array());
    reader_.leave();
    return {};
  }

  [[nodiscard]] Error fail(std::string_view message) const { return reader_.error(message); }
  Result<void> finish() { return reader_.finish(); }
  Reader& reader() { return reader_; }

 private:
  Reader reader_;
  std::string scratch_;
};

class ValueSource {
 public:
  static constexpr bool kPositioned = false;

  explicit ValueSource(const Value& value) : current_(&value) {}
  // Over a value the reader may take kept values out of instead of copying
  // them; what is taken is left valid but unspecified.
  struct Consuming {};
  ValueSource(Value& value, Consuming) : current_(&value), consuming_(true) {}

  Result<Next> next() const {
    switch (current_->kind()) {
      case Kind::null:
        return Next::null;
      case Kind::boolean:
        return Next::boolean;
      case Kind::string:
        return Next::string;
      case Kind::array:
        return Next::array;
      case Kind::object:
        return Next::object;
      default:
        return Next::number;
    }
  }
  Result<void> take_null() const { return {}; }
  Result<bool> take_bool() const { return current_->as_bool(); }
  Result<void> take_number(Number& out) const {
    out = Number::of(*current_);
    return {};
  }
  Result<void> take_string(std::string_view& out) const {
    out = current_->as_string();
    return {};
  }
  Result<Value> take_value() const {
    if (consuming_) return std::move(taken());
    return *current_;
  }
  Result<void> skip() const { return {}; }
  Result<std::string> describe() const { return unexpected_phrase(*current_); }
  [[nodiscard]] const Value& current() const { return *current_; }

  struct ObjectCursor {
    const Object* members;
    std::size_t index = 0;
  };
  Result<ObjectCursor> begin_object() const { return ObjectCursor{&current_->as_object()}; }
  Result<bool> next_key(ObjectCursor& cursor, std::string_view& key) {
    if (cursor.index == cursor.members->size()) return false;
    const Member& member = (*cursor.members)[cursor.index++];
    key = member.key;
    current_ = &member.value;
    return true;
  }
  Result<void> colon() const { return {}; }

  struct ArrayCursor {
    const Array* elements;
    std::size_t index = 0;
  };
  Result<ArrayCursor> begin_array() const { return ArrayCursor{&current_->as_array()}; }
  Result<bool> next_element(ArrayCursor& cursor) {
    if (cursor.index == cursor.elements->size()) return false;
    current_ = &(*cursor.elements)[cursor.index++];
    return true;
  }
  Result<void> close_array(ArrayCursor& cursor) const {
    if (cursor.index == cursor.elements->size()) return {};
    return std::unexpected(fail(invalid_length(cursor.elements->size(), "fewer elements in array")));
  }

  [[nodiscard]] Error fail(std::string_view message) const { return Error{std::string(message)}; }

 private:
  // Only a consuming source, made over a value it may change, takes.
  Value& taken() const { return const_cast<Value&>(*current_); }

  const Value* current_;
  bool consuming_ = false;
};

}  // namespace core::json
