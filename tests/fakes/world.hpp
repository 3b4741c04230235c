// What the fake services know and share: projects with their users,
// documents and buckets, the keys that sign tokens, the companies on the
// Cloudflare kind of back end, OAuth clients, and scripted contents. One
// lock (held by the server around each request) guards all of it.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "crypto.hpp"
#include "fake_http.hpp"

namespace fakes {

struct User {
  std::string uid;
  std::string email;
  std::string password;
  bool disabled = false;
};

struct Document {
  nlohmann::json fields = nlohmann::json::object();
  std::string create_time;
  std::string update_time;
};

struct Project {
  std::string id;
  std::string api_key;
  std::string bucket;                        // its Firebase Storage bucket
  std::map<std::string, User> users;         // by uid
  std::map<std::string, Document> documents;  // by path below the documents root, "jobs/j1"
  std::map<std::string, std::string> custom_token_keys;  // service account e-mail -> public key PEM
};

struct StoredObject {
  std::string bytes;
  std::string content_type;
  std::string download_token;
  std::string updated;
};

struct CloudflareUser {
  std::string user_id;
  std::string password;
  std::string role;
};

struct CloudflareIntake {
  nlohmann::json body;  // as posted
  std::string image;    // the decoded photo
};

struct CloudflareTenant {
  std::string host;
  std::string secret;                                   // the intake HMAC key
  std::string prefix;                                   // path of its base address, "/portal"; "" for none
  std::map<std::string, CloudflareUser> users;          // by e-mail
  nlohmann::json jobs = nlohmann::json::array();        // rows of /api/solvaro/jobs
  std::map<std::string, std::string> access_tokens;     // token -> user id
  std::map<std::string, std::string> refresh_tokens;    // token -> e-mail
  std::vector<CloudflareIntake> intakes;                // accepted photo intakes
};

struct OAuthClient {
  std::string id;
  std::optional<std::string> secret;
};

struct GoogleUser {
  std::string sub;
  std::string email;
};

struct AuthorizationCode {
  std::string client_id;
  std::string redirect_uri;
  std::string challenge;
  std::string state;  // as the authorisation request carried it
  GoogleUser user;
  bool used = false;
};

struct ServiceAccount {
  std::string email;
  std::string private_key_pem;
};

struct World {
  World();

  // The services' clock: real time moved by the test.
  std::chrono::seconds clock_offset{0};
  [[nodiscard]] std::chrono::system_clock::time_point now() const;
  [[nodiscard]] std::int64_t now_seconds() const;
  [[nodiscard]] std::string now_rfc3339() const;  // "2025-03-07T10:00:00.123456Z"

  std::map<std::string, Project> projects;                  // by id
  std::map<std::string, std::map<std::string, StoredObject>> buckets;  // bucket -> name -> object
  std::map<std::string, std::string> bucket_projects;                  // bucket -> project id
  std::map<std::string, CloudflareTenant> cloudflare;      // by host
  std::map<std::string, OAuthClient> oauth_clients;        // by client id
  std::optional<GoogleUser> google_user;                   // who signs in at the consent page
  std::map<std::string, AuthorizationCode> codes;
  std::map<std::string, std::string> service_accounts;     // e-mail -> public key PEM (JWT grant)
  std::map<std::string, std::int64_t> storage_tokens;      // OAuth access token -> expiry
  std::map<std::string, std::string> user_refresh_tokens;  // gcloud user's refresh token -> OAuth client id
  std::map<std::string, nlohmann::json> bucket_details;    // bucket -> members of its buckets.list entry
  std::map<std::string, std::pair<std::string, std::string>> refresh_tokens;  // -> project, uid
  std::map<std::string, nlohmann::json> directory;         // e-mail -> companies
  nlohmann::json gemini_reply;
  std::deque<FakeReply> gemini_replies;                    // answered first, in turn, by the AI proxy
  std::set<std::string> admin_hosts;                       // hosts of the administration API
  std::map<std::string, FakeReply> scripted;               // "HOST METHOD PATH" -> reply
  std::string url_signing_secret;                          // signs upload addresses

  PKey identity_key;  // signs ID tokens
  PKey google_key;    // signs Google ID tokens

  Project* project_by_key(std::string_view api_key);
  Project* project_of_bucket(std::string_view bucket);
  // A live ID token of `project` for `uid`.
  std::string issue_id_token(const Project& project, const User& user, std::string_view provider,
                             std::chrono::seconds lifetime = std::chrono::hours(1));
  std::string issue_refresh_token(const Project& project, const User& user);
  // The project and user of a live ID token, or none.
  std::optional<std::pair<Project*, User*>> verify_id_token(std::string_view token);
  std::string issue_google_id_token(const OAuthClient& client, const GoogleUser& user);
  std::optional<GoogleUser> verify_google_id_token(std::string_view token);
};

}  // namespace fakes
