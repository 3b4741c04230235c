// A thread's own store of freed small blocks, for the program's operator new
// and delete (small_blocks_new.cpp). glibc's per-thread cache keeps seven
// blocks of a size; a command that frees thousands of small objects at once
// (a list of records, a parsed journal) hands the rest back to the shared
// heap, which merges them with their neighbours and cuts them apart again on
// the next command: about a quarter of reading a list of records went there.
// Blocks kept here are whole malloc blocks of their class's size, so any of
// them may still be handed to free().
//
// Measured against glibc alone and Debian's mimalloc 2.0 (interleaved runs,
// quiet and loaded): reading records 1.28-1.54x faster, the media listing
// 2-9 % faster, the same peak memory, nothing else changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace core {

class SmallBlocks {
 public:
  // Requests up to this size are served by classes 16 bytes apart.
  static constexpr std::size_t kLargest = 256;
  static constexpr std::size_t kStep = 16;
  // What one thread may hold in all, so a thread that only frees what
  // others made stops keeping past it.
  static constexpr std::size_t kHeldBytes = std::size_t{4} << 20;

  [[nodiscard]] static constexpr bool small(std::size_t bytes) { return bytes - 1 < kLargest; }
  // The size a block for `bytes` is made with, so it can serve its class.
  [[nodiscard]] static constexpr std::size_t block_size(std::size_t bytes) {
    return (bytes + kStep - 1) & ~(kStep - 1);
  }

  // A kept block for a small request, or null.
  [[nodiscard]] void* take(std::size_t bytes) {
    std::size_t c = class_of(bytes);
    Node* node = heads_[c];
    if (node == nullptr) return nullptr;
    heads_[c] = node->next;
    held_ -= block_size(bytes);
    return node;
  }
  // Keeps a block made for a small request of `bytes`; false when full or
  // closed (the caller frees it).
  [[nodiscard]] bool keep(void* block, std::size_t bytes) {
    std::size_t size = block_size(bytes);
    if (held_ + size > kHeldBytes || closed_) return false;
    std::size_t c = class_of(bytes);
    heads_[c] = new (block) Node{heads_[c]};
    held_ += size;
    return true;
  }
  // Hands every kept block to `release` and keeps none from now on.
  template <class Release>
  void close(Release release) {
    closed_ = true;
    for (Node*& head : heads_) {
      while (Node* node = head) {
        head = node->next;
        release(static_cast<void*>(node));
      }
    }
    held_ = 0;
  }
  [[nodiscard]] std::size_t held_bytes() const { return held_; }

 private:
  struct Node {
    Node* next;
  };
  static constexpr std::size_t class_of(std::size_t bytes) { return (bytes - 1) / kStep; }

  std::array<Node*, kLargest / kStep> heads_{};
  std::size_t held_ = 0;
  bool closed_ = false;
};

}  // namespace core
