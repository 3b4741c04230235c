#include "solvaro/backend/cloudflare/session_operations.hpp"

#include <fmt/format.h>

#include "core/base/log.hpp"

namespace solvaro::backend::cloudflare {
namespace {

// The texts of one road: what a refusal without a reason says, and how a
// missing member is named.
struct Road {
  std::string_view refused;
  std::string_view missing;  // "login response missing", "refresh response missing"
};

// The reply's reason, or the road's own sentence when it gives none.
std::string refusal_text(const AuthApiResponse& reply, std::string_view fallback) {
  return reply.error && !reply.error->empty() ? *reply.error : std::string(fallback);
}

BackendResult<AuthResult> session_from(const Service& service, AuthApiResponse reply, const Road& road,
                                       std::string email_default, std::string tenant_id) {
  if (!reply.ok) return backend_failure(refusal_text(reply, road.refused));
  if (!reply.user_id) return backend_failure(fmt::format("{} user_id", road.missing));
  if (!reply.access_token) return backend_failure(fmt::format("{} access_token", road.missing));
  return AuthResult{.user_id = *std::move(reply.user_id),
                    .email = reply.email ? *std::move(reply.email) : std::move(email_default),
                    .tenant_id = std::move(tenant_id),
                    .role = reply.role.value_or(""),
                    .access_token = *std::move(reply.access_token),
                    .refresh_token = std::move(reply.refresh_token),
                    .expires_at = service.clock.now().seconds + kSessionSeconds};
}

}  // namespace

BackendResult<AuthResult> authenticate(const Service& service, std::string_view email, std::string_view password,
                                       std::string_view tenant_id) {
  auto reply = TRY(post_signed(service, "/api/auth/login",
                               {{"email", email}, {"password", password}, {"source_site", tenant_id}}));
  return session_from(service, std::move(reply),
                      {"Sign-in refused by the company's system.", "login response missing"}, std::string(email),
                      std::string(tenant_id));
}

BackendResult<AuthResult> refresh_token(const Service& service, std::string_view refresh_token) {
  auto reply = TRY(post_signed(service, "/api/auth/refresh", {{"refresh_token", refresh_token}}));
  return session_from(service, std::move(reply),
                      {"Session expired \u2014 sign in again.", "refresh response missing"}, "", "");
}

void sign_out(const Service& service, std::string_view access_token) {
  // The answer's `ok` is not looked at: the local session ends either way.
  const auto reply = post_signed(service, "/api/auth/logout", {{"access_token", access_token}});
  if (!reply) service.errors(fmt::format("[cloudflare] sign_out ignored: {}", core::log_text(reply.error().message)));
}

}  // namespace solvaro::backend::cloudflare
