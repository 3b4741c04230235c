// The two sources a record is read from, behind one pull interface so one
// reader serves both: JSON text (failures carry " at line L column C") and a
// parsed Value (failures carry no position). Reading takes one value at a
// time: classify it with next(), then take it whole with one take_*, skip,
// describe (for an invalid-type message) or walk it with a cursor.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/json/reader.hpp"
#include "core/json/unexpected.hpp"
#include "core/json/value.hpp"

namespace core::json {

enum class Next { null, boolean, number, string, array, object };

using Step = Reader::Step;

// The steps are forced inline: a result built and tested in one frame
// costs a flag, one passed back through memory costs a store and a load.
// Each step also comes as a plain return (the `_to` forms) for the record
// engine: false leaves the refusal for take_failure().
class TextSource {
 public:
  static constexpr bool kPositioned = true;

  explicit TextSource(std::string_view text) : reader_(text) {}

  // Fails on the end of input or a byte that cannot start a value.
  [[gnu::always_inline]] bool next_to(Next& out) {
    int c = reader_.peek();
    switch (c) {
      case 'n':
        out = Next::null;
        return true;
      case 't':
      case 'f':
        out = Next::boolean;
        return true;
      case '"':
        out = Next::string;
        return true;
      case '[':
        out = Next::array;
        return true;
      case '{':
        out = Next::object;
        return true;
      case Reader::kEnd:
        return refuse(reader_.error_next("EOF while parsing a value"));
      default:
        out = Next::number;
        if (c == '-' || (c >= '0' && c <= '9')) return true;
        return refuse(reader_.error_next("expected value"));
    }
  }
  // Whether the next value is of `kind`, by its first byte alone; false
  // also where no value starts (next_to then names the fault).
  [[gnu::always_inline]] bool next_is(Next kind) {
    int c = reader_.peek();
    switch (kind) {
      case Next::null:
        return c == 'n';
      case Next::boolean:
        return c == 't' || c == 'f';
      case Next::number:
        return c == '-' || (c >= '0' && c <= '9');
      case Next::string:
        return c == '"';
      case Next::array:
        return c == '[';
      case Next::object:
        return c == '{';
    }
    return false;
  }
  [[gnu::always_inline]] Result<Next> next() {
    Next out{};
    if (!next_to(out)) return std::unexpected(take_failure());
    return out;
  }
  [[gnu::always_inline]] bool null_to() { return reader_.literal_to("null"); }
  [[gnu::always_inline]] Result<void> take_null() { return kept(null_to()); }
  [[gnu::always_inline]] bool bool_to(bool& out) {
    out = reader_.peek() == 't';
    return reader_.literal_to(out ? "true" : "false");
  }
  [[gnu::always_inline]] Result<bool> take_bool() {
    bool out;
    if (!bool_to(out)) return std::unexpected(take_failure());
    return out;
  }
  // Numbers and texts are written to the caller's variable: passed back
  // inside a result they were stored in halves and reloaded whole, which
  // stalls on every value.
  [[gnu::always_inline]] bool number_to(Number& out) { return reader_.number_to(out); }
  [[gnu::always_inline]] bool f64_to(double& out) { return reader_.f64_to(out); }
  template <bool kWhole = false>
  [[gnu::always_inline]] bool short_number_to(detail::ShortNumber& out) {
    return reader_.short_number_to<kWhole>(out);
  }
  [[gnu::always_inline]] Result<void> take_number(Number& out) { return kept(number_to(out)); }
  // Valid until the next text is taken.
  [[gnu::always_inline]] bool string_to(std::string_view& out) { return reader_.string_to(out, scratch_); }
  [[gnu::always_inline]] Result<void> take_string(std::string_view& out) { return kept(string_to(out)); }
  // The same copied into `out`.
  bool string_into(std::string& out) { return reader_.string_into(out); }
  Result<Value> take_value() { return reader_.value(); }
  bool skip_to() { return reader_.skip_value(); }
  Result<void> skip() { return kept(skip_to()); }
  // Scalars are taken; arrays and objects stay where they are.
  Result<std::string> describe() { return reader_.describe_next(); }

