/*
 * Turns a proven user into a stored session with an active back end. The role is checked first,
 * then the session is built, stored and followed by the switch of back end, and a failure at any
 * step returns at once without undoing earlier ones. The caller's set of lines reports each stage,
 * and a separate helper works out branding from a company's settings for the roads that need it.
 */
#include "solvaro/auth/finish_sign_in.hpp"

#include <fmt/format.h>

#include "core/base/log.hpp"
#include "solvaro/auth/user_role.hpp"

namespace solvaro::auth {
namespace {

// The text is a format string known only at run time. A line without "{}" ignores the value, and a
// literal brace has to be doubled or formatting throws.
void write(const FinishLines& lines, const std::string& line, std::string_view value = {}) {
  if (line.empty() || lines.to == nullptr) return;
  say(*lines.to, fmt::format(fmt::runtime(line), core::log_text(value)));
}

// Walks the enumerators by number, so they must stay contiguous from solar to air_conditioning; a
// type added after the last one needs the upper bound moved.
std::vector<jobs::InstallationType> every_installation_type() {
  std::vector<jobs::InstallationType> all;
  for (auto kind = static_cast<int>(jobs::InstallationType::solar);
       kind <= static_cast<int>(jobs::InstallationType::air_conditioning); ++kind) {
    all.push_back(static_cast<jobs::InstallationType>(kind));
  }
  return all;
}

}  // namespace

TenantBranding fallback_branding(const TenantEntry& company, const BrandingFallback& fallback) {
  if (!company.branding) {
    TenantBranding branding = default_branding();
    if (fallback.own_name_without_settings) branding.company_name = company.name;
    return branding;
  }
  const TenantBrandingConfig& own = *company.branding;
  // Colours are filled in one by one: a company that sets only its primary colour keeps it under
  // kPasswordBranding and gets "#7C3AED" and "#10B981" for the other two.
  return {.company_name = company.name,
          .primary_color = own.primary_color.value_or(std::string(fallback.primary_color)),
          .secondary_color = own.secondary_color.value_or(std::string(fallback.secondary_color)),
          .accent_color = own.accent_color.value_or(std::string(fallback.accent_color)),
          .logo_url = own.logo_url,
          .favicon_url = fallback.keep_favicon ? own.favicon_url : std::nullopt,
          .custom_css = std::nullopt};
}

core::Result<AuthSession> finish_sign_in(SignInState& state, SignedInUser user, const FinishLines& lines) {
  const UserRole role = parse_user_role(user.role);
  if (role == UserRole::customer) {
    write(lines, lines.refused, user.role);
    return core::fail(std::string(kNotSetUp));
  }
  // The tenant id is copied while the other strings are moved, because set_backend still needs it
  // below.
  AuthSession session{.tenant_id = user.tenant_id,
                      .tenant_slug = std::move(user.tenant_slug),
                      .user_id = std::move(user.user_id),
                      .user_email = std::move(user.user_email),
                      .user_role = role,
                      .branding = std::move(user.branding),
                      .licensed_types = every_installation_type(),
                      .access_token = std::move(user.access_token),
                      .token_expires_at = user.token_expires_at,
                      .refresh_token = std::move(user.refresh_token)};
  write(lines, lines.built);

  if (auto stored = store_session(state, session, state.clock->now()); !stored) {
    write(lines, lines.store_failed, stored.error().message);
    return std::unexpected(stored.error());
  }
  write(lines, lines.stored);
  // Takes over the id and the provider left in `user`, so nothing may read them after this call.
  if (auto set = set_backend(*state.backend, std::move(user.tenant_id), std::move(user.provider)); !set) {
    write(lines, lines.backend_failed, set.error().message);
    return std::unexpected(set.error());
  }
  return session;
}

}  // namespace solvaro::auth
