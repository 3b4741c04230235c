// The one error of every sidecar check (signature, expiry, policy), each
// kind with its message. The updater wraps it in `SidecarRefused`.
#pragma once

#include <string>
#include <variant>

#include "core/json/canonical.hpp"

namespace hoptane {

namespace sidecar_error {

struct Jcs {
  core::json::JcsError error;
};
struct UnknownKey {
  std::string key_id;
};
struct RevokedKey {
  std::string key_id;
};
struct KeyExpired {
  std::string key_id;
  std::string not_after;  // as received
};
struct BadPublicKey {
  std::string key_id;
  std::string cause;
};
struct BadSignatureEncoding {
  std::string cause;
};
struct SignatureMismatch {};
struct BadTimestamp {
  std::string field;  // "notAfter" or "expires"
  std::string text;   // as received
};
struct ReleaseExpired {
  std::string expires;
  std::string now;
};

}  // namespace sidecar_error

using SidecarError =
    std::variant<sidecar_error::Jcs, sidecar_error::UnknownKey, sidecar_error::RevokedKey, sidecar_error::KeyExpired,
                 sidecar_error::BadPublicKey, sidecar_error::BadSignatureEncoding, sidecar_error::SignatureMismatch,
                 sidecar_error::BadTimestamp, sidecar_error::ReleaseExpired>;

std::string format_sidecar_error(const SidecarError& error);

}  // namespace hoptane
