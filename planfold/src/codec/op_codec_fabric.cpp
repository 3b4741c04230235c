// Fabric, adjacency and placement: their readers and writers.
#include "planfold/codec/op_range_definitions.hpp"

namespace planfold::codec {

template struct OpRange<kFabricBegin, kCeilingBegin>;

}  // namespace planfold::codec
