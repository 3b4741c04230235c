// The record engine: every record is described once by a field table, and
// that table drives its readers (object and array form, from JSON text with
// positions and from a parsed Value without), its writer, the
// "struct X with N elements" texts and the field-name lookup.
//
// Adding a record is writing its table, found by argument-dependent lookup
// beside the struct:
//
//   struct Wire {
//     std::string url;
//     std::string signature;
//     std::optional<std::string> store_url;
//   };
//   constexpr auto json_record(const Wire*) {
//     using core::json::field;
//     return core::json::record<Wire>("Wire", field("url", &Wire::url), field("signature", &Wire::signature),
//                                     field("storeUrl", &Wire::store_url).alias("store_url").defaulted());
//   }
//
//   core::json::from_text<Wire>(text)    -> Result<Wire>, failures end " at line L column C"
//   core::json::from_value<Wire>(value)  -> Result<Wire>, failures carry no position
//   core::json::to_text(wire)            -> {"url":…,"signature":…,"storeUrl":null}
//
// A field is required, or optional when its member is a std::optional (absent
// and null give none). `.defaulted()` lets it be left out (and left off the
// end of the array form), keeping the value the struct's default member
// initializer gives. `.alias(name)` adds a second accepted key; messages name
// the primary one. `.omit_if_none()` leaves an optional member out of the
// written object when it holds none; `.omit_if_empty()` leaves out a member
// whose empty() is true (an empty list, a record with nothing known). `.as<Codec>()` picks a codec where the
// member type alone does not say, e.g. `.as<Usize>()` for a count.
//
// Member kinds: std::string ("a string"), bool ("a boolean"), double ("f64",
// any number), integers by width ("u8", "u32", "i32", "i64", "u64", …), Value
// (any JSON kept unread, in the payload form), std::optional<K>, std::vector<K> ("a sequence"),
// std::map<std::string, K> ("a map"), std::pair<K, L> ("a tuple of size 2"),
// enumerations with a word table (words.hpp) and records with a field table.
//
// Reading follows one rule set: keys match exactly, unknown keys are skipped
// (still checked as JSON), a field given twice fails with "duplicate field",
// the first missing required field with "missing field"; the array form reads
// fields by position, "invalid length i, expected struct X with N elements"
// when it ends before a field that has no default, and refuses extra elements
// ("trailing characters" in text, "invalid length n, expected fewer elements
// in array" from a value). The first failure ends the read; a failed read
// gives nothing back.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/base/result.hpp"
#include "core/json/source.hpp"
#include "core/json/unexpected.hpp"
#include "core/json/value.hpp"
#include "core/json/words.hpp"
#include "core/json/writer.hpp"

namespace core::json {

template <class T>
struct Codec;

enum class Presence : std::uint8_t { required, optional, defaulted };

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

template <class T, class M, class C = Codec<M>>
struct Field {
  using Record = T;
  using Member = M;
  using Coder = C;

  std::string_view name;
  M T::*member;
  std::string_view second_name = {};
  Presence presence = kIsOptional<M> ? Presence::optional : Presence::required;
  bool omit_none = false;
  bool omit_empty = false;

  [[nodiscard]] constexpr Field alias(std::string_view other) const {
    Field copy = *this;
    copy.second_name = other;
    return copy;
  }
  [[nodiscard]] constexpr Field defaulted() const {
    Field copy = *this;
    copy.presence = Presence::defaulted;
    return copy;
  }
  [[nodiscard]] constexpr Field omit_if_none() const {
    static_assert(kIsOptional<M>, "only an optional member can be left out");
    Field copy = *this;
    copy.omit_none = true;
    return copy;
  }
  [[nodiscard]] constexpr Field omit_if_empty() const {
    static_assert(
        requires(const M& m) { m.empty(); }, "only a member with empty() can be left out when empty");
    Field copy = *this;
    copy.omit_empty = true;
    return copy;
  }
  template <class Other>
  [[nodiscard]] constexpr Field<T, M, Other> as() const {
    return {name, member, second_name, presence, omit_none, omit_empty};
  }
  [[nodiscard]] constexpr bool named(std::string_view key) const {
    return key == name || (!second_name.empty() && key == second_name);
  }
};

template <class T, class M>
constexpr Field<T, M> field(std::string_view name, M T::*member) {
  return Field<T, M>{name, member};
}

template <class T, class... Fields>
struct RecordTable {
  std::string_view name;
  std::tuple<Fields...> fields;

