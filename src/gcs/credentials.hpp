// Application-default Google credentials, found the way Google's own tools
// find them: the key file named by $GOOGLE_APPLICATION_CREDENTIALS, else the
// file `gcloud auth application-default login` writes. Two kinds are
// understood: a service account's key, which signs its own token requests,
// and a user's refresh token. Error texts never quote a key or a token.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/result.hpp"

namespace solvaro::gcs {

struct ServiceAccountKey {
  std::string client_email;
  std::string private_key_pem;
  std::string token_uri;  // https only
};

struct AuthorizedUser {
  std::string client_id;
  std::string client_secret;
  std::string refresh_token;
};

using Credentials = std::variant<ServiceAccountKey, AuthorizedUser>;

// Reads an environment variable; none when unset.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;
std::optional<std::string> process_environment(std::string_view name);

// The text of a key file: its "type" decides which members it must hold.
core::Result<Credentials> parse_credentials(std::string_view text);

// The key file the environment names, or gcloud's in its configuration
// folder ($CLOUDSDK_CONFIG, else $HOME/.config/gcloud); fails when there is
// none or it cannot be read or understood.
core::Result<Credentials> application_default_credentials(const Environment& env);

}  // namespace solvaro::gcs
