// A parsed JSON value. Numbers keep their kind: a non-negative integer is u64,
// a negative one i64, anything with a fraction or exponent (or beyond the
// 64-bit ranges, or -0) f64. Objects are member lists: read from text they
// keep document order and repeated keys; the payload form (command arguments,
// buffered values) is canonical: one member per key, the last one wins, keys
// in ascending byte order at every depth.
//
// A value is 16 bytes and a member 32. Texts up to 14 bytes are kept inline.
// A parsed document keeps every longer text and every array and object in
// blocks of one arena owned by its top value, so reading it costs no heap
// block per node. Values held in an arena never leave it: copying or moving
// one out of its document (the value itself, or an array or object or text
// taken from it) makes an owned copy, so nothing taken out can outlive the
// document's memory. Values built by the program own their own blocks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace core::json {

class Value;
struct Member;

enum class Kind : std::uint8_t { null, boolean, i64, u64, f64, string, array, object };

namespace detail {

// One arena block: the chunks of a parsed document are a list.
struct Chunk {
  Chunk* next;
  std::size_t size;
};
void free_chunks(Chunk* chunks) noexcept;
[[noreturn]] void too_long();
[[noreturn]] void out_of_range();
struct Build;

// Where the elements of an array or object live: a heap block of this value's
// own (headed by its capacity and, for a parsed document's top value, the
// arena's chunks) or an exactly sized block in an arena.
enum class Hold : std::uint8_t { heap, arena };

struct BlockHeader {
  Chunk* chunks;
  std::size_t capacity;
};

}  // namespace detail

// A text held by a value or a member's key.
class Text {
 public:
  static constexpr std::size_t kInline = 14;

  Text() noexcept : tag_(0) {}
  Text(std::string_view text) { assign(text); }
  Text(const char* text) : Text(std::string_view(text)) {}
  Text(const std::string& text) : Text(std::string_view(text)) {}
  Text(const Text& other) { copy_from(other); }
  Text(Text&& other) noexcept { move_from(other); }
  Text& operator=(const Text& other) {
    if (this != &other) {
      Text copy(other);
      release();
      steal(copy);
    }
    return *this;
  }
  Text& operator=(Text&& other) noexcept {
    if (this != &other) {
      Text taken(std::move(other));
      release();
      steal(taken);
    }
    return *this;
  }
  ~Text() { release(); }

  [[nodiscard]] std::string_view view() const noexcept {
    if (tag_ <= kInline) return {chars(), tag_};
    return {far_, size_};
  }
  operator std::string_view() const noexcept { return view(); }
  [[nodiscard]] const char* data() const noexcept { return view().data(); }
  [[nodiscard]] std::size_t size() const noexcept { return tag_ <= kInline ? tag_ : size_; }
  [[nodiscard]] bool empty() const noexcept { return size() == 0; }
  [[nodiscard]] std::string str() const { return std::string(view()); }

  friend bool operator==(const Text& a, std::string_view b) noexcept { return a.view() == b; }
  friend auto operator<=>(const Text& a, std::string_view b) noexcept { return a.view() <=> b; }

 private:
  friend class Value;
  friend struct detail::Build;
  static constexpr std::uint8_t kHeap = 15;
  static constexpr std::uint8_t kArena = 16;

