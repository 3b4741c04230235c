// What the record engine knows of a value's JSON form, as data: the shapes
// from which the page's types are written. A shape comes from the same codec
// and field table that read and write the value, so the two cannot drift.
//
//   core::json::Shapes named;
//   core::json::Shape shape = core::json::shape_of<std::vector<MediaFile>>(named);
//   // shape: list of record "MediaFile"; named holds MediaFile's fields, and
//   // those of every record it reaches, each once.
//
// A codec the engine does not know says nothing (`unknown`) unless it
// describes itself with `static Shape shape(Shapes&)`, or, when it writes
// several types, `template <class M> static Shape shape(Shapes&)`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "core/json/words.hpp"

namespace core::json {

enum class ShapeKind : std::uint8_t {
  string,
  boolean,
  number,
  any,      // any JSON value
  unknown,  // a form the engine cannot tell
  null,
  optional,  // parts[0] or null
  list,      // of parts[0]
  map,       // text keys to parts[0]
  pair,      // parts[0], parts[1]
  words,     // one of `words`
  record,    // the named record `name`, listed in Shapes
  object,    // a record written out in place: `fields`
  one_of,    // any one of `parts`
};

struct FieldShape;

struct Shape {
  ShapeKind kind = ShapeKind::unknown;
  std::string name;
  std::vector<std::string> words;
  std::vector<Shape> parts;
  std::vector<FieldShape> fields;
};

struct FieldShape {
  std::string name;
  Presence presence = Presence::required;
  // Left out of the written object when empty or none, so a reader may miss it.
  bool may_be_absent = false;
  Shape shape;
};

struct RecordShape {
  std::string name;
  std::vector<FieldShape> fields;
};

// The named records reached so far, in the order first reached. Two record
// types that share a table name get distinct names ("Name", "Name2").
class Shapes {
 public:
  [[nodiscard]] const std::vector<RecordShape>& records() const { return records_; }

  // The name of the record `type` (an identity of its C++ type); `fill`
  // gives its fields the first time, after the name is taken, so a record
  // that reaches itself ends.
  template <class Fill>
  std::string name_of(const void* type, std::string_view table_name, Fill&& fill) {
    if (auto known = names_.find(type); known != names_.end()) return known->second;
    std::string name(table_name);
    for (int n = 2; taken(name); ++n) name = std::string(table_name) + std::to_string(n);
    names_.emplace(type, name);
    std::size_t at = records_.size();
    records_.push_back({name, {}});
    std::vector<FieldShape> fields = fill(*this);
    records_[at].fields = std::move(fields);
    return name;
  }

 private:
  [[nodiscard]] bool taken(const std::string& name) const {
    for (const RecordShape& record : records_) {
      if (record.name == name) return true;
    }
    return false;
  }

  std::map<const void*, std::string> names_;
  std::vector<RecordShape> records_;
};

template <class C, class M>
Shape shape_of(Shapes& named);

template <class T>
Shape shape_of(Shapes& named) {
  return shape_of<Codec<T>, T>(named);
}

namespace detail {

template <class T>
inline constexpr char kTypeIdentity = 0;

template <class T>
inline constexpr bool kIsVector = false;
template <class T>
inline constexpr bool kIsVector<std::vector<T>> = true;
template <class T>
inline constexpr bool kIsFixedArray = false;
template <class T, std::size_t N>
inline constexpr bool kIsFixedArray<std::array<T, N>> = true;
template <class T>
inline constexpr bool kIsMap = false;
template <class T>
inline constexpr bool kIsMap<std::map<std::string, T>> = true;
template <class T>
inline constexpr bool kIsPair = false;
template <class A, class B>
inline constexpr bool kIsPair<std::pair<A, B>> = true;
template <class C>
inline constexpr bool kIsListOf = false;
template <class C>
inline constexpr bool kIsListOf<ListOf<C>> = true;
template <class C>
inline constexpr bool kIsOptionalOf = false;
template <class C>
inline constexpr bool kIsOptionalOf<OptionalOf<C>> = true;

template <class C>
inline constexpr bool kIsBy = false;
template <const auto& Table>
inline constexpr bool kIsBy<By<Table>> = true;
template <class C>
struct ByTable;
template <const auto& Table>
struct ByTable<By<Table>> {
  static constexpr const auto& table = Table;
};

template <class C>
struct InnerCodec;
template <class C>
struct InnerCodec<ListOf<C>> {
  using type = C;
};
template <class C>
struct InnerCodec<OptionalOf<C>> {
  using type = C;
};

inline Shape plain(ShapeKind kind) {
  return Shape{.kind = kind};
}
inline Shape around(ShapeKind kind, Shape inner) {
  Shape out{.kind = kind};
  out.parts.push_back(std::move(inner));
  return out;
}

template <class T, class... Fields>
std::vector<FieldShape> field_shapes(Shapes& named, const RecordTable<T, Fields...>& table) {
  std::vector<FieldShape> out;
  std::apply(
      [&](const auto&... each) {
        (
            [&] {
              using Each = std::remove_cvref_t<decltype(each)>;
              out.push_back(FieldShape{.name = std::string(each.name),
                                       .presence = each.presence,
                                       .may_be_absent = each.omit_none || each.omit_empty,
                                       .shape = shape_of<typename Each::Coder, typename Each::Member>(named)});
            }(),
            ...);
      },
      table.fields);
  return out;
}

// The shape of M as its own codec reads and writes it.
template <class M>
Shape natural_shape(Shapes& named) {
  if constexpr (std::is_same_v<M, std::string>) {
    return plain(ShapeKind::string);
  } else if constexpr (std::is_same_v<M, bool>) {
    return plain(ShapeKind::boolean);
  } else if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, char>) {
    return plain(ShapeKind::number);
  } else if constexpr (std::is_same_v<M, Value>) {
    return plain(ShapeKind::any);
  } else if constexpr (kIsOptional<M>) {
    return around(ShapeKind::optional, shape_of<typename M::value_type>(named));
  } else if constexpr (kIsVector<M>) {
    return around(ShapeKind::list, shape_of<typename M::value_type>(named));
  } else if constexpr (kIsMap<M>) {
    return around(ShapeKind::map, shape_of<typename M::mapped_type>(named));
  } else if constexpr (kIsPair<M>) {
    Shape out = around(ShapeKind::pair, shape_of<typename M::first_type>(named));
    out.parts.push_back(shape_of<typename M::second_type>(named));
    return out;
  } else if constexpr (Words<M>) {
    Shape out{.kind = ShapeKind::words};
    for (std::string_view word : words_of<M>.listing()) out.words.emplace_back(word);
    return out;
  } else if constexpr (Record<M>) {
    Shape out{.kind = ShapeKind::record};
    out.name = named.name_of(&kTypeIdentity<M>, record_of<M>.name,
                             [](Shapes& more) { return field_shapes(more, record_of<M>); });
    return out;
  } else {
    return plain(ShapeKind::unknown);
  }
}

}  // namespace detail

