// How the reader lays a parsed document out: values are read onto a stack
// of 16-byte places and, when their array or object closes, copied byte for
// byte into one exactly sized block of the document's arena. The top array
// or object gets a heap block that also holds the arena's chunks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"

namespace core::json::detail {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() { free_chunks(head_); }

  // The first chunk is sized to the text, so a small document holds little.
  void start(std::size_t text_size) {
    reset();
    next_ = std::clamp<std::size_t>(text_size, 256, kChunk);
  }
  void* allocate(std::size_t size, std::size_t align) {
    std::uintptr_t at = (cur_ + align - 1) & ~(align - 1);
    if (at + size > end_ || cur_ == 0) return grow(size, align);
    cur_ = at + size;
    return reinterpret_cast<void*>(at);
  }
  [[nodiscard]] Chunk* release() noexcept {
    Chunk* chunks = head_;
    head_ = nullptr;
    cur_ = end_ = 0;
    return chunks;
  }
  void reset() noexcept { free_chunks(release()); }

 private:
  static constexpr std::size_t kChunk = 64 * 1024;
  void* grow(std::size_t size, std::size_t align);

  Chunk* head_ = nullptr;
  std::uintptr_t cur_ = 0;
  std::uintptr_t end_ = 0;
  std::size_t next_ = 256;
};

// A value on the reader's stack: a scalar, an inline text or one held in the
// arena, as the two words of its bytes. Places are moved byte for byte and
// never destroyed; being two words they are built in registers.
struct Slot {
  std::uint64_t low;
  std::uint64_t high;
};

struct Build {
  static Slot scalar(Kind kind, std::uint64_t bits) { return {static_cast<std::uint64_t>(kind), bits}; }
  // `readable` bounds the memory after the text that may be read: a short
  // text with fourteen bytes readable is taken as two words.
  static Slot text(std::string_view text, const char* readable, Arena& arena) {
    if (text.size() <= Text::kInline && readable - text.data() >= static_cast<std::ptrdiff_t>(Text::kInline)) {
      std::uint64_t head;
      std::uint64_t tail;
      std::memcpy(&head, text.data(), 8);
      std::memcpy(&tail, text.data() + 6, 8);
      return {static_cast<std::uint64_t>(Kind::string) | text.size() << 8 | head << 16, tail};
    }
    return text_elsewhere(text, arena);
  }
  static std::string_view text_of(const Slot& slot) { return reinterpret_cast<const Text*>(&slot)->view(); }
  // An array from `count` places, or an object from `count` places that are
  // keys and values in turn.
  static Slot block(Kind kind, const Slot* places, std::size_t count, Arena& arena) {
    static_assert(offsetof(Array, size_) == 4 && offsetof(Array, data_) == 8 && offsetof(Object, data_) == 8);
    void* data = nullptr;
    if (count != 0) {
      if (count > UINT32_MAX) too_long();
      data = arena.allocate(count * sizeof(Slot), alignof(Slot));
      // Most objects and arrays are short: a few places copy inline.
      if (count <= 4) {
        for (std::size_t i = 0; i < count; ++i) static_cast<Slot*>(data)[i] = places[i];
      } else {
        std::memcpy(data, places, count * sizeof(Slot));
      }
    }
    std::uint64_t size = kind == Kind::array ? count : count / 2;
    return {static_cast<std::uint64_t>(kind) | static_cast<std::uint64_t>(Hold::arena) << 8 | size << 32,
            reinterpret_cast<std::uintptr_t>(data)};
  }
  // The top value of a document, owning the arena's chunks.
  static Value root(Kind kind, const Slot* places, std::size_t count, Arena& arena);
  // A scalar or text read alone: a text in the arena is copied out.
  static Value alone(const Slot& slot);

 private:
  static Slot text_elsewhere(std::string_view text, Arena& arena);
  template <class T>
  static void fill(Elements<T>& elements, Hold hold, void* data, std::size_t count) {
    elements.hold_ = hold;
    elements.size_ = static_cast<std::uint32_t>(count);
    elements.data_ = static_cast<T*>(data);
  }
};

// The order of the payload form: positions sorted by key, stably, keeping the
// last of each run of equal keys. Empty when the keys are in order already.
template <class KeyAt>
std::vector<std::uint32_t> canonical_order(std::size_t count, KeyAt key_at) {
  bool ordered = true;
  for (std::size_t i = 1; i < count && ordered; ++i) ordered = key_at(i - 1) < key_at(i);
  if (ordered) return {};
  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return key_at(a) < key_at(b); });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 1 < count && key_at(order[i + 1]) == key_at(order[i])) continue;
    order[kept++] = order[i];
  }
  order.resize(kept);
  return order;
}

}  // namespace core::json::detail
