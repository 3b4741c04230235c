/*
 * Turns typed Firestore values into JSON by mutual recursion: a value writes its arrays and maps
 * through their own writers, which come back to the value writer for each element or field. Member
 * order is fixed while members are added, with no sort afterwards.
 */
#include "solvaro/backend/firebase/firestore_value.hpp"

namespace solvaro::backend::firebase {

using core::json::Array;
using core::json::Object;
using core::json::Value;

Value write_firestore_value(const FirestoreValue& value) {
  // Members in byte order of their names, as every written body has them.
  Object out;
  // The push order is the written order, so a new kind belongs at its alphabetical place among
  // these lines.
  if (value.array_value) out.push_back({"arrayValue", write_firestore_array_value(*value.array_value)});
  if (value.boolean_value) out.push_back({"booleanValue", *value.boolean_value});
  // Firestore's JSON carries 64-bit integers as text, which keeps digits a double would lose.
  if (value.integer_value) out.push_back({"integerValue", *value.integer_value});
  if (value.map_value) out.push_back({"mapValue", write_firestore_map_value(*value.map_value)});
  if (value.string_value) out.push_back({"stringValue", *value.string_value});
  return out;
}

Value write_firestore_text(std::string_view text) { return Object{{"stringValue", text}}; }

Value firestore_fields_to_json(const FirestoreFields& fields) {
  // std::map keeps its keys in byte order already.
  Object out;
  out.reserve(fields.size());
  for (const auto& [name, value] : fields) out.push_back({name, write_firestore_value(value)});
  return out;
}

Value write_firestore_map_value(const FirestoreMapValue& value) {
  return Object{{"fields", firestore_fields_to_json(value.fields)}};
}

Value write_firestore_array_value(const FirestoreArrayValue& value) {
  Array values;
  values.reserve(value.values.size());
  for (const FirestoreValue& element : value.values) values.push_back(write_firestore_value(element));
  return Object{{"values", std::move(values)}};
}

}  // namespace solvaro::backend::firebase