  struct ObjectCursor {
    bool first = true;
  };
  [[gnu::always_inline]] bool open_object(ObjectCursor& cursor) { return open(cursor.first); }
  [[gnu::always_inline]] Result<ObjectCursor> begin_object() {
    ObjectCursor cursor;
    if (!open_object(cursor)) return std::unexpected(take_failure());
    return cursor;
  }
  // The next key (its value follows colon()), or closed once the object
  // closed. The key is valid until the next key is taken.
  [[gnu::always_inline]] Step key_to(ObjectCursor& cursor, std::string_view& key) {
    Step step = reader_.key_step(cursor.first, key, key_scratch_);
    if (step == Step::closed) reader_.leave();
    return step;
  }
  [[gnu::always_inline]] Result<bool> next_key(ObjectCursor& cursor, std::string_view& key) {
    return stepped(key_to(cursor, key));
  }
  // Takes the next key and its colon when the text goes on with exactly
  // `bytes` (see Reader::take_bytes); `bytes` starts with the comma unless
  // the key is the object's first.
  template <std::size_t N>
  [[gnu::always_inline]] bool key_bytes_to(ObjectCursor& cursor, const std::array<char, N>& bytes) {
    if (!reader_.take_bytes(bytes)) return false;
    cursor.first = false;
    return true;
  }
  [[gnu::always_inline]] bool colon_to() { return reader_.take_colon(); }
  [[gnu::always_inline]] Result<void> colon() { return kept(colon_to()); }

  struct ArrayCursor {
    bool first = true;
  };
  [[gnu::always_inline]] bool open_array(ArrayCursor& cursor) { return open(cursor.first); }
  [[gnu::always_inline]] Result<ArrayCursor> begin_array() {
    ArrayCursor cursor;
    if (!open_array(cursor)) return std::unexpected(take_failure());
    return cursor;
  }
  // Whether an element follows; closed once the array closed.
  [[gnu::always_inline]] Step element_to(ArrayCursor& cursor) {
    Step step = reader_.element_step(cursor.first);
    if (step == Step::closed) reader_.leave();
    return step;
  }
  [[gnu::always_inline]] Result<bool> next_element(ArrayCursor& cursor) {
    return stepped(element_to(cursor));
  }
  // The array must close here (a reader of a fixed number of elements is done).
  bool close_array_to(ArrayCursor&) {
    if (!reader_.close_array_to()) return false;
    reader_.leave();
    return true;
  }
  Result<void> close_array(ArrayCursor& cursor) { return kept(close_array_to(cursor)); }

  [[nodiscard]] Error fail(std::string_view message) const { return reader_.error(message); }
  // Keeps a failure for take_failure(); answers false.
  bool refuse(Error failure) { return reader_.failed(std::move(failure)); }
  Error take_failure() { return reader_.take_failure(); }
  Result<void> finish() { return reader_.finish(); }
  Reader& reader() { return reader_; }

 private:
  // At '[' or '{': takes it, one level deeper.
  [[gnu::always_inline]] bool open(bool& first) {
    if (!reader_.enter_level()) return false;
    reader_.bump();
    first = true;
    return true;
  }
  [[gnu::always_inline]] Result<void> kept(bool done) {
    if (!done) [[unlikely]]
      return std::unexpected(take_failure());
    return {};
  }
  [[gnu::always_inline]] Result<bool> stepped(Step step) {
    if (step == Step::failed) [[unlikely]]
      return std::unexpected(take_failure());
    return step == Step::more;
  }

  Reader reader_;
  std::string scratch_;
  std::string key_scratch_;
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
  // Keeps a failure for take_failure(); answers false.
  bool refuse(Error failure) {
    failure_ = std::move(failure);
    return false;
  }
  Error take_failure() { return std::move(failure_); }

 private:
  // Only a consuming source, made over a value it may change, takes.
  Value& taken() const { return const_cast<Value&>(*current_); }

  const Value* current_;
  bool consuming_ = false;
  Error failure_;
};

}  // namespace core::json
