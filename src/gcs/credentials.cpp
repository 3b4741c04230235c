/*
 * Turns the environment into Google credentials. The environment picks one path, the file there is
 * read under a size cap, and the `type` in its JSON selects which of the two variants is built.
 * Trouble with finding or reading the file comes back as `unauthenticated`, trouble with its
 * content as `invalid_input`. Nothing is kept between calls, so a changed file is seen the next
 * time credentials are asked for.
 */
#include "solvaro/gcs/credentials.hpp"

#include <cstdlib>

#include "core/base/read_file.hpp"
#include "core/json/reader.hpp"

namespace solvaro::gcs {
namespace {

// Key files are a few kilobytes; anything far larger is not one.
constexpr std::size_t kKeyFileCap = 1 << 20;

// Accepts only non-empty text: a missing key, a number and "" all give the same error. The message
// names the key and not the value, which may be a secret.
core::Result<std::string> member(const core::json::Value& file, std::string_view key) {
  const core::json::Value* value = file.find(key);
  if (value == nullptr || !value->is_string() || value->as_string().empty()) {
    return core::fail(core::ErrorKind::invalid_input,
                      "the credentials file has no `" + std::string(key) + "` text");
  }
  return std::string(value->as_string());
}

}  // namespace

std::optional<std::string> process_environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  // `getenv` points into storage that a later change of the environment may overwrite, hence the
  // copy. A variable set to nothing comes back as empty text and not as none, so callers that
  // treat both alike must test for it.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

core::Result<Credentials> parse_credentials(std::string_view text) {
  auto file = core::json::parse(text);
  if (!file) return core::fail(core::ErrorKind::invalid_input, "the credentials file is not JSON: " + file.error().message);
  if (!file->is_object()) return core::fail(core::ErrorKind::invalid_input, "the credentials file is not a JSON object");
  const std::string type = TRY(member(*file, "type"));
  if (type == "service_account") {
    ServiceAccountKey key{.client_email = TRY(member(*file, "client_email")),
                          .private_key_pem = TRY(member(*file, "private_key")),
                          .token_uri = TRY(member(*file, "token_uri"))};
    // The signed assertion goes to this address: never in clear.
    if (!key.token_uri.starts_with("https://")) {
      return core::fail(core::ErrorKind::invalid_input, "the credentials file's `token_uri` is not an https address");
    }
    return key;
  }
  if (type == "authorized_user") {
    return AuthorizedUser{.client_id = TRY(member(*file, "client_id")),
                          .client_secret = TRY(member(*file, "client_secret")),
                          .refresh_token = TRY(member(*file, "refresh_token"))};
  }
  return core::fail(core::ErrorKind::invalid_input, "credentials of type `" + type + "` are not supported");
}

core::Result<Credentials> application_default_credentials(const Environment& env) {
  std::filesystem::path path;
  // The first variable with non-empty text decides alone: when its file is missing, the search
  // fails instead of moving on to the next. With the first two unset or empty and HOME at
  // "/home/u", the path is "/home/u/.config/gcloud/application_default_credentials.json".
  if (auto named = env("GOOGLE_APPLICATION_CREDENTIALS"); named && !named->empty()) {
    path = *named;
  } else if (auto config = env("CLOUDSDK_CONFIG"); config && !config->empty()) {
    path = std::filesystem::path(*config) / "application_default_credentials.json";
  } else if (auto home = env("HOME"); home && !home->empty()) {
    path = std::filesystem::path(*home) / ".config" / "gcloud" / "application_default_credentials.json";
  }
  if (path.empty()) return core::fail(core::ErrorKind::unauthenticated, "no application-default credentials were found");
  auto text = core::read_file(path, kKeyFileCap);
  if (!text) return core::fail(core::ErrorKind::unauthenticated, "cannot read " + path.string() + ": " + text.error().message);
  // A missing file is a successful read that holds no text, apart from a read error, hence the
  // second check and the double dereference below.
  if (!*text) return core::fail(core::ErrorKind::unauthenticated, "no credentials file at " + path.string());
  return parse_credentials(**text);
}

}  // namespace solvaro::gcs
