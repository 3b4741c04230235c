// Typed values as the provider writes them into Firestore documents: a
// record per value that holds, normally, exactly one kind. Written values
// come out in the payload form (members in byte order at every depth), which
// is how every request body of the program is sent.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"

namespace solvaro::backend::firebase {

struct FirestoreValue;

// Field name to value; the order of entries carries no meaning.
using FirestoreFields = std::map<std::string, FirestoreValue>;

struct FirestoreMapValue {
  FirestoreFields fields;
  friend bool operator==(const FirestoreMapValue&, const FirestoreMapValue&) = default;
};

struct FirestoreArrayValue {
  std::vector<FirestoreValue> values;
  friend bool operator==(const FirestoreArrayValue&, const FirestoreArrayValue&) = default;
};

struct FirestoreValue {
  std::optional<std::string> string_value;
  std::optional<std::string> integer_value;  // the decimal digits
  std::optional<bool> boolean_value;
  std::optional<FirestoreMapValue> map_value;
  std::optional<FirestoreArrayValue> array_value;
  friend bool operator==(const FirestoreValue&, const FirestoreValue&) = default;
};

// Building these values cannot fail, so the writers answer the value itself.
// A record with no kind set is {}; one with several carries every member.
core::json::Value write_firestore_value(const FirestoreValue& value);
core::json::Value write_firestore_map_value(const FirestoreMapValue& value);      // {"fields":{...}}
core::json::Value write_firestore_array_value(const FirestoreArrayValue& value);  // {"values":[...]}

// {"stringValue": text}, the kind most fields and filters hold.
core::json::Value write_firestore_text(std::string_view text);

// The "fields" member of a document the provider writes.
core::json::Value firestore_fields_to_json(const FirestoreFields& fields);

}  // namespace solvaro::backend::firebase
