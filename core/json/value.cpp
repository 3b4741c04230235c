/*
 * Manages the memory behind parsed JSON values and the operations that walk a finished tree. Texts
 * too long to keep inline are copied into arena chunks, and Build::root then hands the chunk list
 * to the header of the top value's heap block, whose release passes it to free_chunks. Values and
 * members are relocated here as raw bytes, which holds only while exactly one of the two copies is
 * ever destroyed.
 */
#include "core/json/value.hpp"

#include <bit>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "core/json/build.hpp"

namespace core::json {

namespace detail {

void free_chunks(Chunk* chunks) noexcept {
  while (chunks != nullptr) {
    Chunk* next = chunks->next;
    std::free(chunks);
    chunks = next;
  }
}

// Lengths are stored in 32 bits, so callers check against UINT32_MAX before narrowing.
void too_long() {
  throw std::length_error("a JSON text or list longer than 4 GiB");
}

void out_of_range() {
  throw std::out_of_range("a JSON list index past its end");
}

void* Arena::grow(std::size_t size, std::size_t align) {
  // A large block gets a chunk of its own behind the current one, so the
  // rest of the current chunk stays in use.
  bool alone = size + align > kChunk / 4 && head_ != nullptr;
  // Adding align leaves room for the worst padding. With no current chunk to link behind, even a
  // large request becomes the current one.
  std::size_t bytes = alone ? size + align : std::max(next_, size + align);
  auto* chunk = static_cast<Chunk*>(std::malloc(sizeof(Chunk) + bytes));
  if (chunk == nullptr) throw std::bad_alloc();
  chunk->size = bytes;
  auto first = reinterpret_cast<std::uintptr_t>(chunk + 1);
  // Rounds up to a multiple of align, which must be a power of two: 0x1008 with align 16 becomes
  // 0x1010.
  std::uintptr_t at = (first + align - 1) & ~(align - 1);
  if (alone) {
    chunk->next = head_->next;
    head_->next = chunk;
    return reinterpret_cast<void*>(at);
  }
  chunk->next = head_;
  head_ = chunk;
  cur_ = at + size;
  end_ = first + bytes;
  next_ = std::min(next_ * 2, kChunk);
  return reinterpret_cast<void*>(at);
}

Slot Build::text_elsewhere(std::string_view text, Arena& arena) {
  static_assert(offsetof(Text, size_) == 4 && offsetof(Text, far_) == 8);
  Slot slot{};
  if (text.size() <= Text::kInline) {
    auto* bytes = reinterpret_cast<unsigned char*>(&slot);
    bytes[0] = static_cast<unsigned char>(Kind::string);
    bytes[1] = static_cast<unsigned char>(text.size());
    std::memcpy(bytes + 2, text.data(), text.size());
    return slot;
  }
  if (text.size() > UINT32_MAX) too_long();
  char* bytes = static_cast<char*>(arena.allocate(text.size(), 1));
  std::memcpy(bytes, text.data(), text.size());
  // Packs the Text fields by offset, assuming little-endian order: kind in byte 0, tag in byte 1,
  // size from byte 4. A 20-byte text gives 0x1400001005.
  return {static_cast<std::uint64_t>(Kind::string) | std::uint64_t{Text::kArena} << 8 | text.size() << 32,
          reinterpret_cast<std::uintptr_t>(bytes)};
}

// Here count is in slots, and a member takes two, key then value: 6 slots make an array of 6 or an
// object of 3. An empty root still gets a block, since its header must hold the chunks.
Value Build::root(Kind kind, const Slot* places, std::size_t count, Arena& arena) {
  std::size_t size = kind == Kind::array ? count : count / 2;
  void* data = kind == Kind::array ? static_cast<void*>(Array::allocate(size)) : static_cast<void*>(Object::allocate(size));
  if (count != 0) std::memcpy(data, places, count * sizeof(Slot));
  // Taken only after the allocation above, which can throw; from here the new block owns the
  // chunks.
  static_cast<BlockHeader*>(data)[-1].chunks = arena.release();
  Value out;
  if (kind == Kind::array) {
    fill(*new (&out.array_) Array(), Hold::heap, data, size);
  } else {
    fill(*new (&out.object_) Object(), Hold::heap, data, size);
  }
  return out;
}

Value Build::alone(const Slot& slot) {
  const auto* text = reinterpret_cast<const Text*>(&slot);
  // A lone value has no block whose header could own the arena's chunks, so an arena text is
  // copied out. Other slots are taken over bit for bit.
  if (text->kind_ == Kind::string && text->tag_ == Text::kArena) return Value(text->view());
  Value out;
  std::memcpy(static_cast<void*>(&out), &slot, sizeof slot);
  return out;
}

}  // namespace detail

void Value::wrong_kind() {
  // A caller read a kind without checking it: a programming error.
  std::abort();
}

double Value::to_f64() const {
  switch (kind()) {
    case Kind::i64:
      return static_cast<double>(as_i64());
    case Kind::u64:
      return static_cast<double>(as_u64());
    default:
      // Aborts through wrong_kind if the value is not a number.
      return as_f64();
  }
}

const Value* Value::find(std::string_view key) const {
  if (!is_object()) return nullptr;
  const Object& members = as_object();
  // Searching from the back makes the last of repeated keys win, as in the payload form:
  // {"a":1,"a":2} finds 2.
  for (std::size_t i = members.size(); i-- > 0;) {
    if (members[i].key == key) return &members[i].value;
  }
  return nullptr;
}

void Value::canonicalize() {
  if (is_array()) {
    for (Value& element : as_array()) element.canonicalize();
    return;
  }
  if (!is_object()) return;
  Object& members = as_object();
  for (Member& member : members) member.value.canonicalize();
  std::vector<std::uint32_t> order =
      detail::canonical_order(members.size(), [&](std::size_t i) { return members[i].key.view(); });
  if (order.empty()) return;
  // The kept members are laid out again byte for byte within their block,
  // so each stays where its document's memory is.
  std::vector<bool> kept(members.size());
  for (std::uint32_t i : order) kept[i] = true;
  // Dropped members are destroyed here because the byte copies below pass over them. With keys b,
  // a, b the order is 1, 2, so member 0 goes.
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!kept[i]) members[i].~Member();
  }
  // The scratch copy is needed because writing in the new order directly could overwrite a member
  // not yet read.
  auto laid_out = std::make_unique<detail::Slot[]>(order.size() * 2);
  for (std::size_t i = 0; i < order.size(); ++i)
    std::memcpy(&laid_out[i * 2], static_cast<const void*>(&members[order[i]]), sizeof(Member));
  std::memcpy(static_cast<void*>(members.data()), laid_out.get(), order.size() * sizeof(Member));
  // Bytes past the new size are stale copies or destroyed members and must not be destroyed again.
  members.size_ = static_cast<std::uint32_t>(order.size());
}

bool operator==(const Value& a, const Value& b) {
  // Integer 1 and float 1.0 are therefore unequal, and the accessors below cannot hit a wrong
  // kind.
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Kind::null:
      return true;
    case Kind::boolean:
      return a.as_bool() == b.as_bool();
    case Kind::i64:
      return a.as_i64() == b.as_i64();
    case Kind::u64:
      return a.as_u64() == b.as_u64();
    case Kind::f64:
      // Comparing bits also makes a NaN equal to one with the same bits.
      return std::bit_cast<std::uint64_t>(a.as_f64()) == std::bit_cast<std::uint64_t>(b.as_f64());
    case Kind::string:
      return a.as_string() == b.as_string();
    case Kind::array:
      return a.as_array() == b.as_array();
    case Kind::object:
      return a.as_object() == b.as_object();
  }
  return false;
}

// Writes the raw bytes, without JSON quotes or escapes.
std::ostream& operator<<(std::ostream& out, const Text& text) {
  return out << text.view();
}

}  // namespace core::json