  static constexpr std::size_t size() { return sizeof...(Fields); }

  // The position of the field named `key` (by either name), or size() when
  // the key names no field and is to be skipped.
  [[nodiscard]] constexpr std::size_t field_index(std::string_view key) const {
    std::size_t found = size();
    std::size_t i = 0;
    std::apply([&](const auto&... each) { ((found == size() && each.named(key) ? found = i : 0, ++i), ...); },
               fields);
    return found;
  }
  [[nodiscard]] constexpr std::array<std::string_view, sizeof...(Fields)> names() const {
    return std::apply(
        [](const auto&... each) { return std::array<std::string_view, sizeof...(Fields)>{each.name...}; },
        fields);
  }
  [[nodiscard]] constexpr std::array<Presence, sizeof...(Fields)> presences() const {
    return std::apply(
        [](const auto&... each) { return std::array<Presence, sizeof...(Fields)>{each.presence...}; },
        fields);
  }
};

template <class T, class... Fields>
constexpr RecordTable<T, Fields...> record(std::string_view name, Fields... fields) {
  static_assert((std::is_same_v<typename Fields::Record, T> && ...), "every field belongs to the record");
  return RecordTable<T, Fields...>{name, {fields...}};
}

template <class T>
concept Record = requires {
  json_record(static_cast<const T*>(nullptr));
};

template <Record T>
inline constexpr auto record_of = json_record(static_cast<const T*>(nullptr));

// The position of a field by key (either name), or the field count for a key
// that names none.
template <Record T>
constexpr std::size_t field_index(std::string_view key) {
  return record_of<T>.field_index(key);
}

// "struct X" and "struct X with N elements" ("with 1 element").
template <Record T>
std::string struct_expectation() {
  return fmt::format("struct {}", record_of<T>.name);
}
template <Record T>
std::string struct_length_expectation() {
  return fmt::format("struct {} with {} element{}", record_of<T>.name, record_of<T>.size(),
                     record_of<T>.size() == 1 ? "" : "s");
}

namespace detail {

// The engine reads with plain returns: false leaves the refusal with the
// source (take_failure), so no result object is built for every value; a
// result is made only where a codec or a caller outside wants one. The text
// source has each step in that form; the others are adapted from theirs.
template <class S, class O>
[[gnu::always_inline]] inline bool kept(S& in, Result<O>&& result, O& out) {
  if (!result) [[unlikely]]
    return in.refuse(std::move(result).error());
  out = std::move(*result);
  return true;
}
template <class S>
[[gnu::always_inline]] inline bool kept(S& in, Result<void>&& result) {
  if (!result) [[unlikely]]
    return in.refuse(std::move(result).error());
  return true;
}
template <class S>
[[gnu::always_inline]] inline Step stepped(S& in, Result<bool>&& result) {
  if (!result) [[unlikely]] {
    in.refuse(std::move(result).error());
    return Step::failed;
  }
  return *result ? Step::more : Step::closed;
}

template <class S>
[[gnu::always_inline]] inline bool next_of(S& in, Next& out) {
  if constexpr (requires { in.next_to(out); })
    return in.next_to(out);
  else
    return kept(in, in.next(), out);
}
template <class S>
[[gnu::always_inline]] inline bool null_of(S& in) {
  if constexpr (requires { in.null_to(); })
    return in.null_to();
  else
    return kept(in, in.take_null());
}
template <class S>
[[gnu::always_inline]] inline bool bool_of(S& in, bool& out) {
  if constexpr (requires { in.bool_to(out); })
    return in.bool_to(out);
  else
    return kept(in, in.take_bool(), out);
}
template <class S>
[[gnu::always_inline]] inline bool number_of(S& in, Number& out) {
  if constexpr (requires { in.number_to(out); })
    return in.number_to(out);
  else
    return kept(in, in.take_number(out));
}
template <class S>
[[gnu::always_inline]] inline bool f64_of(S& in, double& out) {
  if constexpr (requires { in.f64_to(out); }) {
    return in.f64_to(out);
  } else {
    Number number;
    if (!number_of(in, number)) return false;
    out = number.to_f64();
    return true;
  }
}
template <class S>
[[gnu::always_inline]] inline bool string_of(S& in, std::string_view& out) {
  if constexpr (requires { in.string_to(out); })
    return in.string_to(out);
  else
    return kept(in, in.take_string(out));
}
template <class S>
[[gnu::always_inline]] inline bool skip_of(S& in) {
  if constexpr (requires { in.skip_to(); })
    return in.skip_to();
  else
    return kept(in, in.skip());
}
template <class S, class Cursor>
[[gnu::always_inline]] inline bool open_object_of(S& in, Cursor& cursor) {
  if constexpr (requires { in.open_object(cursor); })
    return in.open_object(cursor);
  else
    return kept(in, in.begin_object(), cursor);
}
template <class S, class Cursor>
[[gnu::always_inline]] inline Step key_of(S& in, Cursor& cursor, std::string_view& key) {
  if constexpr (requires { in.key_to(cursor, key); })
    return in.key_to(cursor, key);
  else
    return stepped(in, in.next_key(cursor, key));
}
template <class S>
[[gnu::always_inline]] inline bool colon_of(S& in) {
  if constexpr (requires { in.colon_to(); })
    return in.colon_to();
  else
    return kept(in, in.colon());
}
template <class S, class Cursor>
[[gnu::always_inline]] inline bool open_array_of(S& in, Cursor& cursor) {
  if constexpr (requires { in.open_array(cursor); })
    return in.open_array(cursor);
  else
    return kept(in, in.begin_array(), cursor);
}
template <class S, class Cursor>
[[gnu::always_inline]] inline Step element_of(S& in, Cursor& cursor) {
  if constexpr (requires { in.element_to(cursor); })
    return in.element_to(cursor);
  else
    return stepped(in, in.next_element(cursor));
}
template <class S, class Cursor>
[[gnu::always_inline]] inline bool close_array_of(S& in, Cursor& cursor) {
  if constexpr (requires { in.close_array_to(cursor); })
    return in.close_array_to(cursor);
  else
    return kept(in, in.close_array(cursor));
}

// Whether the next value is of `kind`; a source without the test says by
// its next().
template <class S>
[[gnu::always_inline]] inline bool next_is(S& in, Next kind) {
  if constexpr (requires { in.next_is(kind); }) {
    return in.next_is(kind);
  } else {
    Next next{};
    return next_of(in, next) && next == kind;
  }
}
template <class S>
[[gnu::always_inline]] inline bool text_into(S& in, std::string& out) {
  if constexpr (requires { in.string_into(out); }) {
    return in.string_into(out);
  } else {
    std::string_view text;
    if (!string_of(in, text)) return false;
    out.assign(text.data(), text.size());
    return true;
  }
}

// "invalid type: <what is there>, expected <expected>".
template <class S>
[[gnu::cold]] bool refuse_kind(S& in, std::string_view expected) {
  auto found = in.describe();
  if (!found) return in.refuse(std::move(found).error());
  return in.refuse(in.fail(invalid_type(*found, expected)));
}
// The next value is not of the kind wanted: the fault where no value starts,
// else "invalid type".
template <class S>
[[gnu::cold]] bool refuse_other(S& in, std::string_view expected) {
  Next next{};
  if (!next_of(in, next)) return false;
  return refuse_kind(in, expected);
}
template <class S, class R>
Result<R> invalid_kind(S& in, std::string_view expected) {
  refuse_kind(in, expected);
  return std::unexpected(in.take_failure());
}

template <class Integer>
constexpr std::string_view integer_word() {
  constexpr bool is_signed = std::is_signed_v<Integer>;
  switch (sizeof(Integer)) {
    case 1:
      return is_signed ? "i8" : "u8";
    case 2:
      return is_signed ? "i16" : "u16";
    case 4:
      return is_signed ? "i32" : "u32";
    default:
      return is_signed ? "i64" : "u64";
  }
}

// A number read whole as an integer of the field's width, or the refusal.
template <class Integer, class S>
[[gnu::noinline]] bool integer_of(S& in, const Number& number, Integer& out, std::string_view word) {
  using Limits = std::numeric_limits<Integer>;
  switch (number.kind) {
    case Kind::u64:
      if (number.u <= static_cast<std::uint64_t>(Limits::max())) {
        out = static_cast<Integer>(number.u);
        return true;
      }
      return in.refuse(in.fail(invalid_value(integer_phrase(number.u), word)));
    case Kind::i64:
      if constexpr (std::is_signed_v<Integer>) {
        if (number.i >= static_cast<std::int64_t>(Limits::min())) {
          out = static_cast<Integer>(number.i);
          return true;
        }
      }
      return in.refuse(in.fail(invalid_value(integer_phrase(number.i), word)));
    default:
      // "-0" written in text is a whole number; a parsed value keeps only -0.0.
      if (number.whole && number.f == 0) {
        out = 0;
        return true;
      }
      return in.refuse(in.fail(invalid_type(float_phrase(number.f), word)));
  }
}
template <class Integer, class S>
[[gnu::noinline]] bool integer_in_full(S& in, Integer& out, std::string_view word) {
  Number number;
  if (!number_of(in, number)) return false;
  return integer_of(in, number, out, word);
}

// Forced inline, as are the codecs of texts, booleans and doubles: inside a
// record's reader the position then stays in a register from field to
// field, where a call stores and reloads it. Their rare paths are calls.
template <class Integer, class S>
[[gnu::always_inline]] inline bool read_integer(S& in, Integer& out, std::string_view word) {
  if (!next_is(in, Next::number)) return refuse_other(in, word);
  if constexpr (requires(ShortNumber s) { in.template short_number_to<true>(s); }) {
    // The common short whole number in range is taken here, everything
    // else by the full path.
    ShortNumber s;
    if (in.template short_number_to<true>(s)) [[likely]] {
      using Limits = std::numeric_limits<Integer>;
      // The magnitude allowed: "-0" is a whole zero, so every width takes it.
      constexpr auto kMost = static_cast<std::uint64_t>(Limits::max());
      constexpr auto kLeast = std::is_signed_v<Integer> ? kMost + 1 : 0;
      if (s.mantissa <= (s.negative ? kLeast : kMost)) [[likely]] {
        // Negated in 64 bits: the narrowing keeps the value (modular).
        out = static_cast<Integer>(s.negative ? 0 - s.mantissa : s.mantissa);
        return true;
      }
      return integer_of(in, Number::of(s), out, word);
    }
  }
  return integer_in_full(in, out, word);
}

// Reads with codec C into `out`, which holds M's value-initialised state:
// by the codec's plain form when it has one, else through its result (in
// place when the codec can, else assigned).
template <class C, class S, class M>
[[gnu::always_inline]] inline bool read_to(S& in, M& out) {
  if constexpr (requires { C::read_plain(in, out); }) {
    return C::read_plain(in, out);
  } else if constexpr (requires { C::read_into(in, out); }) {
    return kept(in, C::read_into(in, out));
  } else {
    return kept(in, C::read(in), out);
  }
}

// A codec's result from its plain form.
template <class T, class C, class S>
Result<T> read_result(S& in) {
  T out{};
  if (!read_to<C>(in, out)) return std::unexpected(in.take_failure());
  return out;
}

// Reads field I of a record into `out`.
template <std::size_t I, class T, class S>
[[gnu::always_inline]] inline bool read_field(S& in, T& out) {
  const auto& field = std::get<I>(record_of<T>.fields);
  using Each = std::remove_cvref_t<decltype(field)>;
  auto& member = out.*(field.member);
  // The enclosing record's initializer may have given a nested record
  // other values than its own defaults.
  if constexpr (Record<typename Each::Member>) member = typename Each::Member{};
  return read_to<typename Each::Coder>(in, member);
}
template <std::size_t I, class T, class S>
bool read_field_apart(S& in, T& out) {
  return read_field<I>(in, out);
}

template <class T, class S, std::size_t... I>
constexpr auto field_readers(std::index_sequence<I...>) {
  return std::array<bool (*)(S&, T&), sizeof...(I)>{&read_field_apart<I, T, S>...};
}

template <Record T, class S>
bool field_at_to(std::size_t index, S& in, T& out) {
  static constexpr auto readers = field_readers<T, S>(std::make_index_sequence<record_of<T>.size()>());
  return readers[index](in, out);
}
template <Record T, class S>
Result<void> read_field_at(std::size_t index, S& in, T& out) {
  if (!field_at_to(index, in, out)) return std::unexpected(in.take_failure());
  return {};
}

// Whether every field name is written in JSON as its bytes alone (no byte
// that needs an escape or could start a longer character), so a key can be
// matched against the text itself.
template <Record T>
constexpr bool plain_names() {
  for (std::string_view name : record_of<T>.names()) {
    for (char c : name) {
      auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') return false;
    }
  }
  return true;
}

// Field I's key as compact text writes it at position I of the object:
// `,"name":` (no comma before the first).
template <Record T, std::size_t I>
constexpr auto key_text() {
  constexpr std::string_view name = std::get<I>(record_of<T>.fields).name;
  constexpr std::size_t comma = I == 0 ? 0 : 1;
  std::array<char, name.size() + 3 + comma> bytes{};
  std::size_t at = 0;
  if (comma) bytes[at++] = ',';
  bytes[at++] = '"';
  for (char c : name) bytes[at++] = c;
  bytes[at++] = '"';
  bytes[at] = ':';
  return bytes;
}
template <Record T, std::size_t I>
inline constexpr auto kKeyText = key_text<T, I>();

// Objects usually list every field in declaration order, compact (every
// writer of ours does): the fields are taken in that order for as long as
// the text goes on with exactly each one's key, each key a constant here.
// `done` counts the fields taken; false is a failed read.
template <Record T, class S, class Cursor, std::size_t... I>
[[gnu::always_inline]] inline bool read_in_order(S& in, T& out, Cursor& cursor, std::size_t& done,
                                                 std::index_sequence<I...>) {
  bool read = true;
  static_cast<void>((
      (in.key_bytes_to(cursor, kKeyText<T, I>) && (read = read_field<I>(in, out)) && (++done, true)) && ...));
  return read;
}

// Which of a record's N fields are in, a bit each.
template <std::size_t N>
class FieldSet {
 public:
  // The fields of the table's presences that are `wanted`.
  static constexpr FieldSet of(const std::array<Presence, N>& presences, Presence wanted) {
    FieldSet set;
    for (std::size_t i = 0; i < N; ++i) {
      if (presences[i] == wanted) set.add(i);
    }
    return set;
  }
  constexpr void add(std::size_t i) { words_[i / 64] |= bit(i); }
  [[nodiscard]] constexpr bool has(std::size_t i) const { return (words_[i / 64] & bit(i)) != 0; }
  // The first `n` fields.
  constexpr void add_first(std::size_t n) {
    for (std::size_t w = 0; w < kWords; ++w, n -= std::min<std::size_t>(n, 64))
      words_[w] = n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
  }
  // The first field of `wanted` not in the set; N when every one is.
  [[nodiscard]] constexpr std::size_t first_missing(const FieldSet& wanted) const {
    for (std::size_t w = 0; w < kWords; ++w) {
      if (std::uint64_t missing = wanted.words_[w] & ~words_[w]) return w * 64 + std::countr_zero(missing);
    }
    return N;
  }

