// Room outlines, openings and emitters: their readers and writers.
#include "planfold/codec/op_range_definitions.hpp"

namespace planfold::codec {

template struct OpRange<0, kFabricBegin>;

}  // namespace planfold::codec
