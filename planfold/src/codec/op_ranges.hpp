// The operation codec's work per operation, in three ranges of the variant's
// alternatives by family, each compiled in a file of its own: one file
// instantiating the readers and writers of all operations was the slowest
// and largest compile of the build.
#pragma once

#include <cstddef>
#include <type_traits>

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "core/json/writer.hpp"
#include "planfold/ops.hpp"

namespace planfold::codec {

template <std::size_t Begin, std::size_t End>
struct OpRange {
  static_assert(Begin < End && End <= op_count);
  // Variant `index` (in the range) from the whole object or the tagged array.
  static core::Result<Op> decode(std::size_t index, const core::json::Value& value);
  // The members of `op` (its variant in the range), after "at_ms" and "op".
  static void write_members(core::json::Writer& out, const Op& op);
};

// Room outlines, openings and emitters; fabric, adjacency and placement;
// ceilings, the roof, notes and photos, heat design and fixtures.
inline constexpr std::size_t kFabricBegin = 18;   // SetRoomType
inline constexpr std::size_t kCeilingBegin = 35;  // AddCeilingOpening
static_assert(std::is_same_v<OpAt<kFabricBegin>, op::SetRoomType>);
static_assert(std::is_same_v<OpAt<kCeilingBegin>, op::AddCeilingOpening>);

using OutlineOps = OpRange<0, kFabricBegin>;
using FabricOps = OpRange<kFabricBegin, kCeilingBegin>;
using CeilingOps = OpRange<kCeilingBegin, op_count>;

extern template struct OpRange<0, kFabricBegin>;
extern template struct OpRange<kFabricBegin, kCeilingBegin>;
extern template struct OpRange<kCeilingBegin, op_count>;

}  // namespace planfold::codec