 private:
  static constexpr std::size_t kWords = (N + 63) / 64;
  static constexpr std::uint64_t bit(std::size_t i) { return std::uint64_t{1} << (i % 64); }
  std::array<std::uint64_t, kWords> words_{};
};

// The two forms read into a value-initialised record.
template <Record T, class S>
bool object_form_to(S& in, T& out) {
  constexpr std::size_t count = record_of<T>.size();
  static constexpr auto kRequired = FieldSet<count>::of(record_of<T>.presences(), Presence::required);
  FieldSet<count> seen;
  typename S::ObjectCursor cursor{};
  if (!open_object_of(in, cursor)) return false;
  if constexpr (requires { in.key_bytes_to(cursor, kKeyText<T, 0>); } && plain_names<T>()) {
    std::size_t done = 0;
    if (!read_in_order<T>(in, out, cursor, done, std::make_index_sequence<count>())) return false;
    seen.add_first(done);
  }
  // The rest key by key: unknown keys are skipped, repeats refused.
  std::string_view key;
  Step step;
  while ((step = key_of(in, cursor, key)) == Step::more) {
    std::size_t index = record_of<T>.field_index(key);
    if (index == count) {
      if (!colon_of(in) || !skip_of(in)) return false;
      continue;
    }
    if (seen.has(index)) return in.refuse(in.fail(duplicate_field(record_of<T>.names()[index])));
    seen.add(index);
    if (!colon_of(in) || !field_at_to<T>(index, in, out)) return false;
  }
  if (step == Step::failed) return false;
  if (std::size_t missing = seen.first_missing(kRequired); missing != count)
    return in.refuse(in.fail(missing_field(record_of<T>.names()[missing])));
  return true;
}

template <Record T, class S>
bool array_form_to(S& in, T& out) {
  constexpr std::size_t count = record_of<T>.size();
  constexpr auto presences = record_of<T>.presences();
  typename S::ArrayCursor cursor{};
  if (!open_array_of(in, cursor)) return false;
  bool ended = false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!ended) {
      Step step = element_of(in, cursor);
      if (step == Step::failed) return false;
      ended = step == Step::closed;
    }
    if (ended) {
      if (presences[i] == Presence::defaulted) continue;
      return in.refuse(in.fail(invalid_length(i, struct_length_expectation<T>())));
    }
    if (!field_at_to<T>(i, in, out)) return false;
  }
  return ended || close_array_of(in, cursor);
}