// The shape of a member of type M read and written by codec C.
template <class C, class M>
Shape shape_of(Shapes& named) {
  if constexpr (requires { C::shape(named); }) {
    return C::shape(named);
  } else if constexpr (requires { C::template shape<M>(named); }) {
    return C::template shape<M>(named);
  } else if constexpr (std::is_same_v<C, Codec<M>>) {
    return detail::natural_shape<M>(named);
  } else if constexpr (std::is_same_v<C, Usize>) {
    return detail::plain(ShapeKind::number);
  } else if constexpr (detail::kIsBy<C>) {
    Shape out{.kind = ShapeKind::record};
    out.name = named.name_of(&detail::ByTable<C>::table, detail::ByTable<C>::table.name,
                             [](Shapes& more) { return detail::field_shapes(more, detail::ByTable<C>::table); });
    return out;
  } else if constexpr (detail::kIsListOf<C> && (detail::kIsVector<M> || detail::kIsFixedArray<M>)) {
    return detail::around(ShapeKind::list,
                          shape_of<typename detail::InnerCodec<C>::type, typename M::value_type>(named));
  } else if constexpr (detail::kIsOptionalOf<C> && kIsOptional<M>) {
    return detail::around(ShapeKind::optional,
                          shape_of<typename detail::InnerCodec<C>::type, typename M::value_type>(named));
  } else {
    return detail::plain(ShapeKind::unknown);
  }
}

// A record's fields written out in place, as a command's arguments are.
template <Record T>
Shape object_shape_of(Shapes& named) {
  return Shape{.kind = ShapeKind::object, .name = std::string(record_of<T>.name),
               .fields = detail::field_shapes(named, record_of<T>)};
}

// The fields of a record table, for a codec that writes them beside others.
template <class T, class... Fields>
std::vector<FieldShape> fields_shape_of(Shapes& named, const RecordTable<T, Fields...>& table) {
  return detail::field_shapes(named, table);
}

// T written with the fields of its member record Inner beside its own (see
// flatten.hpp), as one record under T's name.
template <Record T, Record Inner>
Shape flattened_shape_of(Shapes& named, Inner T::* /*inner*/) {
  Shape out{.kind = ShapeKind::record};
  out.name = named.name_of(&detail::kTypeIdentity<std::pair<T, Inner>>, record_of<T>.name, [](Shapes& more) {
    std::vector<FieldShape> fields = detail::field_shapes(more, record_of<T>);
    for (FieldShape& inner : detail::field_shapes(more, record_of<Inner>)) fields.push_back(std::move(inner));
    return fields;
  });
  return out;
}

// A variant written as one object: the tag key holding the alternative's
// word, then the alternative's own fields; each alternative a record under
// its own name.
template <class Variant, std::size_t N>
Shape tagged_shape_of(Shapes& named, std::string_view tag, const std::array<std::string_view, N>& words) {
  static_assert(std::variant_size_v<Variant> == N, "one word for each alternative");
  Shape out{.kind = ShapeKind::one_of};
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (
        [&] {
          using Alternative = std::variant_alternative_t<I, Variant>;
          Shape each{.kind = ShapeKind::record};
          each.name = named.name_of(&detail::kTypeIdentity<std::pair<Variant, Alternative>>,
                                    record_of<Alternative>.name, [&](Shapes& more) {
                                      std::vector<FieldShape> fields{FieldShape{
                                          .name = std::string(tag),
                                          .shape = Shape{.kind = ShapeKind::words, .words = {std::string(words[I])}}}};
                                      for (FieldShape& own : detail::field_shapes(more, record_of<Alternative>)) {
                                        fields.push_back(std::move(own));
                                      }
                                      return fields;
                                    });
          out.parts.push_back(std::move(each));
        }(),
        ...);
  }(std::make_index_sequence<N>{});
  return out;
}

}  // namespace core::json
