// Sign-in, token refresh and sign-out against the company's service: signed
// posts whose answers become the session's AuthResult. The service gives no
// token lifetime, so a session is taken to last 30 days from the answer.
#pragma once

#include <string_view>

#include "solvaro/backend/backend_provider.hpp"
#include "solvaro/backend/cloudflare/signed_post.hpp"

namespace solvaro::backend::cloudflare {

inline constexpr std::int64_t kSessionSeconds = 2'592'000;

// "source_site" carries the tenant id the user signs in to. An answer
// without a role (or with an empty one) gives the empty role, which the
// sign-in refuses.
BackendResult<AuthResult> authenticate(const Service& service, std::string_view email, std::string_view password,
                                       std::string_view tenant_id);

BackendResult<AuthResult> refresh_token(const Service& service, std::string_view refresh_token);

// Never fails: a failed logout is written as "[cloudflare] sign_out ignored: {}".
void sign_out(const Service& service, std::string_view access_token);

}  // namespace solvaro::backend::cloudflare
