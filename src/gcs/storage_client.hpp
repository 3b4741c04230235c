// A client of the Cloud Storage JSON API bound to one set of credentials and
// to no bucket: objects.list, buckets.list, objects.get with alt=media and
// the simple media upload. Bucket and object names are sent percent-encoded
// (an object's "/" as %2F), so any name reaches exactly that object.
//
// Error texts name what failed and quote the service's description; they
// never carry the access token.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/clock.hpp"
#include "core/base/result.hpp"
#include "core/net/client_factory.hpp"
#include "solvaro/gcs/access_token.hpp"
#include "solvaro/gcs/credentials.hpp"
#include "solvaro/gcs/gcs_records.hpp"

namespace solvaro::gcs {

struct ObjectQuery {
  std::optional<std::string> prefix;
  std::optional<std::string> delimiter;
  std::optional<std::string> page_token;
  std::optional<std::int32_t> max_results;
};

class StorageClient {
 public:
  // Finds the application-default credentials and obtains a first token, so
  // unusable credentials fail here and not at the first request.
  static core::Result<std::shared_ptr<const StorageClient>> open(const Environment& env,
                                                                 std::shared_ptr<const core::Clock> clock,
                                                                 const core::net::ClientFactory& http);

  // One page of a bucket's objects as the service lists them (folder
  // placeholders included), with its common prefixes and next-page token.
  [[nodiscard]] core::Result<GcsObjectList> list_objects(std::string_view bucket, const ObjectQuery& query) const;
  // The first page of a project's buckets.
  [[nodiscard]] core::Result<std::vector<GcsBucket>> list_buckets(std::string_view project) const;
  // The whole object.
  [[nodiscard]] core::Result<std::string> download(std::string_view bucket, std::string_view object) const;
  // Stores `bytes` under `object`, replacing an object of that name.
  [[nodiscard]] core::Result<void> upload(std::string_view bucket, std::string_view object, std::string_view bytes,
                                          std::string_view content_type) const;

 private:
  StorageClient(core::net::Client http, std::shared_ptr<TokenSource> tokens)
      : http_(std::move(http)), tokens_(std::move(tokens)) {}
  core::Result<core::net::Response> send(core::net::Request request) const;

  core::net::Client http_;
  std::shared_ptr<TokenSource> tokens_;
};

}  // namespace solvaro::gcs