// The same as new records, for readers that take one form only.
template <Record T, class S>
Result<T> read_object_form(S& in) {
  T out{};
  if (!object_form_to(in, out)) return std::unexpected(in.take_failure());
  return out;
}
template <Record T, class S>
Result<T> read_array_form(S& in) {
  T out{};
  if (!array_form_to(in, out)) return std::unexpected(in.take_failure());
  return out;
}

// Room for a few elements at the first one, so a short list of small
// elements takes one block rather than growing through three. Large ones
// (records) grow fourfold: moving them along at every growth costs more
// than the room left over.
template <class T>
void make_room(std::vector<T>& out) {
  if (out.size() < out.capacity()) return;
  if (out.empty()) {
    out.reserve(sizeof(T) <= 32 ? 4 : 1);
  } else {
    out.reserve(out.size() * (sizeof(T) > 64 ? 4 : 2));
  }
}

}  // namespace detail

template <>
struct Codec<std::string> {
  template <class S>
  [[gnu::always_inline]] static bool read_plain(S& in, std::string& out) {
    if (!detail::next_is(in, Next::string)) return detail::refuse_other(in, "a string");
    return detail::text_into(in, out);
  }
  template <class S>
  static Result<std::string> read(S& in) {
    return detail::read_result<std::string, Codec>(in);
  }
  static void write(Writer& out, const std::string& v) { out.string(v); }
};

