/*
 * Signs a user in with email and password against a company of the tenant registry. Control runs
 * straight down: find the company, get its provider, authenticate, fetch branding, then hand all
 * of it to the shared finish, which yields the session. Every failure but one returns at once with
 * its own sentence; failed branding is replaced by a fallback. The log gets the company id, email
 * and causes passed through core::log_text.
 */
#include "solvaro/auth/login.hpp"

#include <fmt/format.h>

#include "core/base/log.hpp"
#include "solvaro/auth/finish_sign_in.hpp"

namespace solvaro::auth {
namespace {

constexpr std::string_view kNoCompany =
    "We couldn't match your email to a company. Check your connection and try again, or choose your company from "
    "the list.";
constexpr std::string_view kUnknownCompany =
    "We don't recognise that company yet. Check the spelling, or ask us about setting up an account.";

// True for an empty text as well as one of ASCII white space only, since in both cases no other
// character is found.
bool blank(std::string_view text) {
  return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

}  // namespace

core::Result<AuthSession> login(SignInState& state, const LoginArgs& args) {
  // Captures the state by reference, so it must stay within this call.
  auto step = [&state](std::string_view line) { say(*state.out, fmt::format("🔐 [LOGIN] {}", line)); };
  const std::string company = core::log_text(args.company_id);

  // Checked before the registry is asked, so an id such as "  " gets the sentence about the email,
  // not the one about an unknown company.
  if (blank(args.company_id)) {
    step("Step 1 FAILED: No company resolved from the email");
    return core::fail(std::string(kNoCompany));
  }
  step(fmt::format("Step 1: Looking up company '{}'...", company));
  auto found = find_company(state, args.company_id);
  // Two layers: the outer result fails when the registry cannot be read, and the inner value is
  // empty when the company is not found. The first passes on the registry's error, the second a
  // sentence for the user.
  if (!found) {
    step(fmt::format("Step 1 FAILED: Registry read lock error: {}", found.error().message));
    return std::unexpected(found.error());
  }
  if (!*found) {
    step("Step 1 FAILED: Company not found");
    return core::fail(std::string(kUnknownCompany));
  }
  const TenantEntry tenant = std::move(**found);
  step(fmt::format("Step 1 DONE: Found company '{}'", core::log_text(tenant.name)));

  step("Step 2: Getting backend provider...");
  // Two layers again: the outer error comes from reading the registry, the inner one from setting
  // up the provider. Only the inner one gets the "Failed to initialize backend" prefix.
  auto provider = company_provider(state, args.company_id);
  if (!provider) {
    step(fmt::format("Step 2 FAILED: Registry read lock error: {}", provider.error().message));
    return std::unexpected(provider.error());
  }
  if (!*provider) {
    const std::string& cause = provider->error().message;
    step(fmt::format("Step 2 FAILED: Provider error: {}", core::log_text(cause)));
    return core::fail(fmt::format("Failed to initialize backend: {}", cause));
  }
  step("Step 2 DONE: Got backend provider");
  // Shared ownership keeps the provider alive through the next steps, until it is moved into the
  // finish below.
  std::shared_ptr<BackendProvider> backend = **std::move(provider);

  step("Step 3: Authenticating with Firebase...");
  // The first step that uses the password. The provider is given the company id as typed by the
  // caller, not the id of the registry entry.
  auto signed_in = backend->authenticate(
      {.email = args.email, .password = core::Secret(args.password), .tenant_id = args.company_id});
  if (!signed_in) {
    const std::string& cause = signed_in.error().message;
    step(fmt::format("Step 3 FAILED: Auth error: {}", core::log_text(cause)));
    return core::fail(fmt::format("Authentication failed: {}", cause));
  }
  step(fmt::format("Step 3 DONE: Authenticated as {}", core::log_text(core::mask_email(signed_in->email))));

  step("Step 4: Fetching branding...");
  TenantBranding branding;
  // By now the user is authenticated, so a branding failure does not end the sign-in: the fallback
  // is built from the registry entry found in step 1.
  if (auto own = backend->get_branding({.tenant_id = args.company_id})) {
    step("Step 4 DONE: Got branding from backend");
    branding = *std::move(own);
  } else {
    step(fmt::format("Step 4: Branding fetch failed ({}), using fallback", core::log_text(own.error().message)));
    branding = fallback_branding(tenant, kPasswordBranding);
  }
  step("Step 4 COMPLETE");

  step("Step 5: Building context...");
  // The finish covers the end of step 5 and most of step 6, so this road's wording goes along with
  // it. The text for "built" holds two log lines, because step 6 begins inside that same call.
  const FinishLines lines{.to = state.out,
                          .refused = "🔐 [LOGIN] REFUSED: role '{}' has no surface in this app",
                          .built = "🔐 [LOGIN] Step 5 DONE: Context built\n🔐 [LOGIN] Step 6: Storing context...",
                          .stored = "🔐 [LOGIN] Step 6a: Tenant context stored",
                          .store_failed = "🔐 [LOGIN] Step 6 FAILED: Tenant lock error: {}",
                          .backend_failed = "🔐 [LOGIN] Step 6 FAILED: Set backend error: {}"};
  // A failure in the finish returns from here, so the lines below are written only for a finished
  // sign-in. The strings of signed_in are moved out, and the provider goes last because
  // authentication and branding needed it first.
  AuthSession session = TRY(finish_sign_in(state,
                                           {.tenant_id = tenant.id,
                                            .tenant_slug = args.company_id,
                                            .user_id = std::move(signed_in->user_id),
                                            .user_email = std::move(signed_in->email),
                                            .role = std::move(signed_in->role),
                                            .branding = std::move(branding),
                                            .access_token = std::move(signed_in->access_token),
                                            .token_expires_at = signed_in->expires_at,
                                            .refresh_token = std::move(signed_in->refresh_token),
                                            .provider = std::move(backend)},
                                           lines));
  step("Step 6 DONE: Backend set");
  step("===== ALL STEPS COMPLETE =====");
  // Reads the email from the session, since the one in signed_in was moved away above.
  say(*state.out, fmt::format("✅ Login successful: {} ({}) via {}", core::log_text(core::mask_email(session.user_email)),
                              company, backend_type_display_name(tenant.backend_provider)));
  return session;
}

}  // namespace solvaro::auth
