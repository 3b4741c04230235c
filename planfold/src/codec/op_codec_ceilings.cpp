// Ceilings, the roof, notes and photos, heat design and fixtures: their readers and writers.
#include "planfold/codec/op_range_definitions.hpp"

namespace planfold::codec {

template struct OpRange<kCeilingBegin, op_count>;

}  // namespace planfold::codec