template <>
struct Codec<bool> {
  template <class S>
  [[gnu::always_inline]] static bool read_plain(S& in, bool& out) {
    if (!detail::next_is(in, Next::boolean)) return detail::refuse_other(in, "a boolean");
    return detail::bool_of(in, out);
  }
  template <class S>
  static Result<bool> read(S& in) {
    return detail::read_result<bool, Codec>(in);
  }
  static void write(Writer& out, bool v) { out.boolean(v); }
};

template <>
struct Codec<double> {
  template <class S>
  [[gnu::always_inline]] static bool read_plain(S& in, double& out) {
    if (!detail::next_is(in, Next::number)) return detail::refuse_other(in, "f64");
    return detail::f64_of(in, out);
  }
  template <class S>
  static Result<double> read(S& in) {
    return detail::read_result<double, Codec>(in);
  }
  static void write(Writer& out, double v) { out.number(v); }
};

template <class Integer>
requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool> &&
         !std::is_same_v<Integer, char>) struct Codec<Integer> {
  template <class S>
  static bool read_plain(S& in, Integer& out) {
    return detail::read_integer(in, out, detail::integer_word<Integer>());
  }
  template <class S>
  static Result<Integer> read(S& in) {
    return detail::read_result<Integer, Codec>(in);
  }
  static void write(Writer& out, Integer v) {
    if constexpr (std::is_signed_v<Integer>) {
      out.integer(static_cast<std::int64_t>(v));
    } else {
      out.integer(static_cast<std::uint64_t>(v));
    }
  }
};

