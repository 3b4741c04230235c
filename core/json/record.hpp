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

#include <array>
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

template <class S, class R>
Result<R> invalid_kind(S& in, std::string_view expected) {
  std::string found = TRY(in.describe());
  return std::unexpected(in.fail(invalid_type(found, expected)));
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

template <class Integer, class S>
Result<Integer> read_integer(S& in, std::string_view word) {
  if (TRY(in.next()) != Next::number) return invalid_kind<S, Integer>(in, word);
  Number number;
  TRY(in.take_number(number));
  using Limits = std::numeric_limits<Integer>;
  switch (number.kind) {
    case Kind::u64:
      if (number.u <= static_cast<std::uint64_t>(Limits::max())) return static_cast<Integer>(number.u);
      return std::unexpected(in.fail(invalid_value(integer_phrase(number.u), word)));
    case Kind::i64:
      if constexpr (std::is_signed_v<Integer>) {
        if (number.i >= static_cast<std::int64_t>(Limits::min())) return static_cast<Integer>(number.i);
      }
      return std::unexpected(in.fail(invalid_value(integer_phrase(number.i), word)));
    default:
      // "-0" written in text is a whole number; a parsed value keeps only -0.0.
      if (number.whole && number.f == 0) return Integer{0};
      return std::unexpected(in.fail(invalid_type(float_phrase(number.f), word)));
  }
}

// Reads with codec C into `out`, which holds M's value-initialised state:
// in place when the codec can (no temporary to move from), else assigned.
template <class C, class S, class M>
Result<void> read_to(S& in, M& out) {
  if constexpr (requires { C::read_into(in, out); }) {
    return C::read_into(in, out);
  } else {
    out = TRY(C::read(in));
    return {};
  }
}

// Reads field I of a record into `out`.
template <std::size_t I, class T, class S>
Result<void> read_field(S& in, T& out) {
  const auto& field = std::get<I>(record_of<T>.fields);
  using Each = std::remove_cvref_t<decltype(field)>;
  auto& member = out.*(field.member);
  // The enclosing record's initializer may have given a nested record
  // other values than its own defaults.
  if constexpr (Record<typename Each::Member>) member = typename Each::Member{};
  return read_to<typename Each::Coder>(in, member);
}

template <class T, class S, std::size_t... I>
constexpr auto field_readers(std::index_sequence<I...>) {
  return std::array<Result<void> (*)(S&, T&), sizeof...(I)>{&read_field<I, T, S>...};
}

template <Record T, class S>
Result<void> read_field_at(std::size_t index, S& in, T& out) {
  static constexpr auto readers = field_readers<T, S>(std::make_index_sequence<record_of<T>.size()>());
  return readers[index](in, out);
}

// Whether field I is named `key`; the names are constants here, so the
// comparison is a few loads rather than a call.
template <Record T, std::size_t I>
bool field_named(std::string_view key) {
  constexpr std::string_view name = std::get<I>(record_of<T>.fields).name;
  constexpr std::string_view alias = std::get<I>(record_of<T>.fields).second_name;
  if (key.size() == name.size() && std::memcmp(key.data(), name.data(), name.size()) == 0) return true;
  if constexpr (!alias.empty()) return key == alias;
  return false;
}
template <Record T, std::size_t... I>
bool field_at_named(std::size_t index, std::string_view key, std::index_sequence<I...>) {
  return ((index == I && field_named<T, I>(key)) || ...);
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

// The two forms read into a value-initialised record.
template <Record T, class S>
Result<void> read_object_form(S& in, T& out) {
  constexpr std::size_t count = record_of<T>.size();
  constexpr auto names = record_of<T>.names();
  constexpr auto presences = record_of<T>.presences();
  std::array<bool, count> seen{};
  auto cursor = TRY(in.begin_object());
  std::string_view key;
  // Objects usually list their fields in declaration order (every writer of
  // ours does), so the field after the last one found is tried first, in
  // text straight against the bytes before the key is read as a string.
  std::size_t next = 0;
  while (true) {
    std::size_t index;
    if constexpr (requires { in.next_key_is(cursor, names[0]); } && plain_names<T>()) {
      if (next < count && in.next_key_is(cursor, names[next])) {
        index = next;
      } else {
        if (!TRY(in.next_key(cursor, key))) break;
        index = record_of<T>.field_index(key);
      }
    } else {
      if (!TRY(in.next_key(cursor, key))) break;
      bool in_order = field_at_named<T>(next, key, std::make_index_sequence<count>());
      index = in_order ? next : record_of<T>.field_index(key);
    }
    next = index + 1;
    if (index == count) {
      TRY(in.colon());
      TRY(in.skip());
      continue;
    }
    if (seen[index]) return std::unexpected(in.fail(duplicate_field(names[index])));
    seen[index] = true;
    TRY(in.colon());
    TRY(read_field_at<T>(index, in, out));
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!seen[i] && presences[i] == Presence::required)
      return std::unexpected(in.fail(missing_field(names[i])));
  }
  return {};
}

template <Record T, class S>
Result<void> read_array_form(S& in, T& out) {
  constexpr std::size_t count = record_of<T>.size();
  constexpr auto presences = record_of<T>.presences();
  auto cursor = TRY(in.begin_array());
  bool ended = false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!ended) ended = !TRY(in.next_element(cursor));
    if (ended) {
      if (presences[i] == Presence::defaulted) continue;
      return std::unexpected(in.fail(invalid_length(i, struct_length_expectation<T>())));
    }
    TRY(read_field_at<T>(i, in, out));
  }
  if (!ended) TRY(in.close_array(cursor));
  return {};
}

