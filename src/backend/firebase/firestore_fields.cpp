/*
 * Unwraps the typed values of Firestore's JSON, where a field is an object whose key names the
 * type, such as {"stringValue": "open"}. The readers go down one member at a time, carry a null
 * pointer past any gap and check the JSON type at the end, so a broken path gives an empty answer.
 * Single texts come back as views into the document, which must outlive them; owned_text and
 * owned_text_or make copies for callers that keep them.
 */
#include "solvaro/backend/firebase/firestore_fields.hpp"

#include <charconv>
#include <cmath>

namespace solvaro::backend::firebase {

using core::json::Value;

namespace {

// Accepts a null holder, so callers can pass the result of a find without testing it first.
std::optional<std::string_view> string_member(const Value* holder, std::string_view member) {
  const Value* v = holder == nullptr ? nullptr : holder->find(member);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return std::string_view(v->as_string());
}

// A whole decimal text: optional sign, digits with an optional fraction, an
// optional exponent. from_chars alone would also take "inf", "nan" and hex.
std::optional<double> decimal_number(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  // Returning on an empty text also makes the text.front() below valid. "+-5" stops here, as a
  // second sign is no digit. The cast is needed because isdigit is undefined for negative char
  // values.
  if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.')) {
    return std::nullopt;
  }
  // from_chars reads no "+"; a "-" it reads itself.
  if (text.front() == '+') text.remove_prefix(1);
  double out = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The end must be reached as well: "12abc" and "0x10" parse as 12 and 0 but leave characters
  // over. "1e999" fails as out of range.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(out)) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> owned_text(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return std::string(*text);
}

// The fallback replaces only an absent text; an empty one stays empty.
std::string owned_text_or(std::optional<std::string_view> text, std::string_view fallback) {
  return std::string(text.value_or(fallback));
}

const Value* firestore_field(const Value& fields, std::string_view key) { return fields.find(key); }

std::optional<std::string_view> firestore_text_field(const Value& fields, std::string_view key) {
  return string_member(fields.find(key), "stringValue");
}

std::optional<std::string_view> firestore_time_field(const Value& fields, std::string_view key) {
  const Value* field = fields.find(key);
  if (field == nullptr) return std::nullopt;
  if (field->find("stringValue") != nullptr) return string_member(field, "stringValue");
  return string_member(field, "timestampValue");
}

std::optional<double> firestore_number_field(const Value& fields, std::string_view key) {
  const Value* field = fields.find(key);
  if (field == nullptr) return std::nullopt;
  if (const Value* d = field->find("doubleValue"); d != nullptr && d->is_number()) return d->to_f64();
  // Firestore sends integers as text, so {"integerValue": "42"} gives 42.0. Beyond 2^53 a double
  // can no longer hold every integer, and the value may be rounded. A "doubleValue" of the wrong
  // type also ends up here.
  if (const auto text = string_member(field, "integerValue")) return decimal_number(*text);
  return std::nullopt;
}

std::optional<bool> firestore_flag_field(const Value& fields, std::string_view key) {
  const Value* field = fields.find(key);
  const Value* flag = field == nullptr ? nullptr : field->find("booleanValue");
  if (flag == nullptr || !flag->is_bool()) return std::nullopt;
  return flag->as_bool();
}

// Skipped elements leave no gap, so positions in the result can differ from those in the array.
std::vector<std::string> firestore_string_list(const core::json::Array& elements) {
  std::vector<std::string> texts;
  for (const Value& element : elements) {
    if (const auto text = string_member(&element, "stringValue")) texts.emplace_back(*text);
  }
  return texts;
}

std::optional<std::vector<std::string>> firestore_text_list_field(const Value& fields, std::string_view key) {
  const Value* field = fields.find(key);
  const Value* array = field == nullptr ? nullptr : field->find("arrayValue");
  const Value* values = array == nullptr ? nullptr : array->find("values");
  // An "arrayValue" without "values" gives nothing, not an empty list.
  if (values == nullptr || !values->is_array()) return std::nullopt;
  return firestore_string_list(values->as_array());
}

std::optional<std::string_view> firestore_nested_text_field(const Value& fields, std::string_view key,
                                                            std::string_view inner) {
  const Value* field = fields.find(key);
  const Value* map = field == nullptr ? nullptr : field->find("mapValue");
  const Value* inner_fields = map == nullptr ? nullptr : map->find("fields");
  if (inner_fields == nullptr) return std::nullopt;
  // A map wraps its members in a "fields" object of its own, so the reader for top-level texts
  // works on it unchanged.
  return firestore_text_field(*inner_fields, inner);
}

std::optional<std::string_view> firestore_document_id(const Value& document) {
  const auto name = string_member(&document, "name");
  if (!name) return std::nullopt;
  const auto slash = name->rfind('/');
  // "projects/p/databases/d/documents/jobs/j7" gives "j7". With the slash in last place, substr
  // starts at the end of the text, which is allowed and gives an empty view.
  return slash == std::string_view::npos ? *name : name->substr(slash + 1);
}

}  // namespace solvaro::backend::firebase
