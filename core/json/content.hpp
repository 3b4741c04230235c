// A parsed Value read as buffered content: the form a tagged record takes
// once its tag has been found and the rest of it is held for the variant's
// reader. It reads like a ValueSource, with the two differences that
// buffering makes: surplus elements of a fixed-length array fail with
// "invalid length T, expected N elements in sequence", and a word given as
// a one-member object may hold null or an empty object ({"door": {}}).
//
// The outermost array may start past a head of elements already taken (the
// tag of an operation in its array form); lengths then count only the rest.
#pragma once

#include <cstddef>

#include "core/base/result.hpp"
#include "core/json/source.hpp"
#include "core/json/unexpected.hpp"
#include "core/json/value.hpp"
#include "core/json/words.hpp"

namespace core::json {

class ContentSource : public ValueSource {
 public:
  explicit ContentSource(const Value& value, std::size_t head = 0)
      : ValueSource(value), root_(&value), head_(head) {}

  struct ArrayCursor : ValueSource::ArrayCursor {
    std::size_t start = 0;
  };
  Result<ArrayCursor> begin_array() const {
    ArrayCursor cursor{{&current().as_array()}};
    if (&current() == root_) cursor.index = cursor.start = head_;
    return cursor;
  }
  Result<bool> next_element(ArrayCursor& cursor) { return ValueSource::next_element(cursor); }
  // Called once every field has taken its element, so the elements taken
  // are the record's field count.
  Result<void> close_array(ArrayCursor& cursor) const {
    std::size_t total = cursor.elements->size() - cursor.start;
    std::size_t taken = cursor.index - cursor.start;
    if (taken == total) return {};
    return std::unexpected(fail(invalid_length(total, elements_expectation(taken, "sequence"))));
  }

 private:
  const Value* root_;
  std::size_t head_;
};

template <Words E>
Result<E> read_word(ContentSource& in) {
  return read_word<E>(in.current(), WordContent::null_or_empty_map);
}

}  // namespace core::json