// An unsigned count, named "usize" in messages.
struct Usize {
  template <class S>
  static bool read_plain(S& in, std::uint64_t& out) {
    return detail::read_integer(in, out, "usize");
  }
  template <class S>
  static Result<std::uint64_t> read(S& in) {
    return detail::read_result<std::uint64_t, Usize>(in);
  }
  static void write(Writer& out, std::uint64_t v) { out.integer(v); }
};

// Any JSON value, kept unread in the payload form (keys sorted, one per key).
template <>
struct Codec<Value> {
  template <class S>
  static Result<Value> read(S& in) {
    Value value = TRY(in.take_value());
    return std::move(value).payload();
  }
  static void write(Writer& out, const Value& v) { out.value(v); }
};

template <class T>
struct Codec<std::optional<T>> {
  template <class S>
  static bool read_plain(S& in, std::optional<T>& out) {
    if (detail::next_is(in, Next::null)) {
      out.reset();
      return detail::null_of(in);
    }
    return detail::read_to<Codec<T>>(in, out.emplace());
  }
  template <class S>
  static Result<std::optional<T>> read(S& in) {
    return detail::read_result<std::optional<T>, Codec>(in);
  }
  static void write(Writer& out, const std::optional<T>& v) {
    if (v) {
      Codec<T>::write(out, *v);
    } else {
      out.null();
    }
  }
};

