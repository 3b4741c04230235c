// The one set of rules by which the provider reads Firestore documents. A
// document is {"name": "projects/.../{id}", "fields": {key: typed value}};
// every reader takes the "fields" object (or the document) and a key, and
// answers nothing for a missing "fields", key or member and for a member of
// the wrong JSON type alike. Each caller says what nothing becomes. Readers
// never fail and never copy more than the answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"

namespace solvaro::backend::firebase {

// A reader's answer as a text of its own.
std::optional<std::string> owned_text(std::optional<std::string_view> text);
std::string owned_text_or(std::optional<std::string_view> text, std::string_view fallback);

// fields[key], or nullptr (also when `fields` is not an object).
const core::json::Value* firestore_field(const core::json::Value& fields, std::string_view key);

// fields[key]["stringValue"] when it is a JSON string.
std::optional<std::string_view> firestore_text_field(const core::json::Value& fields, std::string_view key);

// fields[key]["stringValue"] when that member exists, else its
// "timestampValue"; the member taken must be a string (a "stringValue" of
// another type does not fall back). The text is not parsed.
std::optional<std::string_view> firestore_time_field(const core::json::Value& fields, std::string_view key);

// fields[key]["doubleValue"] when it is a JSON number, else its
// "integerValue" when that is a string whose whole text is a finite decimal
// number (optional sign, fraction and exponent). "inf", "nan" and texts
// beyond the range of a double read as nothing.
std::optional<double> firestore_number_field(const core::json::Value& fields, std::string_view key);

// fields[key]["booleanValue"] when it is true or false.
std::optional<bool> firestore_flag_field(const core::json::Value& fields, std::string_view key);

// The "stringValue" texts of `elements` in order; other elements are skipped.
std::vector<std::string> firestore_string_list(const core::json::Array& elements);

// firestore_string_list of fields[key]["arrayValue"]["values"] when that is
// an array; an empty array gives an empty list.
std::optional<std::vector<std::string>> firestore_text_list_field(const core::json::Value& fields,
                                                                   std::string_view key);

// The text of `inner` inside the map held by fields[key]:
// fields[key]["mapValue"]["fields"][inner]["stringValue"].
std::optional<std::string_view> firestore_nested_text_field(const core::json::Value& fields, std::string_view key,
                                                            std::string_view inner);

// What follows the last "/" of document["name"] (the whole name when it has
// none, the empty text when it ends in "/"); nothing unless "name" is a string.
std::optional<std::string_view> firestore_document_id(const core::json::Value& document);

}  // namespace solvaro::backend::firebase