  // The inline bytes run from the third byte to the end of the object.
  [[nodiscard]] const char* chars() const noexcept { return reinterpret_cast<const char*>(this) + 2; }
  char* chars() noexcept { return reinterpret_cast<char*>(this) + 2; }
  void assign(std::string_view text) {
    if (text.size() <= kInline) {
      tag_ = static_cast<std::uint8_t>(text.size());
      if (!text.empty()) std::memcpy(chars(), text.data(), text.size());
      return;
    }
    if (text.size() > UINT32_MAX) detail::too_long();
    char* bytes = static_cast<char*>(std::malloc(text.size()));
    if (bytes == nullptr) throw std::bad_alloc();
    std::memcpy(bytes, text.data(), text.size());
    tag_ = kHeap;
    size_ = static_cast<std::uint32_t>(text.size());
    far_ = bytes;
  }
  void copy_from(const Text& other) {
    if (other.tag_ <= kInline) {
      std::memcpy(static_cast<void*>(this), &other, sizeof(Text));
    } else {
      assign(other.view());
    }
  }
  // A text in an arena is copied out: it must not outlive its document.
  void move_from(Text& other) noexcept {
    if (other.tag_ == kArena) {
      assign(other.view());
      return;
    }
    steal(other);
  }
  void steal(Text& other) noexcept {
    std::memcpy(static_cast<void*>(this), &other, sizeof(Text));
    other.tag_ = 0;
  }
  void release() noexcept {
    if (tag_ == kHeap) std::free(const_cast<char*>(far_));
    tag_ = 0;
  }

  Kind kind_ = Kind::string;  // the first byte is shared with Value
  std::uint8_t tag_;          // the inline length, kHeap or kArena
  std::uint16_t unused_ = 0;
  std::uint32_t size_;
  const char* far_;
};

// The elements of an array (of values) or an object (of members), with the
// parts of std::vector's interface the program uses.
template <class T>
class Elements {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using iterator = T*;
  using const_iterator = const T*;

  constexpr Elements() noexcept = default;
  Elements(std::initializer_list<T> items) {
    reserve(items.size());
    for (const T& item : items) new (data_ + size_++) T(item);
  }
  template <std::input_iterator It>
  Elements(It first, It last) {
    if constexpr (std::forward_iterator<It>) reserve(static_cast<std::size_t>(std::distance(first, last)));
    for (; first != last; ++first) emplace_back(*first);
  }
  Elements(const Elements& other) {
    reserve(other.size_);
    for (const T& item : other) new (data_ + size_++) T(item);
  }
  Elements(Elements&& other) noexcept { move_from(other); }
  Elements& operator=(const Elements& other) {
    if (this != &other) {
      Elements copy(other);
      release();
      steal(copy);
    }
    return *this;
  }
  Elements& operator=(Elements&& other) noexcept {
    if (this != &other) {
      Elements taken(std::move(other));
      release();
      steal(taken);
    }
    return *this;
  }
  constexpr ~Elements() { release(); }

