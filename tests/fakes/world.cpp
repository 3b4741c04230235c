/*
 * Backs the fake services with one shared state: it issues and verifies Firebase-style and Google
 * ID tokens and finds projects by API key or bucket. Issuing and verifying read the same shifted
 * clock, so moving clock_offset ages tokens already handed out. An ID token carries only names;
 * verification looks the project and user up again, so later changes to either take effect at
 * once.
 */
#include "world.hpp"

#include <ctime>

namespace fakes {

namespace {

constexpr std::string_view kIdentityKid = "fake-identity-1";
constexpr std::string_view kGoogleKid = "fake-google-1";

}  // namespace

World::World()
    : url_signing_secret(random_token(32)), identity_key(make_rsa_key()), google_key(make_rsa_key()) {
  // In nlohmann's initializer lists, pairs led by a string become an object and other lists an
  // array, hence the extra braces around the single candidate and part. The text is itself JSON,
  // an empty object.
  gemini_reply = {{"candidates",
                   {{{"content", {{"parts", {{{"text", "{}"}}}}, {"role", "model"}}}, {"finishReason", "STOP"}}}},
                  {"modelVersion", "fake-model"}};
}

std::chrono::system_clock::time_point World::now() const { return std::chrono::system_clock::now() + clock_offset; }

std::int64_t World::now_seconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count();
}

std::string World::now_rfc3339() const {
  // Both parts come from one clock reading, so the fraction belongs to its second:
  // 1'741'341'600'123'456 gives 10:00:00 and .123456. Zero padding keeps 42 microseconds as
  // .000042.
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now().time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(micros / 1'000'000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, ".%06lldZ", static_cast<long long>(micros % 1'000'000));
  return std::string(text) + fraction;
}

// Scans, since the map is keyed by id. The pointer leads into the map and lasts until that project
// is erased.
Project* World::project_by_key(std::string_view api_key) {
  for (auto& [id, project] : projects) {
    if (project.api_key == api_key) return &project;
  }
  return nullptr;
}

Project* World::project_of_bucket(std::string_view bucket) {
  // find, unlike operator[], adds no entry for an unknown bucket.
  const auto owner = bucket_projects.find(std::string(bucket));
  if (owner == bucket_projects.end()) return nullptr;
  const auto project = projects.find(owner->second);
  return project == projects.end() ? nullptr : &project->second;
}

// A zero or negative lifetime yields a token that has already expired.
std::string World::issue_id_token(const Project& project, const User& user, std::string_view provider,
                                  std::chrono::seconds lifetime) {
  const std::int64_t now = now_seconds();
  const nlohmann::json claims = {{"iss", "https://securetoken.google.com/" + project.id},
                                 {"aud", project.id},
                                 {"auth_time", now},
                                 {"user_id", user.uid},
                                 {"sub", user.uid},
                                 {"iat", now},
                                 {"exp", now + lifetime.count()},
                                 {"email", user.email},
                                 {"firebase", {{"sign_in_provider", provider}}}};
  return sign_jwt(identity_key.get(), claims, kIdentityKid);
}

std::string World::issue_refresh_token(const Project& project, const User& user) {
  std::string token = random_token(32);
  // Keeps ids, not pointers; earlier tokens of the user stay valid.
  refresh_tokens[token] = {project.id, user.uid};
  return token;
}

std::optional<std::pair<Project*, User*>> World::verify_id_token(std::string_view token) {
  const auto claims = verify_jwt(identity_key.get(), token);
  // The expiry second itself is too late: exp 4600 passes at 4599 and fails at 4600.
  if (!claims || !(*claims)["exp"].is_number_integer() || (*claims)["exp"].get<std::int64_t>() <= now_seconds()) {
    return std::nullopt;
  }
  const auto project = projects.find(claims->value("aud", ""));
  // Compares with the map key while issuing uses project.id, so a project must be stored under its
  // own id.
  if (project == projects.end() || claims->value("iss", "") != "https://securetoken.google.com/" + project->first) {
    return std::nullopt;
  }
  const auto user = project->second.users.find(claims->value("user_id", ""));
  // Disabling a user rejects tokens issued earlier.
  if (user == project->second.users.end() || user->second.disabled) return std::nullopt;
  return std::pair{&project->second, &user->second};
}

std::string World::issue_google_id_token(const OAuthClient& client, const GoogleUser& user) {
  const std::int64_t now = now_seconds();
  return sign_jwt(google_key.get(),
                  {{"iss", "https://accounts.google.com"},
                   {"aud", client.id},
                   {"azp", client.id},
                   {"sub", user.sub},
                   {"email", user.email},
                   {"email_verified", true},
                   {"iat", now},
                   {"exp", now + 3600}},
                  kGoogleKid);
}

std::optional<GoogleUser> World::verify_google_id_token(std::string_view token) {
  const auto claims = verify_jwt(google_key.get(), token);
  // The audience must be a registered client's id.
  if (!claims || !(*claims)["exp"].is_number_integer() || (*claims)["exp"].get<std::int64_t>() <= now_seconds() ||
      !oauth_clients.contains(claims->value("aud", ""))) {
    return std::nullopt;
  }
  return GoogleUser{claims->value("sub", ""), claims->value("email", "")};
}

}  // namespace fakes
