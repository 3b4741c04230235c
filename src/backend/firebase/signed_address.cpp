/*
 * Parses the address once and tests its parts in turn; the first test that fails ends the check
 * and supplies the reason.
 */
#include "solvaro/backend/firebase/signed_address.hpp"

#include <fmt/format.h>

#include "core/base/url.hpp"
#include "solvaro/backend/firebase/service_origins.hpp"

namespace solvaro::backend::firebase {

core::Result<void> check_signed_upload_address(std::string_view address, std::string_view bucket) {
  const auto url = core::parse_url(address);
  if (!url) return core::fail(fmt::format("it is not a URL ({})", url.error().message));
  if (url->scheme != "https") return core::fail(fmt::format("its scheme is {}, not https", url->scheme));
  if (!url->username.empty() || !url->password.empty()) return core::fail("it carries credentials");
  if (url->port) return core::fail(fmt::format("it names port {}", *url->port));

  const bool domain = url->host_kind == core::HostKind::Domain;
  std::string prefix;
  // For bucket "acme", the shared host needs a path under "/acme/uploads/", while
  // "acme.storage.googleapis.com" needs only "/uploads/", since the host already names the bucket.
  // The closing slash matters: "/acme/uploads-old/x.jpg" does not pass.
  if (domain && url->host == kCloudStorageHost) {
    prefix = fmt::format("/{}/uploads/", bucket);
  } else if (domain && url->host == fmt::format("{}.{}", bucket, kCloudStorageHost)) {
    prefix = "/uploads/";
  } else {
    return core::fail(fmt::format("its host is {}, not Cloud Storage", url->host));
  }
  if (!url->pathname().starts_with(prefix)) return core::fail(fmt::format("it is not under uploads/ in {}", bucket));
  return {};
}

}  // namespace solvaro::backend::firebase