template <class T>
struct Codec<std::vector<T>> {
  // Each element is read where it stays.
  template <class S>
  static bool read_plain(S& in, std::vector<T>& out) {
    if (!detail::next_is(in, Next::array)) return detail::refuse_other(in, "a sequence");
    out.clear();
    typename S::ArrayCursor cursor{};
    if (!detail::open_array_of(in, cursor)) return false;
    Step step;
    while ((step = detail::element_of(in, cursor)) == Step::more) {
      detail::make_room(out);
      if (!detail::read_to<Codec<T>>(in, out.emplace_back())) return false;
    }
    return step == Step::closed;
  }
  template <class S>
  static Result<std::vector<T>> read(S& in) {
    return detail::read_result<std::vector<T>, Codec>(in);
  }
  static void write(Writer& out, const std::vector<T>& v) {
    out.begin_array();
    for (const T& element : v) Codec<T>::write(out, element);
    out.end_array();
  }
};

// Keyed by text; a key given twice keeps its last value.
template <class T>
struct Codec<std::map<std::string, T>> {
  template <class S>
  static Result<std::map<std::string, T>> read(S& in) {
    if (TRY(in.next()) != Next::object) return detail::invalid_kind<S, std::map<std::string, T>>(in, "a map");
    std::map<std::string, T> out;
    auto cursor = TRY(in.begin_object());
    std::string_view key;
    while (TRY(in.next_key(cursor, key))) {
      std::string name(key);
      TRY(in.colon());
      out.insert_or_assign(std::move(name), TRY(Codec<T>::read(in)));
    }
    return out;
  }
  static void write(Writer& out, const std::map<std::string, T>& v) {
    out.begin_object();
    for (const auto& [key, value] : v) {
      out.key(key);
      Codec<T>::write(out, value);
    }
    out.end_object();
  }
};

template <class A, class B>
struct Codec<std::pair<A, B>> {
  template <class S>
  static Result<std::pair<A, B>> read(S& in) {
    constexpr std::string_view expected = "a tuple of size 2";
    if (TRY(in.next()) != Next::array) return detail::invalid_kind<S, std::pair<A, B>>(in, expected);
    auto cursor = TRY(in.begin_array());
    if (!TRY(in.next_element(cursor))) return std::unexpected(in.fail(invalid_length(0, expected)));
    A first = TRY(Codec<A>::read(in));
    if (!TRY(in.next_element(cursor))) return std::unexpected(in.fail(invalid_length(1, expected)));
    B second = TRY(Codec<B>::read(in));
    TRY(in.close_array(cursor));
    return std::pair<A, B>(std::move(first), std::move(second));
  }
  static void write(Writer& out, const std::pair<A, B>& v) {
    out.begin_array();
    Codec<A>::write(out, v.first);
    Codec<B>::write(out, v.second);
    out.end_array();
  }
};

template <Words E>
struct Codec<E> {
  template <class S>
  static Result<E> read(S& in) {
    return read_word<E>(in);
  }
  static void write(Writer& out, E v) { out.string(word_of(v)); }
};