// The same as new records, for readers that take one form only.
template <Record T, class S>
Result<T> read_object_form(S& in) {
  T out{};
  TRY(read_object_form(in, out));
  return out;
}
template <Record T, class S>
Result<T> read_array_form(S& in) {
  T out{};
  TRY(read_array_form(in, out));
  return out;
}

// Room for a few elements at the first one, so a short list of small
// elements takes one block rather than growing through three.
template <class T>
void make_room(std::vector<T>& out) {
  if (out.size() == out.capacity()) out.reserve(out.empty() && sizeof(T) <= 32 ? 4 : out.size() * 2);
}

}  // namespace detail

template <>
struct Codec<std::string> {
  template <class S>
  static Result<void> read_into(S& in, std::string& out) {
    if (TRY(in.next()) != Next::string) return detail::invalid_kind<S, void>(in, "a string");
    std::string_view text;
    TRY(in.take_string(text));
    out.assign(text.data(), text.size());
    return {};
  }
  template <class S>
  static Result<std::string> read(S& in) {
    std::string out;
    TRY(read_into(in, out));
    return out;
  }
  static void write(Writer& out, const std::string& v) { out.string(v); }
};

template <>
struct Codec<bool> {
  template <class S>
  static Result<bool> read(S& in) {
    if (TRY(in.next()) != Next::boolean) return detail::invalid_kind<S, bool>(in, "a boolean");
    return in.take_bool();
  }
  static void write(Writer& out, bool v) { out.boolean(v); }
};

template <>
struct Codec<double> {
  template <class S>
  static Result<double> read(S& in) {
    if (TRY(in.next()) != Next::number) return detail::invalid_kind<S, double>(in, "f64");
    Number number;
    TRY(in.take_number(number));
    return number.to_f64();
  }
  static void write(Writer& out, double v) { out.number(v); }
};

template <class Integer>
requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool> &&
         !std::is_same_v<Integer, char>) struct Codec<Integer> {
  template <class S>
  static Result<Integer> read(S& in) {
    return detail::read_integer<Integer>(in, detail::integer_word<Integer>());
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
  static Result<std::uint64_t> read(S& in) {
    return detail::read_integer<std::uint64_t>(in, "usize");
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
  static Result<void> read_into(S& in, std::optional<T>& out) {
    if (TRY(in.next()) == Next::null) {
      TRY(in.take_null());
      out.reset();
      return {};
    }
    return detail::read_to<Codec<T>>(in, out.emplace());
  }
  template <class S>
  static Result<std::optional<T>> read(S& in) {
    std::optional<T> out;
    TRY(read_into(in, out));
    return out;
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
  static Result<void> read_into(S& in, std::vector<T>& out) {
    if (TRY(in.next()) != Next::array) return detail::invalid_kind<S, void>(in, "a sequence");
    out.clear();
    auto cursor = TRY(in.begin_array());
    while (TRY(in.next_element(cursor))) {
      detail::make_room(out);
      TRY(detail::read_to<Codec<T>>(in, out.emplace_back()));
    }
    return {};
  }
  template <class S>
  static Result<std::vector<T>> read(S& in) {
    std::vector<T> out;
    TRY(read_into(in, out));
    return out;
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
  static Result<void> read_into(S& in, T& out) {
    switch (TRY(in.next())) {
      case Next::object:
        return detail::read_object_form<T>(in, out);
      case Next::array:
        return detail::read_array_form<T>(in, out);
      default:
        return detail::invalid_kind<S, void>(in, struct_expectation<T>());
    }
  }
  template <class S>
  static Result<T> read(S& in) {
    T out{};
    TRY(read_into(in, out));
    return out;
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
  TRY(detail::read_to<Codec<T>>(in, *out));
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
