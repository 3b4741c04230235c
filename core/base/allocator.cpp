#include "core/base/allocator.hpp"

#include <malloc.h>

namespace core {

namespace {
// Blocks below this come from the heap and are reused, so a reply of a few
// megabytes is not mapped afresh, page by page, on every call. It is the
// allocator's ceiling; a decoded photo is larger, still mapped on its own and
// returned at once.
constexpr int kMapThresholdBytes = 32 << 20;
// Free memory at the top of a heap is returned only beyond this much.
constexpr int kTrimThresholdBytes = 64 << 20;
}  // namespace

void keep_freed_memory() {
  ::mallopt(M_MMAP_THRESHOLD, kMapThresholdBytes);
  ::mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
}

}  // namespace core