  [[nodiscard]] std::size_t size() const noexcept { return size_; }
  [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
  [[nodiscard]] std::size_t capacity() const noexcept {
    return hold_ == detail::Hold::heap && data_ != nullptr ? header()->capacity : size_;
  }
  [[nodiscard]] const T* data() const noexcept { return data_; }
  [[nodiscard]] const T* begin() const noexcept { return data_; }
  [[nodiscard]] const T* end() const noexcept { return data_ + size_; }
  [[nodiscard]] const T& operator[](std::size_t i) const noexcept { return data_[i]; }
  [[nodiscard]] const T& at(std::size_t i) const {
    if (i >= size_) detail::out_of_range();
    return data_[i];
  }
  [[nodiscard]] const T& front() const noexcept { return data_[0]; }
  [[nodiscard]] const T& back() const noexcept { return data_[size_ - 1]; }

  // Writable access may put owned values into an arena block: it is marked
  // so that dropping the document looks inside it.
  [[nodiscard]] T* data() noexcept { return touched(); }
  [[nodiscard]] T* begin() noexcept { return touched(); }
  [[nodiscard]] T* end() noexcept { return touched() + size_; }
  [[nodiscard]] T& operator[](std::size_t i) noexcept { return touched()[i]; }
  [[nodiscard]] T& at(std::size_t i) {
    if (i >= size_) detail::out_of_range();
    return touched()[i];
  }
  [[nodiscard]] T& front() noexcept { return touched()[0]; }
  [[nodiscard]] T& back() noexcept { return touched()[size_ - 1]; }

  void reserve(std::size_t n) {
    if (n > capacity()) regrow(n);
  }
  void push_back(const T& item) { emplace_back(item); }
  void push_back(T&& item) { emplace_back(std::move(item)); }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == capacity()) {
      // Built first: the arguments may refer to an element about to move.
      T item(std::forward<Args>(args)...);
      regrow(size_ < 4 ? 4 : size_ * 2);
      return *new (data_ + size_++) T(std::move(item));
    }
    dirty_ = 1;
    return *new (data_ + size_++) T(std::forward<Args>(args)...);
  }
  T* insert(const T* at, T item) {
    std::size_t index = static_cast<std::size_t>(at - data_);
    emplace_back(std::move(item));
    rotate_last_to(index);
    return data_ + index;
  }
  void pop_back() noexcept { data_[--size_].~T(); }
  void clear() noexcept {
    destroy_elements();
    size_ = 0;
  }
  void resize(std::size_t n) {
    if (n < size_) {
      erase(data_ + n, data_ + size_);
      return;
    }
    reserve(n);
    while (size_ < n) emplace_back();
  }
  // Erasing within a block moves the later elements down byte for byte:
  // they stay in the same document, so nothing changes owner.
  T* erase(const T* first, const T* last) noexcept {
    auto from = static_cast<std::size_t>(first - data_);
    auto to = static_cast<std::size_t>(last - data_);
    T* elements = touched();
    for (std::size_t i = from; i < to; ++i) elements[i].~T();
    if (to != size_) {
      std::memmove(static_cast<void*>(elements + from), static_cast<const void*>(elements + to),
                   (size_ - to) * sizeof(T));
    }
    size_ -= static_cast<std::uint32_t>(to - from);
    return elements + from;
  }
  T* erase(const T* at) noexcept { return erase(at, at + 1); }

  friend bool operator==(const Elements& a, const Elements& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  friend class Value;
  friend struct detail::Build;
  static constexpr Kind kKind = std::is_same_v<T, Value> ? Kind::array : Kind::object;

  T* touched() noexcept {
    dirty_ = 1;
    return data_;
  }
  [[nodiscard]] detail::BlockHeader* header() const noexcept {
    return reinterpret_cast<detail::BlockHeader*>(data_) - 1;
  }
  static T* allocate(std::size_t capacity) {
    if (capacity > UINT32_MAX) detail::too_long();
    void* block = std::malloc(sizeof(detail::BlockHeader) + capacity * sizeof(T));
    if (block == nullptr) throw std::bad_alloc();
    auto* header = static_cast<detail::BlockHeader*>(block);
    header->chunks = nullptr;
    header->capacity = capacity;
    return reinterpret_cast<T*>(header + 1);
  }
  // A heap block moves byte for byte and keeps its chunks; an arena block's
  // elements are moved one by one, which copies any still in the arena.
  void regrow(std::size_t capacity) {
    T* fresh = allocate(capacity);
    if (hold_ == detail::Hold::heap) {
      if (data_ != nullptr) {
        std::memcpy(static_cast<void*>(fresh), static_cast<const void*>(data_), size_ * sizeof(T));
        reinterpret_cast<detail::BlockHeader*>(fresh)[-1].chunks = header()->chunks;
        std::free(header());
      }
    } else {
      for (std::uint32_t i = 0; i < size_; ++i) {
        new (fresh + i) T(std::move(data_[i]));
        data_[i].~T();
      }
    }
    data_ = fresh;
    hold_ = detail::Hold::heap;
    dirty_ = 1;
  }
  void rotate_last_to(std::size_t index) noexcept {
    alignas(T) unsigned char last[sizeof(T)];
    std::memcpy(last, static_cast<const void*>(data_ + size_ - 1), sizeof(T));
    std::memmove(static_cast<void*>(data_ + index + 1), static_cast<const void*>(data_ + index),
                 (size_ - 1 - index) * sizeof(T));
    std::memcpy(static_cast<void*>(data_ + index), last, sizeof(T));
  }
  void move_from(Elements& other) noexcept {
    if (other.hold_ == detail::Hold::arena) {
      // Out of a document: the elements are copied into blocks of the
      // copy's own, and the document stays as it was.
      reserve(other.size_);
      for (std::uint32_t i = 0; i < other.size_; ++i) new (data_ + size_++) T(std::as_const(other.data_[i]));
      return;
    }
    steal(other);
  }
  void steal(Elements& other) noexcept {
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(Elements));
    other.hold_ = detail::Hold::heap;
    other.size_ = 0;
    other.data_ = nullptr;
  }
  constexpr void destroy_elements() noexcept {
    // An arena block nobody wrote to holds only arena texts, arena blocks and
    // scalars: there is nothing to free inside it.
    if (hold_ == detail::Hold::arena && dirty_ == 0) return;
    for (std::uint32_t i = 0; i < size_; ++i) data_[i].~T();
  }
  constexpr void release() noexcept {
    destroy_elements();
    if (hold_ == detail::Hold::heap && data_ != nullptr) {
      detail::free_chunks(header()->chunks);
      std::free(header());
    }
    hold_ = detail::Hold::heap;
    size_ = 0;
    data_ = nullptr;
  }

  Kind kind_ = kKind;  // the first byte is shared with Value
  detail::Hold hold_ = detail::Hold::heap;
  std::uint8_t dirty_ = 0;
  std::uint8_t unused_ = 0;
  std::uint32_t size_ = 0;
  T* data_ = nullptr;
};