// The members of `v` as `table` lists them, without the braces.
template <class T, class... Fields>
void write_members(Writer& out, const T& v, const RecordTable<T, Fields...>& table) {
  std::apply(
      [&](const auto&... each) {
        (
            [&] {
              using Each = std::remove_cvref_t<decltype(each)>;
              const auto& member = v.*(each.member);
              if constexpr (kIsOptional<typename Each::Member>) {
                if (each.omit_none && !member) return;
              }
              if constexpr (requires { member.empty(); }) {
                if (each.omit_empty && member.empty()) return;
              }
              out.key(each.name);
              Each::Coder::write(out, member);
            }(),
            ...);
      },
      table.fields);
}

// The members of a record, without the braces, so that a caller can put
// them into an object it is writing (a flattened record).
template <Record T>
void write_members(Writer& out, const T& v) {
  write_members(out, v, record_of<T>);
}

// Writes a record by a second field table of its type, for a type with two
// JSON forms (`Table` names a constexpr table: `.as<By<kTable>>()`).
template <const auto& Table>
struct By {
  template <class T>
  static void write(Writer& out, const T& v) {
    out.begin_object();
    write_members(out, v, Table);
    out.end_object();
  }
};

// A list or an optional value read and written by codec C where the
// element type alone does not pick it (`.as<ListOf<UrlText>>()`).
// (D only defers the look-up of C::read, so write-only codecs serve too.)
template <class C>
struct ListOf {
  template <class S, class D = C>
  static auto read(S& in) -> Result<std::vector<typename decltype(D::read(in))::value_type>> {
    using Read = typename decltype(D::read(in))::value_type;
    if (TRY(in.next()) != Next::array) return detail::invalid_kind<S, std::vector<Read>>(in, "a sequence");
    std::vector<Read> out;
    auto cursor = TRY(in.begin_array());
    while (TRY(in.next_element(cursor))) out.push_back(TRY(D::read(in)));
    return out;
  }
  template <class List>
  static void write(Writer& out, const List& v) {
    out.begin_array();
    for (const auto& element : v) C::write(out, element);
    out.end_array();
  }
};
template <class C>
struct OptionalOf {
  // Null gives none; anything else is read by C (`.as<OptionalOf<Usize>>()`).
  template <class S, class D = C>
  static auto read(S& in) -> Result<std::optional<typename decltype(D::read(in))::value_type>> {
    using Read = typename decltype(D::read(in))::value_type;
    if (TRY(in.next()) == Next::null) {
      TRY(in.take_null());
      return std::optional<Read>();
    }
    return std::optional<Read>(TRY(D::read(in)));
  }
  template <class T>
  static void write(Writer& out, const std::optional<T>& v) {
    if (v) {
      C::write(out, *v);
    } else {
      out.null();
    }
  }
};

template <Record T>
struct Codec<T> {
  template <class S>
  static bool read_plain(S& in, T& out) {
    Next next{};
    if (!detail::next_of(in, next)) return false;
    switch (next) {
      case Next::object:
        return detail::object_form_to(in, out);
      case Next::array:
        return detail::array_form_to(in, out);
      default:
        return detail::refuse_kind(in, struct_expectation<T>());
    }
  }
  template <class S>
  static Result<T> read(S& in) {
    return detail::read_result<T, Codec>(in);
  }
  static void write(Writer& out, const T& v) {
    out.begin_object();
    write_members(out, v);
    out.end_object();
  }
};

// One whole JSON document read as T; only whitespace may follow it.
template <class T>
Result<T> from_text(std::string_view text) {
  TextSource in(text);
  Result<T> out{};
  if (!detail::read_to<Codec<T>>(in, *out)) return std::unexpected(in.take_failure());
  TRY(in.finish());
  return out;
}

// T read from a parsed value.
template <class T>
Result<T> from_value(const Value& value) {
  ValueSource in(value);
  return Codec<T>::read(in);
}
// The same from a value given up: kept values are moved into the record
// rather than copied, and the value is left valid but unspecified.
template <class T>
Result<T> from_value(Value&& value) {
  ValueSource in(value, ValueSource::Consuming{});
  return Codec<T>::read(in);
}

template <class T>
void write(Writer& out, const T& v) {
  Codec<T>::write(out, v);
}

template <class T>
requires(!std::is_same_v<T, Value>) std::string to_text(const T& v, Layout layout = Layout::compact) {
  Writer out(layout);
  Codec<T>::write(out, v);
  return out.take();
}

}  // namespace core::json
