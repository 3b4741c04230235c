#include "core/json/value.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace core::json {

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
      return as_f64();
  }
}

const Value* Value::find(std::string_view key) const {
  if (!is_object()) return nullptr;
  const Object& members = as_object();
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->key == key) return &it->value;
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
  // Stable, so among equal keys the document order survives and the last one wins.
  std::stable_sort(members.begin(), members.end(),
                   [](const Member& a, const Member& b) { return a.key < b.key; });
  auto out = members.begin();
  for (auto it = members.begin(); it != members.end(); ++it) {
    auto next = it + 1;
    if (next != members.end() && next->key == it->key) continue;
    if (out != it) *out = std::move(*it);
    ++out;
  }
  members.erase(out, members.end());
}

bool operator==(const Value& a, const Value& b) {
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

}  // namespace core::json
