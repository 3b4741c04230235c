// The definitions of OpRange, included only by the files that instantiate
// one range each.
#pragma once

#include <array>
#include <utility>

#include "core/json/content.hpp"
#include "core/json/flatten.hpp"
#include "planfold/codec/op_ranges.hpp"
#include "planfold/codec/op_schema.hpp"

namespace planfold::codec {

// The fields of variant I, from the whole object (the tag is a member no
// variant knows) or from the array after its tag.
template <std::size_t I>
core::Result<Op> decode_variant(const core::json::Value& value) {
  using T = OpAt<I>;
  if constexpr (op::is_flattened<T>) {
    return Op(std::in_place_index<I>,
              TRY(core::json::read_flattened<core::json::ContentSource>(value, op::flattened_in<T>)));
  } else {
    core::json::ContentSource in(value, value.is_array() ? 1 : 0);
    return Op(std::in_place_index<I>, TRY(core::json::Codec<T>::read(in)));
  }
}

template <std::size_t I>
void write_variant(core::json::Writer& out, const Op& op) {
  using T = OpAt<I>;
  const T& each = std::get<I>(op);
  if constexpr (op::is_flattened<T>) {
    core::json::write_flattened_members(out, each, op::flattened_in<T>);
  } else {
    core::json::write_members(out, each);
  }
}

template <std::size_t Begin, std::size_t End>
core::Result<Op> OpRange<Begin, End>::decode(std::size_t index, const core::json::Value& value) {
  static constexpr auto decoders = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array{&decode_variant<Begin + I>...};
  }
  (std::make_index_sequence<End - Begin>{});
  return decoders[index - Begin](value);
}

template <std::size_t Begin, std::size_t End>
void OpRange<Begin, End>::write_members(core::json::Writer& out, const Op& op) {
  static constexpr auto writers = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array{&write_variant<Begin + I>...};
  }
  (std::make_index_sequence<End - Begin>{});
  writers[op.index() - Begin](out, op);
}

}  // namespace planfold::codec
