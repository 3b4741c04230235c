// The shape every Firestore request of the provider shares: addresses below
// the documents root, the bearer token, JSON bodies, one attempt, and the
// three outcome classes (no response, a 2xx status, any other status).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "core/net/client.hpp"

namespace solvaro::backend::firebase {

// "{host}/v1/projects/{project}/databases/(default)/documents"; `host` is an
// origin without a trailing "/".
std::string documents_root(std::string_view firestore_host, std::string_view project_id);

// The root followed by "/" and each segment. Segments are percent-encoded
// (RFC 3986 unreserved characters kept; "." and ".." escaped whole), so an id
// holding "/", "?", "#", "%" or dots names exactly one segment and never
// another document: {"tenants", t, "jobs", j} is ".../tenants/{t}/jobs/{j}".
std::string firestore_address(std::string_view root, std::initializer_list<std::string_view> segments);

// One segment or query value as firestore_address writes it.
std::string firestore_segment(std::string_view id);

// A query's reply carries whole documents, a page of them at once.
inline constexpr std::size_t kQueryReplyLimit = 64u << 20;

// The structured query address: root + ":runQuery".
std::string run_query_address(std::string_view root);

// The one client of a provider and the root its Firestore calls go below.
struct FirestoreDatabase {
  const core::net::Client& client;
  std::string root;
};

struct FirestoreCall {
  std::string method = "GET";
  std::string url;
  std::optional<std::string_view> bearer;  // the ID token as given; none sends no Authorization
  std::optional<core::json::Value> body;   // sent as compact JSON in the payload form
  std::optional<std::size_t> reply_limit;  // none: the client's
};

// Sends the call once. No response fails with the client's own text; any
// response comes back whatever its status, for the caller to judge.
core::Result<core::net::Response> send_firestore(const core::net::Client& client, const FirestoreCall& call);

// A reply body read as JSON; text that does not parse fails with the
// client's decoding error and the reader's text ("error decoding response
// body: expected value at line 1 column 1").
core::Result<core::json::Value> read_json_reply(const core::net::Response& response);

// The client's decoding error with its cause, for a reply of the wrong shape.
core::Error decoding_error(std::string_view cause);

}  // namespace solvaro::backend::firebase
