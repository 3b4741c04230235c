/*
 * Turns an ID token into a stored session in a fixed order: company, account lookup, provider and
 * branding, role, then finish_sign_in. A step that fails ends the sign-in, except for branding,
 * which has a fallback. The role step passes through RoleLookup, a variant that keeps a missing
 * profile apart from one that could not be read, so profile_role can give each its own refusal. No
 * session is built until the lookup has named the account and the profile has yielded a role text.
 */
#include "solvaro/auth/token_signin.hpp"

#include <fmt/format.h>

#include "core/base/log.hpp"
#include "core/json/reader.hpp"
#include "core/net/reply_text.hpp"
#include "solvaro/auth/finish_sign_in.hpp"
#include "solvaro/auth/identity_toolkit.hpp"
#include "solvaro/backend/firebase/firestore_fields.hpp"
#include "solvaro/backend/firebase/firestore_request.hpp"
#include "solvaro/backend/firebase/service_origins.hpp"

namespace solvaro::auth {
namespace {

namespace firebase = backend::firebase;

// A session lasts an hour after the sign-in, whatever the service says.
constexpr std::int64_t kTokenLifetime = 3600;

// What the service says about the token's owner; email is empty when the reply gives none as text.
struct Account {
  std::string user_id;
  std::string email;
};

// The first account of the lookup's reply.
core::Result<Account> account_of(const core::json::Value& reply) {
  // Each level is checked for its JSON type before it is read, so an unexpected reply ends in an
  // error text.
  const core::json::Value* users = reply.is_object() ? reply.find("users") : nullptr;
  if (users == nullptr || !users->is_array() || users->as_array().empty()) {
    return core::fail("Sign-in token matched no account");
  }
  const core::json::Value& first = users->as_array().front();
  const core::json::Value* uid = first.is_object() ? first.find("localId") : nullptr;
  if (uid == nullptr || !uid->is_string()) return core::fail("Account lookup returned no uid");
  // Here first is known to be an object: otherwise uid would be null and the line above would have
  // returned.
  const core::json::Value* email = first.find("email");
  return Account{.user_id = std::string(uid->as_string()),
                 .email = std::string(email != nullptr && email->is_string() ? email->as_string() : "")};
}

core::Result<Account> look_up_account(const core::net::ClientFactory& http, std::string_view api_key,
                                      const core::Secret& id_token) {
  auto reply = post_accounts(http, "lookup", api_key, AccountLookupRequest{.id_token = id_token});
  if (!reply) return std::unexpected(core::net::to_error(reply.error()).context("Could not verify the sign-in token"));
  if (!reply->success()) return core::fail("Sign-in token rejected by Firebase: " + core::net::capped_reply_text(reply->body));
  auto parsed = core::json::parse(reply->body);
  if (!parsed) return core::fail("Could not read the account lookup: " + parsed.error().message);
  return account_of(*parsed);
}

}  // namespace

RoleLookup fetch_user_role(const core::net::ClientFactory& http, std::string_view project_id, std::string_view user_id,
                           std::string_view id_token, std::ostream& err) {
  auto client = http.make(sign_in_client_settings());
  if (!client) return Unreadable{client.error().message};
  const std::string url = firebase::firestore_address(
      firebase::documents_root(firebase::kFirestoreHost, project_id), {"users", user_id});
  auto reply = firebase::send_firestore(*client, {.url = url, .bearer = id_token});
  if (!reply) return Unreadable{reply.error().message};
  // Checked before the general failure test, because 404 means the user has no document, not that
  // reading failed.
  if (reply->status == 404) return NoProfile{};
  if (!reply->success()) {
    // The doubled braces print {uid} literally, so the user's id stays out of the line.
    say(err, fmt::format("[auth] users/{{uid}} role fetch HTTP {}", reply->status_text()));
    return Unreadable{"HTTP " + reply->status_text()};
  }
  auto document = firebase::read_json_reply(*reply);
  if (!document) return Unreadable{document.error().message};
  const core::json::Value* fields = document->is_object() ? document->find("fields") : nullptr;
  const auto role = fields != nullptr && fields->is_object() ? firebase::firestore_text_field(*fields, "role")
                                                             : std::nullopt;
  if (!role) return NoProfile{};
  return RoleFound{std::string(*role)};
}

core::Result<std::string> profile_role(std::ostream& err, std::string_view label, const RoleLookup& lookup,
                                       std::string_view email) {
  if (std::holds_alternative<NoProfile>(lookup)) {
    say(err, fmt::format("[{}] REFUSED: no profile for {}", label, core::log_text(core::mask_email(email))));
    return core::fail(std::string(kNotSetUp));
  }
  // The cause goes to the log only; the caller gets the fixed text.
  if (const auto* unreadable = std::get_if<Unreadable>(&lookup)) {
    say(err, fmt::format("[{}] REFUSED: profile unreadable ({})", label, core::log_text(unreadable->description)));
    return core::fail(std::string(kCouldNotVerify));
  }
  const std::string& role = std::get<RoleFound>(lookup).role;
  say(err, fmt::format("[{}] users/{{uid}}.role = {}", label, core::log_text(role)));
  return role;
}

core::Result<AuthSession> complete_token_signin(SignInState& state, const core::Secret& id_token,
                                                std::string_view company_id, std::optional<core::Secret> refresh_token,
                                                std::string_view label) {
  auto found = TRY(find_company(state, company_id));
  if (!found) return core::fail(fmt::format("Unknown company: {}", company_id));
  // Moved out of the optional into a local that the later steps use; config points into it, so it
  // has to outlive those uses.
  const TenantEntry tenant = *std::move(found);
  const auto* config = std::get_if<FirebaseConfig>(&tenant.backend_config);
  if (config == nullptr) return core::fail("Firebase not configured");

  Account account = TRY(look_up_account(state.http, config->api_key, id_token));
  const std::string masked = core::log_text(core::mask_email(account.email));
  say(*state.err, fmt::format("[{}] token verified for {}", label, masked));

  auto provider = TRY(company_provider(state, company_id));
  // TRY took off the outer result, a registry lock failure; this is the inner one, from building
  // the provider.
  if (!provider) return core::fail("Failed to initialize backend: " + provider.error().message);
  auto own_branding = (*provider)->get_branding({.tenant_id = company_id});
  TenantBranding branding = own_branding ? *std::move(own_branding) : fallback_branding(tenant, kTokenBranding);

  // fetch_user_role runs first, as an argument, so on an error status its HTTP line precedes the
  // refusal. For example, a 500 becomes Unreadable, is logged as an unreadable profile and returns
  // kCouldNotVerify, while a 404 returns kNotSetUp.
  std::string role = TRY(profile_role(
      *state.err, label, fetch_user_role(state.http, config->project_id, account.user_id, id_token.reveal(), *state.err), account.email));

  // This fmt::format fills in the label and turns '{{}}' into '{}', a placeholder left for the
  // role. With the label Apple the result is "[Apple] REFUSED: role '{}' has no surface in this
  // app".
  const FinishLines lines{.to = state.err,
                          .refused = fmt::format("[{}] REFUSED: role '{{}}' has no surface in this app", label)};
  // tenant_id takes the registry's spelling and tenant_slug the caller's. The expiry is counted
  // from the clock at this point: at 10000 seconds it is set to 13600.
  AuthSession session = TRY(finish_sign_in(state,
                                           {.tenant_id = tenant.id,
                                            .tenant_slug = std::string(company_id),
                                            .user_id = std::move(account.user_id),
                                            .user_email = account.email,
                                            .role = std::move(role),
                                            .branding = std::move(branding),
                                            .access_token = id_token,
                                            .token_expires_at = state.clock->now().seconds + kTokenLifetime,
                                            .refresh_token = std::move(refresh_token),
                                            .provider = *std::move(provider)},
                                           lines));
  say(*state.out,
      fmt::format("✅ {} Sign-In successful: {} ({})", label, masked, core::log_text(company_id)));
  return session;
}

}  // namespace solvaro::auth
