// Enumerations read and written as words. An enumeration describes itself once
// by a word table, found by argument-dependent lookup:
//
//   enum class Hand { left, right };
//   constexpr auto json_words(const Hand*) {
//     return core::json::word_table<Hand>({{Hand::left, "left"}, {Hand::right, "right"}});
//   }
//
// Each entry is a variant, its written word and at most one extra name that
// also reads as it ({Role::admin, "admin", "owner"}). Words match exactly
// (bytes, case, no trimming). A word not accepted fails with
// "unknown variant `w`, expected …" listing every accepted name, variants in
// table order and the names of one variant in byte order.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/json/source.hpp"
#include "core/json/unexpected.hpp"
#include "core/json/value.hpp"

namespace core::json {

template <class E>
struct WordOf {
  E variant;
  std::string_view word;
  std::string_view also = {};
};

template <class E, std::size_t N>
struct WordTable {
  std::array<WordOf<E>, N> entries;

  static constexpr std::size_t size() { return N; }

  // The entry whose word or extra name is `name`, or nullptr.
  [[nodiscard]] constexpr const WordOf<E>* find(std::string_view name) const {
    for (const WordOf<E>& entry : entries) {
      if (entry.word.size() == name.size() && entry.word == name) return &entry;
      if (!entry.also.empty() && entry.also == name) return &entry;
    }
    return nullptr;
  }
  [[nodiscard]] constexpr std::string_view word(E variant) const {
    for (const WordOf<E>& entry : entries) {
      if (entry.variant == variant) return entry.word;
    }
    return {};  // every variant has an entry; checked where the table is defined
  }
  // Every accepted name in the order a failure lists them.
  [[nodiscard]] std::vector<std::string_view> listing() const {
    std::vector<std::string_view> names;
    for (const WordOf<E>& entry : entries) {
      if (entry.also.empty()) {
        names.push_back(entry.word);
      } else {
        names.push_back(std::min(entry.word, entry.also));
        names.push_back(std::max(entry.word, entry.also));
      }
    }
    return names;
  }
  [[nodiscard]] Result<E> match(std::string_view name) const {
    if (const WordOf<E>* entry = find(name)) return entry->variant;
    return fail(unknown_variant(name, listing()));
  }
};

template <class E, std::size_t N>
constexpr WordTable<E, N> word_table(const WordOf<E> (&entries)[N]) {
  WordTable<E, N> table{};
  for (std::size_t i = 0; i < N; ++i) table.entries[i] = entries[i];
  return table;
}

template <class E>
concept Words = requires {
  json_words(static_cast<const E*>(nullptr));
};

template <Words E>
inline constexpr auto words_of = json_words(static_cast<const E*>(nullptr));

// What the one member of the object form may hold: null only (records and
// command arguments), or also an empty object (survey operation fields).
enum class WordContent { null_only, null_or_empty_map };

// The word of a variant, as written.
template <Words E>
constexpr std::string_view word_of(E variant) {
  return words_of<E>.word(variant);
}

// A word from a parsed value: a string, or an object with exactly one member
// whose key is the word and whose value is null (or {} when allowed).
template <Words E>
Result<E> read_word(const Value& value, WordContent content = WordContent::null_only) {
  if (value.is_string()) return words_of<E>.match(value.as_string());
  if (!value.is_object()) return fail(invalid_type(unexpected_phrase(value), "string or map"));
  const Object& members = value.as_object();
  if (members.size() != 1) return fail(invalid_value("map", "map with a single key"));
  E variant = TRY(words_of<E>.match(members[0].key));
  const Value& inner = members[0].value;
  bool empty_map = inner.is_object() && inner.as_object().empty();
  if (inner.is_null() || (empty_map && content == WordContent::null_or_empty_map)) return variant;
  return fail(invalid_type(unexpected_phrase(inner), "unit"));
}

// A variant named by its word or by its index, as the tag of a tagged
// record: any other kind fails expecting "variant identifier".
template <Words E>
Result<E> read_word_or_index(const Value& value) {
  constexpr std::size_t count = words_of<E>.size();
  if (value.is_string()) return words_of<E>.match(value.as_string());
  if (value.kind() == Kind::u64) {
    if (value.as_u64() < count) return words_of<E>.entries[value.as_u64()].variant;
    return fail(
        invalid_value(integer_phrase(value.as_u64()), "variant index 0 <= i < " + std::to_string(count)));
  }
  return fail(invalid_type(unexpected_phrase(value), "variant identifier"));
}

// A word from text: a string, or {"word": null} checked as it is read.
template <Words E>
Result<E> read_word(TextSource& in) {
  Reader& reader = in.reader();
  int c = reader.peek();
  std::string scratch;
  if (c == '"') {
    std::string_view word = TRY(reader.string(scratch));
    auto variant = words_of<E>.match(word);
    if (!variant) return std::unexpected(reader.error(variant.error().message));
    return *variant;
  }
  if (c == Reader::kEnd) return std::unexpected(reader.error_next("EOF while parsing a value"));
  if (c != '{') return std::unexpected(reader.error_next("expected value"));
  TRY(reader.enter());
  reader.bump();
  c = reader.peek();
  if (c == Reader::kEnd) return std::unexpected(reader.error("EOF while parsing an object"));
  if (c == '}') return std::unexpected(reader.error_next("expected value"));
  if (c != '"') return std::unexpected(reader.error_next("key must be a string"));
  std::string_view word = TRY(reader.string(scratch));
  auto variant = words_of<E>.match(word);
  if (!variant) return std::unexpected(reader.error(variant.error().message));
  TRY(reader.colon());
  c = reader.peek();
  if (c == Reader::kEnd) return std::unexpected(reader.error_next("EOF while parsing a value"));
  if (c == 'n') {
    TRY(reader.literal("null"));
  } else {
    std::string found = TRY(reader.describe_next());
    return std::unexpected(reader.error(invalid_type(found, "unit")));
  }
  TRY(reader.close_single_member());
  reader.leave();
  return *variant;
}

template <Words E>
Result<E> read_word(ValueSource& in) {
  return read_word<E>(in.current());
}

}  // namespace core::json