using Array = Elements<Value>;
using Object = Elements<Member>;

class Value {
 public:
  Value() noexcept : scalar_{} {}
  Value(std::nullptr_t) noexcept : scalar_{} {}
  Value(bool b) noexcept : scalar_{} {
    scalar_.kind = Kind::boolean;
    scalar_.b = b;
  }
  // Integers are stored by sign, so 5 is u64 whatever C++ type held it.
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) Value(T n) noexcept
      : scalar_{} {
    if constexpr (std::is_signed_v<T>) {
      if (n < 0) {
        scalar_.kind = Kind::i64;
        scalar_.i = n;
        return;
      }
    }
    scalar_.kind = Kind::u64;
    scalar_.u = static_cast<std::uint64_t>(n);
  }
  Value(double d) noexcept : scalar_{} {
    scalar_.kind = Kind::f64;
    scalar_.f = d;
  }
  Value(const char* s) : text_(s) {}
  Value(std::string_view s) : text_(s) {}
  Value(const std::string& s) : text_(s) {}
  Value(Text s) noexcept : text_(std::move(s)) {}
  Value(Array a) noexcept : array_(std::move(a)) {}
  Value(Object o) noexcept : object_(std::move(o)) {}

  Value(const Value& other) { construct_copy(other); }
  Value(Value&& other) noexcept { construct_move(other); }
  Value& operator=(const Value& other) {
    if (this != &other) {
      Value copy(other);
      destroy();
      steal(copy);
    }
    return *this;
  }
  // Taken first, then this dropped: `other` may live inside this value.
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      Value taken(std::move(other));
      destroy();
      steal(taken);
    }
    return *this;
  }
  ~Value() { destroy(); }

  [[nodiscard]] Kind kind() const noexcept { return scalar_.kind; }
  [[nodiscard]] bool is_null() const noexcept { return kind() == Kind::null; }
  [[nodiscard]] bool is_bool() const noexcept { return kind() == Kind::boolean; }
  [[nodiscard]] bool is_number() const noexcept {
    return kind() == Kind::i64 || kind() == Kind::u64 || kind() == Kind::f64;
  }
  [[nodiscard]] bool is_string() const noexcept { return kind() == Kind::string; }
  [[nodiscard]] bool is_array() const noexcept { return kind() == Kind::array; }
  [[nodiscard]] bool is_object() const noexcept { return kind() == Kind::object; }

  // Accessors of the held kind; calling one for another kind is a programming
  // error, stopped here rather than read as the wrong kind.
  [[nodiscard]] bool as_bool() const { return held(Kind::boolean).scalar_.b; }
  [[nodiscard]] std::int64_t as_i64() const { return held(Kind::i64).scalar_.i; }
  [[nodiscard]] std::uint64_t as_u64() const { return held(Kind::u64).scalar_.u; }
  [[nodiscard]] double as_f64() const { return held(Kind::f64).scalar_.f; }
  [[nodiscard]] std::string_view as_string() const { return held(Kind::string).text_.view(); }
  [[nodiscard]] const Array& as_array() const { return held(Kind::array).array_; }
  [[nodiscard]] Array& as_array() { return held(Kind::array).array_; }
  [[nodiscard]] const Object& as_object() const { return held(Kind::object).object_; }
  [[nodiscard]] Object& as_object() { return held(Kind::object).object_; }

  // Any number as a double (integers rounded to the nearest one).
  [[nodiscard]] double to_f64() const;

  // The value of the last member named `key`, or nullptr (also for non-objects).
  [[nodiscard]] const Value* find(std::string_view key) const;

  // Turns this value, at every depth, into the payload form.
  void canonicalize();
  [[nodiscard]] Value payload() &&;

  // Structural equality; objects compare member by member in order, and
  // floats by their bits (so -0.0 differs from 0.0, as their texts do).
  friend bool operator==(const Value& a, const Value& b);

 private:
  friend struct detail::Build;

  struct Scalar {
    Kind kind;
    union {
      bool b;
      std::int64_t i;
      std::uint64_t u;
      double f;
    };
  };

  const Value& held(Kind kind) const {
    if (this->kind() != kind) wrong_kind();
    return *this;
  }
  Value& held(Kind kind) {
    if (this->kind() != kind) wrong_kind();
    return *this;
  }
  [[noreturn]] static void wrong_kind();
  void construct_copy(const Value& other);
  void construct_move(Value& other) noexcept;
  void steal(Value& other) noexcept {
    std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(Value));
    other.scalar_.kind = Kind::null;
  }
  void destroy() noexcept;

  // Every member starts with the kind, so it is read from whichever is held.
  union {
    Scalar scalar_;
    Text text_;
    Array array_;
    Object object_;
  };
};

