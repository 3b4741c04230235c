// The structured-query engine of the Firestore fake: collection, field
// filters (EQUAL, NOT_EQUAL and the four range operators) under AND, orderBy
// with the implicit "__name__" last, a "startAt"/"endAt"-style cursor and
// limit, all type-aware as the service is.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "fake_http.hpp"
#include "world.hpp"

namespace fakes {

struct QueryHit {
  std::string path;  // below the documents root
  const Document* document;
};

// `parent` is the path below the documents root ("" for the root itself);
// `root` the documents root's full name ("projects/p/databases/(default)/documents").
// A malformed query gives the service's 400 reply.
std::variant<std::vector<QueryHit>, FakeReply> run_query(const Project& project, std::string_view root,
                                                          std::string_view parent, const nlohmann::json& query);

}  // namespace fakes
