/*
 * Checks Firestore's typed JSON values and puts them in order. Validation takes a value by its
 * single kind key and recurses into arrays and maps. Ordering first reduces each side to an
 * OrderKey, then compares ranks and, when these match, the payload that rank uses; for arrays and
 * maps compare_keys comes back to itself through compare_json and compare_values, one element at a
 * time. order_key reads payloads with typed getters, so values need to pass validation before they
 * are ordered. Nothing is shared between calls, but keys of geo points, arrays and maps point into
 * the JSON they were made from.
 */
#include "firestore_values.hpp"

#include <ctime>

#include "crypto.hpp"

namespace fakes {

namespace {

// compare_keys compares these as plain integers, so moving an enumerator changes how mixed kinds
// sort. Integers and doubles share kNumber, which makes 1 and 1.0 tie.
enum Rank { kNull, kBool, kNumber, kTimestamp, kString, kBytes, kReference, kGeo, kArray, kMap };

// "YYYY-MM-DDTHH:MM:SS[.f{1,9}](Z|+HH:MM|-HH:MM)" as seconds and nanoseconds.
std::optional<std::pair<std::int64_t, std::int32_t>> parse_timestamp(std::string_view text) {
  const auto number = [&](std::size_t at, std::size_t width) -> std::optional<int> {
    if (at + width > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  // Twenty characters is the shortest form, "2024-01-02T03:04:05Z", so the fixed positions and
  // text[19] can be read without further checks.
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  const auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
  const auto hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 || *day < 1 || *day > 31 ||
      *hour > 23 || *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  std::size_t at = 19;
  std::string fraction;
  if (text[at] == '.') {
    ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') fraction.push_back(text[at++]);
    if (fraction.empty() || fraction.size() > 9) return std::nullopt;
  }
  std::tm t{};
  t.tm_year = *year - 1900;
  t.tm_mon = *month - 1;
  t.tm_mday = *day;
  t.tm_hour = *hour;
  t.tm_min = *minute;
  t.tm_sec = *second;
  // timegm reads the fields as UTC whatever the machine's time zone; mktime would shift the result
  // by the local offset.
  std::int64_t seconds = timegm(&t);
  if (at < text.size() && text[at] == 'Z' && at + 1 == text.size()) {
    // UTC
  } else if (at + 6 == text.size() && (text[at] == '+' || text[at] == '-') && text[at + 3] == ':') {
    const auto oh = number(at + 1, 2), om = number(at + 4, 2);
    if (!oh || !om || *oh > 23 || *om > 59) return std::nullopt;
    const std::int64_t offset = *oh * 3600 + *om * 60;
    // A zone ahead of UTC shows a later clock, so its offset is taken off: 12:00:00+02:00 is
    // 10:00:00Z, 7200 seconds less.
    seconds += text[at] == '+' ? -offset : offset;
  } else {
    return std::nullopt;
  }
  // Padding on the right turns the digits into nanoseconds: ".5" becomes 500000000, and no
  // fraction becomes 0. Nine digits at most also keep the number within 32 bits.
  fraction.resize(9, '0');
  return std::pair{seconds, static_cast<std::int32_t>(std::stol(fraction))};
}

bool integer_text(const std::string& text) {
  const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() == start || text.size() - start > 19) return false;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  // Nineteen digits can still overflow: 9223372036854775808 passes the digit checks, stoll throws,
  // and the text is refused.
  try {
    (void)std::stoll(text);
    return true;
  } catch (...) {
    return false;
  }
}

int compare_json(const nlohmann::json& a, const nlohmann::json& b);

int compare_values(const nlohmann::json& a, const nlohmann::json& b) {
  const auto ka = order_key(a);
  const auto kb = order_key(b);
  if (!ka || !kb) return 0;
  return compare_keys(*ka, *kb);
}

int compare_json(const nlohmann::json& a, const nlohmann::json& b) {
  // Arrays element by element; maps by sorted keys, then their values.
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      if (const int c = compare_values(a[i], b[i]); c != 0) return c;
    }
    // With the shared elements equal, the shorter array sorts first: [1, 2] comes before [1, 2,
    // 0].
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
  }
  auto ia = a.begin();
  auto ib = b.begin();
  // Relies on nlohmann::json iterating objects in key order. The first differing key decides
  // before its value is looked at: {a: 1, b: 9} sorts before {a: 1, c: 0}.
  for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
    if (ia.key() != ib.key()) return ia.key() < ib.key() ? -1 : 1;
    if (const int c = compare_values(ia.value(), ib.value()); c != 0) return c;
  }
  return ia == a.end() ? (ib == b.end() ? 0 : -1) : 1;
}

}  // namespace

