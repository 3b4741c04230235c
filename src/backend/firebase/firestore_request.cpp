/*
 * Builds Firestore REST addresses and carries one HTTP exchange from call to parsed reply.
 * Addresses grow from the documents root, and each id is percent-encoded by the same function
 * before it is joined. Sending and reading are separate steps: send_firestore fails only when no
 * response arrives, so a caller has to check the status before handing the response to
 * read_json_reply.
 */
#include "solvaro/backend/firebase/firestore_request.hpp"

#include "core/base/url.hpp"
#include "core/json/reader.hpp"
#include "core/json/writer.hpp"

namespace solvaro::backend::firebase {

std::string documents_root(std::string_view firestore_host, std::string_view project_id) {
  std::string root(firestore_host);
  root += "/v1/projects/";
  root += firestore_segment(project_id);
  root += "/databases/(default)/documents";
  return root;
}

std::string firestore_segment(std::string_view id) {
  // Dot segments would be folded away by the client before sending.
  if (id == ".") return "%2E";
  if (id == "..") return "%2E%2E";
  return core::percent_encode(id, core::EncodeSet::Unreserved);
}

std::string firestore_address(std::string_view root, std::initializer_list<std::string_view> segments) {
  std::string address(root);
  for (std::string_view segment : segments) {
    address += '/';
    address += firestore_segment(segment);
  }
  return address;
}

std::string run_query_address(std::string_view root) {
  std::string address(root);
  // Joined by hand because firestore_address would put a slash in front and encode the colon as
  // %3A.
  address += ":runQuery";
  return address;
}

core::Result<core::net::Response> send_firestore(const core::net::Client& client, const FirestoreCall& call) {
  core::net::Request request{.method = call.method, .url = call.url, .body_limit = call.reply_limit};
  if (call.bearer) request.headers.emplace_back("Authorization", "Bearer " + std::string(*call.bearer));
  // Declared outside the branch so that the text still exists during the send, however the request
  // holds it.
  std::string body;
  if (call.body) {
    // A copy, so putting the members in canonical order leaves the caller's value as it was.
    core::json::Value payload = *call.body;
    payload.canonicalize();
    body = core::json::to_text(payload);
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = body;
  }
  auto response = client.send(request);
  if (!response) return std::unexpected(core::net::to_error(response.error()));
  return *std::move(response);
}

core::Error decoding_error(std::string_view cause) {
  return core::Error{core::net::HttpError::decode(cause).detail};
}

core::Result<core::json::Value> read_json_reply(const core::net::Response& response) {
  auto value = core::json::parse(response.body);
  if (!value) return std::unexpected(decoding_error(value.error().message));
  return value;
}

}  // namespace solvaro::backend::firebase