struct Member {
  Text key;
  Value value;
  friend bool operator==(const Member& a, const Member& b) { return a.key.view() == b.key.view() && a.value == b.value; }
};

static_assert(sizeof(Text) == 16 && sizeof(Value) == 16 && sizeof(Member) == 32);

inline void Value::construct_copy(const Value& other) {
  switch (other.kind()) {
    case Kind::string:
      new (&text_) Text(other.text_);
      break;
    case Kind::array:
      new (&array_) Array(other.array_);
      break;
    case Kind::object:
      new (&object_) Object(other.object_);
      break;
    default:
      scalar_ = other.scalar_;
      break;
  }
}

inline void Value::construct_move(Value& other) noexcept {
  switch (other.kind()) {
    case Kind::string:
      new (&text_) Text(std::move(other.text_));
      break;
    case Kind::array:
      new (&array_) Array(std::move(other.array_));
      break;
    case Kind::object:
      new (&object_) Object(std::move(other.object_));
      break;
    default:
      scalar_ = other.scalar_;
      break;
  }
}

inline void Value::destroy() noexcept {
  switch (kind()) {
    case Kind::string:
      text_.~Text();
      break;
    case Kind::array:
      array_.~Array();
      break;
    case Kind::object:
      object_.~Object();
      break;
    default:
      break;
  }
  scalar_.kind = Kind::null;
}

inline Value Value::payload() && {
  canonicalize();
  return std::move(*this);
}

std::ostream& operator<<(std::ostream& out, const Text& text);

}  // namespace core::json
