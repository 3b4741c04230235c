// Firestore typed values: which are well formed, and the order the service
// sorts and compares them in (null < booleans < numbers < timestamps <
// strings < bytes < references < geo points < arrays < maps). Comparisons
// never cross kinds: a timestamp bound never matches a text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace fakes {

bool firestore_value_valid(const nlohmann::json& value, int depth = 0);
bool firestore_fields_valid(const nlohmann::json& fields);

// A value reduced once to what ordering needs.
struct OrderKey {
  int rank = 0;             // the kind's place in the order
  long double number = 0;   // numbers
  std::int64_t seconds = 0;  // timestamps
  std::int32_t nanos = 0;
  std::string text;         // strings, bytes, references
  const nlohmann::json* composite = nullptr;  // geo points, arrays, maps
};

std::optional<OrderKey> order_key(const nlohmann::json& value);
int compare_keys(const OrderKey& a, const OrderKey& b);  // <0, 0, >0

}  // namespace fakes
