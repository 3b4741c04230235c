// One operation of each variant, built from the operation schema itself so
// that no variant or field can be missed: `filled` gives every field a value
// other than its default and every optional field a value; otherwise the
// optional fields are left absent and lists empty. Shared by the codec
// tests, the decoder's fuzz target and its benchmark.
#pragma once

#include <cstddef>
#include <cstdint>

#include "planfold/ops.hpp"

namespace planfold::testing {

class SampleOps {
 public:
  explicit SampleOps(bool filled) : filled_(filled) {}

  // Operation `which` (its variant index); built in sample_ops.cpp, compiled once.
  Op make(std::size_t which);

 private:
  bool filled_;
  std::uint64_t k_ = 0;
};

}  // namespace planfold::testing
