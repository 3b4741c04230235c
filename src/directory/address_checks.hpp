// Checks of the back-end addresses of companies that do not come compiled in
// (the registry file, the company directory): the application sends users'
// credentials and photos there, so each address must be a plain https address
// of a public host name, judged on the parsed URL a client would contact.
// Each check only reads its input; a refusal is one text, nothing is logged.
#pragma once

#include <optional>
#include <string_view>

#include "core/base/result.hpp"
#include "core/base/url.hpp"
#include "core/json/value.hpp"
#include "solvaro/directory/tenant_records.hpp"

namespace solvaro {

// Accepts an https address of a public host name without credentials, port,
// query or fragment (a path is allowed) and returns it parsed.
core::Result<core::Url> check_public_address(std::string_view address);

// Accepts a bare host name: "https://" + domain must pass the address check
// and parse back to that host (ASCII case aside) with the path "/".
core::Result<void> check_auth_domain(std::string_view domain);

// Accepts a storage bucket name: 3 to 222 bytes of a-z, 0-9, "-", "." and "_",
// starting and ending with a letter or digit.
core::Result<void> check_bucket_name(std::string_view name);

// Fails with "backend address refused: {}" and the first refusal.
core::Result<void> check_backend_addresses(const TenantBackendConfig& config);

// A company found through the directory as an active entry with no branding
// and no OAuth settings, once its configuration reads for its kind ("firebase"
// or "cloudflare", exact case) and passes the address checks.
core::Result<TenantEntry> tenant_entry_from_directory(std::string_view id, std::string_view name,
                                                      std::string_view backend_type,
                                                      const std::optional<core::json::Value>& backend_config);

}  // namespace solvaro
