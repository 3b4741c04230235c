// Access tokens of the Cloud Storage JSON API, obtained from credentials: a
// service account signs an RS256 assertion for its token address (OAuth's
// JWT grant), a user's refresh token is exchanged at Google's. Tokens live
// in memory only and never appear in a message.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/base/clock.hpp"
#include "core/base/result.hpp"
#include "core/net/client.hpp"
#include "solvaro/gcs/credentials.hpp"

namespace solvaro::gcs {

// What the tokens may do: read and write objects and list buckets.
inline constexpr std::string_view kStorageScope = "https://www.googleapis.com/auth/devstorage.full_control";

// The signed assertion "header.claims.signature" of `key`, issued at
// `now_seconds` and good for an hour. Fails when the private key cannot be
// read or is not an RSA key.
core::Result<std::string> service_account_assertion(const ServiceAccountKey& key, std::int64_t now_seconds);

struct AccessToken {
  std::string value;
  std::int64_t expires_at = 0;  // Unix seconds
};

// One token request; a refusal carries the service's own description.
core::Result<AccessToken> fetch_access_token(const core::net::Client& http, const Credentials& credentials,
                                             std::int64_t now_seconds);

// The current token, fetched again a minute before it runs out. Shared by
// every request of one storage client; any thread may ask.
class TokenSource {
 public:
  TokenSource(core::net::Client http, Credentials credentials, std::shared_ptr<const core::Clock> clock)
      : http_(std::move(http)), credentials_(std::move(credentials)), clock_(std::move(clock)) {}

  core::Result<std::string> token();

 private:
  core::net::Client http_;
  Credentials credentials_;
  std::shared_ptr<const core::Clock> clock_;
  std::mutex mutex_;
  AccessToken current_;
};

}  // namespace solvaro::gcs
