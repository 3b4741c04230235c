// The program's operator new and delete: small blocks come from and go back
// to the thread's SmallBlocks, everything else to malloc. Linked into the
// program, its tools and benchmarks (solvaro_program_heap); builds with
// AddressSanitizer keep the library's own, which check every block.
#include <malloc.h>

#include <cstdlib>
#include <new>

#include "core/base/small_blocks.hpp"

namespace {

constinit thread_local core::SmallBlocks blocks;
constinit thread_local bool close_arranged = false;

// The thread's kept blocks go back to malloc when it ends; arranged on its
// first kept block.
struct CloseAtExit {
  ~CloseAtExit() {
    blocks.close([](void* block) { std::free(block); });
  }
};
[[gnu::noinline]] void arrange_close() {
  thread_local CloseAtExit closer;
  static_cast<void>(closer);
  close_arranged = true;
}

[[gnu::noinline]] void* allocate(std::size_t bytes) {
  for (;;) {
    if (void* block = std::malloc(bytes)) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

void* operator new(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (core::SmallBlocks::small(bytes)) [[likely]] {
    if (void* block = blocks.take(bytes)) return block;
    bytes = core::SmallBlocks::block_size(bytes);
  }
  return allocate(bytes);
}

// A block is kept only when malloc made it at least its class's size, so a
// caller that names the wrong size cannot have it handed out too small.
void operator delete(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (bytes == 0) bytes = 1;
  if (core::SmallBlocks::small(bytes)) [[likely]] {
    if (!close_arranged) arrange_close();
    if (::malloc_usable_size(block) >= core::SmallBlocks::block_size(bytes) && blocks.keep(block, bytes)) return;
  }
  std::free(block);
}

void operator delete(void* block) noexcept {
  std::free(block);
}
