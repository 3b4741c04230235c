/*
 * Runs a structured query over one project's in-memory documents. The request is validated first,
 * with filters, orderings, limit and cursor read into small structs, and the first problem found
 * is returned as a 400 reply before any document is read. The scan then keeps the direct children
 * of the collection that pass the filters and have every ordered field, sorts them, and applies
 * cursor and limit in that order. Filtering, sorting and the cursor all compare values through
 * order_key and compare_keys, so they agree on what is equal or smaller.
 */
#include "firestore_query.hpp"

#include <algorithm>
#include <optional>

#include "firestore_values.hpp"

namespace fakes {

namespace {

FakeReply invalid(std::string_view message) { return google_error(400, message, "INVALID_ARGUMENT"); }

// The bound is turned into its order key once, when the filter is read, and then compared with
// each document's key.
struct Filter {
  std::string field;
  std::string op;
  OrderKey bound;
};

struct Order {
  std::string field;
  bool descending = false;
};

// Keys are computed before sorting; keys[i] belongs to orders[i], and both the sort and the cursor
// depend on that pairing.
struct Candidate {
  QueryHit hit;
  std::vector<OrderKey> keys;  // one per ordering
};

// The value of a field path ("a.b" through maps), or of "__name__".
std::optional<nlohmann::json> field_value(const Document& document, const std::string& full_name, const std::string& path) {
  // Wrapped as a typed value like a stored field, so filters, orderings and cursors need no
  // special case for the name.
  if (path == "__name__") return nlohmann::json{{"referenceValue", full_name}};
  const nlohmann::json* fields = &document.fields;
  std::size_t start = 0;
  while (true) {
    const auto dot = path.find('.', start);
    const std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    const auto it = fields->find(part);
    if (it == fields->end()) return std::nullopt;
    if (dot == std::string::npos) return *it;
    // Only a map can be entered further. For "a.b", a must look like {"mapValue": {"fields": {"b":
    // ...}}}; any other type, or a map without "fields", counts as the field being absent.
    if (!it->is_object() || !it->contains("mapValue") || !(*it)["mapValue"].contains("fields")) return std::nullopt;
    fields = &(*it)["mapValue"]["fields"];
    start = dot + 1;
  }
}

bool matches(const Filter& filter, const OrderKey& value) {
  if (filter.op == "EQUAL") return compare_keys(value, filter.bound) == 0;
  // A value of another kind counts as different, unlike in the range filters below, which leave it
  // out.
  if (filter.op == "NOT_EQUAL") return value.rank != filter.bound.rank || compare_keys(value, filter.bound) != 0;
  if (value.rank != filter.bound.rank) return false;  // range filters stay within one kind
  const int c = compare_keys(value, filter.bound);
  if (filter.op == "GREATER_THAN_OR_EQUAL") return c >= 0;
  if (filter.op == "GREATER_THAN") return c > 0;
  if (filter.op == "LESS_THAN_OR_EQUAL") return c <= 0;
  // Can be the fallback because read_filters admits no operator beyond the six listed there.
  return c < 0;  // LESS_THAN
}

// Returns the error reply, or nothing on success. Nested AND filters are flattened into the one
// list through recursion, which is enough because a document must pass each of them. After an
// error the list may be partly filled, so it must not be used.
std::optional<FakeReply> read_filters(const nlohmann::json& where, std::vector<Filter>& filters) {
  if (!where.is_object() || where.size() != 1) return invalid("Invalid JSON payload received. Unknown filter.");
  if (where.contains("compositeFilter")) {
    const auto& composite = where["compositeFilter"];
    if (!composite.is_object() || composite.value("op", "") != "AND" || !composite.contains("filters") ||
        !composite["filters"].is_array()) {
      return invalid("Invalid composite filter.");
    }
    for (const auto& inner : composite["filters"]) {
      if (auto error = read_filters(inner, filters)) return error;
    }
    return std::nullopt;
  }
  if (!where.contains("fieldFilter")) return invalid("Invalid JSON payload received. Unknown filter.");
  const auto& f = where["fieldFilter"];
  static const std::vector<std::string> kOps = {"EQUAL", "NOT_EQUAL", "GREATER_THAN", "GREATER_THAN_OR_EQUAL",
                                                "LESS_THAN", "LESS_THAN_OR_EQUAL"};
  // The order of these tests matters: operator[] on a const json object is undefined for a missing
  // member, and get<std::string>() throws on another type, so each check guards the ones after it.
  if (!f.is_object() || !f.contains("field") || !f["field"].is_object() || !f["field"].contains("fieldPath") ||
      !f["field"]["fieldPath"].is_string() || !f.contains("op") || !f["op"].is_string() ||
      std::find(kOps.begin(), kOps.end(), f["op"].get<std::string>()) == kOps.end() || !f.contains("value") ||
      !firestore_value_valid(f["value"])) {
    return invalid("Invalid field filter.");
  }
  // The value is well-formed by now, but it may still have no order key, and then there is nothing
  // to compare with.
  const auto bound = order_key(f["value"]);
  if (!bound) return invalid("Invalid field filter value.");
  filters.push_back(Filter{f["field"]["fieldPath"].get<std::string>(), f["op"].get<std::string>(), *bound});
  return std::nullopt;
}

}  // namespace

// The hits point at documents inside the project, so they must be used before its documents are
// changed or erased.
std::variant<std::vector<QueryHit>, FakeReply> run_query(const Project& project, std::string_view root,
                                                          std::string_view parent, const nlohmann::json& body) {
  static const std::vector<std::string> kMembers = {"from", "where", "orderBy", "limit", "startAt", "endAt", "offset", "select"};
  if (!body.is_object() || body.size() != 1 || !body.contains("structuredQuery") || !body["structuredQuery"].is_object()) {
    return invalid("Invalid JSON payload received. Expected a structuredQuery.");
  }
  const auto& query = body["structuredQuery"];
  for (const auto& [key, value] : query.items()) {
    if (std::find(kMembers.begin(), kMembers.end(), key) == kMembers.end()) {
      return invalid("Invalid JSON payload received. Unknown name \"" + key + "\" at 'structured_query'.");
    }
  }
  if (!query.contains("from") || !query["from"].is_array() || query["from"].size() != 1 ||
      !query["from"][0].is_object() || !query["from"][0].contains("collectionId") ||
      !query["from"][0]["collectionId"].is_string()) {
    return invalid("A structured query needs exactly one collection in 'from'.");
  }
  const std::string collection = query["from"][0]["collectionId"].get<std::string>();

  std::vector<Filter> filters;
  if (query.contains("where")) {
    if (auto error = read_filters(query["where"], filters)) return *error;
  }
  // Several inequalities are fine when they share a field, such as >= 1 and < 5 on the same one.
  // NOT_EQUAL counts as an inequality here.
  std::optional<std::string> inequality;
  for (const auto& f : filters) {
    if (f.op == "EQUAL") continue;
    if (inequality && *inequality != f.field) return invalid("Cannot have inequality filters on multiple properties.");
    inequality = f.field;
  }

  std::vector<Order> orders;
  if (query.contains("orderBy")) {
    if (!query["orderBy"].is_array()) return invalid("Invalid orderBy.");
    for (const auto& o : query["orderBy"]) {
      if (!o.is_object() || !o.contains("field") || !o["field"].is_object() || !o["field"].contains("fieldPath") ||
          !o["field"]["fieldPath"].is_string()) {
        return invalid("Invalid orderBy.");
      }
      const std::string direction = o.value("direction", "ASCENDING");
      if (direction != "ASCENDING" && direction != "DESCENDING") return invalid("Invalid orderBy direction.");
      orders.push_back(Order{o["field"]["fieldPath"].get<std::string>(), direction == "DESCENDING"});
    }
  }
  // An inequality fixes the first ordering: an explicit one must start with the same field, and
  // without any the field is sorted ascending.
  if (inequality) {
    if (!orders.empty() && orders.front().field != *inequality) {
      return invalid("inequality filter property and first sort order must be the same: " + *inequality + " and " +
                     orders.front().field);
    }
    if (orders.empty()) orders.push_back(Order{*inequality, false});
  }
  // Ending on the name gives documents with equal fields a fixed order, so a cursor can tell them
  // apart. It takes the direction of the last ordering: "age" descending is followed by the name
  // descending, and with no ordering at all the name ascends.
  if (orders.empty() || orders.back().field != "__name__") {
    orders.push_back(Order{"__name__", !orders.empty() && orders.back().descending});
  }

  std::optional<std::size_t> limit;
  if (query.contains("limit")) {
    const auto& l = query["limit"];
    // The limit is accepted both as a plain number and wrapped as {"value": n}.
    const auto as_number = l.is_object() && l.contains("value") ? l["value"] : l;
    if (!as_number.is_number_integer() || as_number.get<std::int64_t>() < 0) return invalid("Invalid limit.");
    limit = as_number.get<std::size_t>();
  }
  std::vector<OrderKey> cursor;
  bool cursor_before = false;
  if (query.contains("startAt")) {
    const auto& s = query["startAt"];
    if (!s.is_object() || !s.contains("values") || !s["values"].is_array()) return invalid("Invalid startAt.");
    // Each cursor value is compared with the ordering at its index, so more values than orderings
    // would read past the end. Fewer are allowed.
    if (s["values"].size() > orders.size()) return invalid("Too many cursor values specified.");
    for (const auto& v : s["values"]) {
      const auto key = firestore_value_valid(v) ? order_key(v) : std::nullopt;
      if (!key) return invalid("Invalid cursor value.");
      cursor.push_back(*key);
    }
    cursor_before = s.value("before", false);
  }

  // Documents directly in the collection: "parent/collection/id".
  const std::string prefix = (parent.empty() ? "" : std::string(parent) + "/") + collection + "/";
  std::vector<Candidate> candidates;
  for (auto it = project.documents.lower_bound(prefix); it != project.documents.end() && it->first.starts_with(prefix); ++it) {
    // Skips documents of nested collections, whose keys start with the same prefix but hold a
    // further slash.
    if (it->first.find('/', prefix.size()) != std::string::npos) continue;
    const std::string full_name = std::string(root) + "/" + it->first;
    bool keep = true;
    for (const auto& f : filters) {
      const auto value = field_value(it->second, full_name, f.field);
      const auto key = value ? order_key(*value) : std::nullopt;
      // A document without the field fails whatever the operator, NOT_EQUAL included.
      if (!key || !matches(f, *key)) {
        keep = false;
        break;
      }
    }
    if (!keep) continue;
    Candidate c{QueryHit{it->first, &it->second}, {}};
    for (const auto& o : orders) {
      const auto value = field_value(it->second, full_name, o.field);
      const auto key = value ? order_key(*value) : std::nullopt;
      if (!key) {
        keep = false;  // documents without an ordered field are left out
        break;
      }
      c.keys.push_back(*key);
    }
    if (keep) candidates.push_back(std::move(c));
  }
  // Compares just the first count keys, so the same code serves the full sort and a cursor that
  // names only the leading orderings. Negating the result for a descending key makes "less than
  // zero" mean "comes earlier" in both directions.
  const auto compare = [&](const std::vector<OrderKey>& a, const std::vector<OrderKey>& b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      int c = compare_keys(a[i], b[i]);
      if (orders[i].descending) c = -c;
      if (c != 0) return c;
    }
    return 0;
  };
  std::sort(candidates.begin(), candidates.end(),
            [&](const Candidate& a, const Candidate& b) { return compare(a.keys, b.keys, orders.size()) < 0; });

  std::vector<QueryHit> hits;
  for (const auto& c : candidates) {
    if (!cursor.empty()) {
      const int position = compare(c.keys, cursor, cursor.size());
      // Drops what lies before the cursor, and what equals it unless "before" is set. For keys 7,
      // 5, 3 in descending order and a cursor of 5, only 3 remains, or 5 and 3 with "before".
      if (position < 0 || (position == 0 && !cursor_before)) continue;
    }
    // Tested after the cursor, so skipped documents do not use up the limit. A limit of 0 stops at
    // once and gives no hits.
    if (limit && hits.size() >= *limit) break;
    hits.push_back(c.hit);
  }
  return hits;
}

}  // namespace fakes