// depth grows by one for each array element or map field, and anything but a bare null is refused
// beyond 20, which bounds the recursion. An unknown kind falls through to the final false.
bool firestore_value_valid(const nlohmann::json& value, int depth) {
  if (value.is_null()) return true;  // a bare null is a null value
  if (!value.is_object() || value.size() != 1 || depth > 20) return false;
  const auto first = value.begin();
  const std::string& kind = first.key();
  const nlohmann::json& v = first.value();
  if (kind == "nullValue") return v.is_null();
  if (kind == "booleanValue") return v.is_boolean();
  if (kind == "integerValue") return v.is_number_integer() || (v.is_string() && integer_text(v.get<std::string>()));
  if (kind == "doubleValue") {
    return v.is_number() || (v.is_string() && (v == "NaN" || v == "Infinity" || v == "-Infinity"));
  }
  if (kind == "timestampValue") return v.is_string() && parse_timestamp(v.get<std::string>()).has_value();
  if (kind == "stringValue") return v.is_string();
  if (kind == "bytesValue") return v.is_string() && base64_decode(v.get<std::string>()).has_value();
  if (kind == "referenceValue") return v.is_string() && v.get<std::string>().starts_with("projects/");
  if (kind == "geoPointValue") {
    // Either coordinate may be left out; compare_keys then reads it as 0. The contains test must
    // come first, as the const operator[] needs an existing key.
    return v.is_object() && v.size() <= 2 && (!v.contains("latitude") || v["latitude"].is_number()) &&
           (!v.contains("longitude") || v["longitude"].is_number());
  }
  if (kind == "arrayValue") {
    if (!v.is_object() || v.size() > 1 || (v.size() == 1 && !v.contains("values"))) return false;
    if (!v.contains("values")) return true;
    if (!v["values"].is_array()) return false;
    for (const auto& element : v["values"]) {
      // Only direct nesting is refused; an array inside a map inside an array passes.
      if (element.is_object() && element.contains("arrayValue")) return false;  // no arrays directly in arrays
      if (!firestore_value_valid(element, depth + 1)) return false;
    }
    return true;
  }
  if (kind == "mapValue") {
    if (!v.is_object() || v.size() > 1 || (v.size() == 1 && !v.contains("fields"))) return false;
    if (!v.contains("fields")) return true;
    if (!v["fields"].is_object()) return false;
    for (const auto& [name, field] : v["fields"].items()) {
      if (name.empty() || !firestore_value_valid(field, depth + 1)) return false;
    }
    return true;
  }
  return false;
}

bool firestore_fields_valid(const nlohmann::json& fields) {
  if (!fields.is_object()) return false;
  for (const auto& [name, value] : fields.items()) {
    if (name.empty() || !firestore_value_valid(value)) return false;
  }
  return true;
}

std::optional<OrderKey> order_key(const nlohmann::json& value) {
  if (value.is_null()) return OrderKey{.rank = kNull};
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  const auto first = value.begin();
  const std::string& kind = first.key();
  const nlohmann::json& v = first.value();
  if (kind == "nullValue") return OrderKey{.rank = kNull};
  if (kind == "booleanValue") return OrderKey{.rank = kBool, .number = v.get<bool>() ? 1.0L : 0.0L};
  if (kind == "integerValue") {
    return OrderKey{.rank = kNumber,
                    .number = v.is_string() ? static_cast<long double>(std::stoll(v.get<std::string>()))
                                            : static_cast<long double>(v.get<std::int64_t>())};
  }
  if (kind == "doubleValue") {
    if (v.is_number()) return OrderKey{.rank = kNumber, .number = v.get<double>()};
    // A real NaN is neither below nor above any number and would tie with all of them, so it is
    // keyed to sort below every finite number.
    return OrderKey{.rank = kNumber, .number = v == "NaN" ? -INFINITY : v == "Infinity" ? INFINITY : -INFINITY};
  }
  if (kind == "timestampValue") {
    const auto t = parse_timestamp(v.get<std::string>());
    if (!t) return std::nullopt;
    return OrderKey{.rank = kTimestamp, .seconds = t->first, .nanos = t->second};
  }
  if (kind == "stringValue") return OrderKey{.rank = kString, .text = v.get<std::string>()};
  // Decoded, because base64 letters do not sort like the bytes: 0xFF is "/w==" and 0x00 is "AA==",
  // yet '/' comes before 'A'.
  if (kind == "bytesValue") return OrderKey{.rank = kBytes, .text = base64_decode(v.get<std::string>()).value_or("")};
  if (kind == "referenceValue") return OrderKey{.rank = kReference, .text = v.get<std::string>()};
  // The key borrows v, so it must not outlive the value passed in.
  if (kind == "geoPointValue") return OrderKey{.rank = kGeo, .composite = &v};
  if (kind == "arrayValue") return OrderKey{.rank = kArray, .composite = &v};
  if (kind == "mapValue") return OrderKey{.rank = kMap, .composite = &v};
  return std::nullopt;
}

int compare_keys(const OrderKey& a, const OrderKey& b) {
  if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
  switch (a.rank) {
    case kBool:
    case kNumber:
      return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    case kTimestamp:
      if (a.seconds != b.seconds) return a.seconds < b.seconds ? -1 : 1;
      return a.nanos < b.nanos ? -1 : a.nanos > b.nanos ? 1 : 0;
    case kString:
    case kBytes:
    case kReference:
      // std::string compares chars as unsigned bytes, so UTF-8 text sorts by code point.
      return a.text.compare(b.text) < 0 ? -1 : a.text == b.text ? 0 : 1;
    case kGeo: {
      const double lat_a = a.composite->value("latitude", 0.0), lat_b = b.composite->value("latitude", 0.0);
      if (lat_a != lat_b) return lat_a < lat_b ? -1 : 1;
      const double lon_a = a.composite->value("longitude", 0.0), lon_b = b.composite->value("longitude", 0.0);
      return lon_a < lon_b ? -1 : lon_a > lon_b ? 1 : 0;
    }
    case kArray:
      // value() returns copies; they live until compare_json returns, so keys made inside it point
      // at live data.
      return compare_json(a.composite->value("values", nlohmann::json::array()),
                          b.composite->value("values", nlohmann::json::array()));
    case kMap:
      return compare_json(a.composite->value("fields", nlohmann::json::object()),
                          b.composite->value("fields", nlohmann::json::object()));
    default:
      return 0;
  }
}

}  // namespace fakes
