#include "core/base/allocator.hpp"

#include <malloc.h>

namespace core {

namespace {
// Blocks below this come from the heap and are reused; larger ones (decoded
// photos) are still mapped on their own and returned at once.
constexpr int kMapThresholdBytes = 4 << 20;
// Free memory at the top of a heap is returned only beyond this much.
constexpr int kTrimThresholdBytes = 64 << 20;
}  // namespace

void keep_freed_memory() {
  ::mallopt(M_MMAP_THRESHOLD, kMapThresholdBytes);
  ::mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
}

}  // namespace core
