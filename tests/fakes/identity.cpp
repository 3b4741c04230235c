// Identity Toolkit (accounts:*) and the Secure Token service.
#include "services.hpp"

namespace fakes {

namespace {

FakeReply identity_error(std::string_view code, int status = 400) {
  return google_error(status, code, status == 400 ? "INVALID_ARGUMENT" : "UNAUTHENTICATED");
}

// Shared by the password and Google sign-ins, which adjust the result: one may remove the tokens,
// the other replaces kind and adds provider fields. Both tokens are issued on each call.
nlohmann::json sign_in_reply(World& world, Project& project, User& user, std::string_view provider) {
  return {{"kind", "identitytoolkit#VerifyPasswordResponse"},
          {"localId", user.uid},
          {"email", user.email},
          {"displayName", ""},
          {"idToken", world.issue_id_token(project, user, provider)},
          {"registered", true},
          {"refreshToken", world.issue_refresh_token(project, user)},
          {"expiresIn", "3600"}};
}

// users is keyed by uid, so this scans it and returns the first exact match, case included. The
// pointer refers to the entry in the project, so changes through it persist; null means no such
// user.
User* user_by_email(Project& project, std::string_view email) {
  for (auto& [uid, user] : project.users) {
    if (user.email == email) return &user;
  }
  return nullptr;
}

// One "@" with text before it and a dotted domain after it, no blanks.
bool looks_like_email(std::string_view email) {
  const auto at = email.find('@');
  if (at == 0 || at == std::string_view::npos || email.find('@', at + 1) != std::string_view::npos) return false;
  const std::string_view domain = email.substr(at + 1);
  const auto dot = domain.find('.');
  if (dot == 0 || dot == std::string_view::npos || domain.ends_with('.')) return false;
  return email.find_first_of(" \t\r\n") == std::string_view::npos;
}

FakeReply password_sign_in(World& world, Project& project, const FakeRequest& request) {
  const auto body = json_object_body(request, {"email", "password", "returnSecureToken", "tenantId"});
  if (!body) return identity_error("INVALID_JSON_PAYLOAD");
  if (!body->contains("email") || !(*body)["email"].is_string() ||
      !looks_like_email((*body)["email"].get<std::string>())) {
    return identity_error("INVALID_EMAIL");
  }
  if (!body->contains("password") || !(*body)["password"].is_string() ||
      (*body)["password"].get<std::string>().empty()) {
    return identity_error("MISSING_PASSWORD");
  }
  User* user = user_by_email(project, (*body)["email"].get<std::string>());
  // An unknown address and a wrong password share one code, so the reply does not tell which it
  // was. A disabled account is reported only once the password has matched.
  if (user == nullptr || user->password != (*body)["password"].get<std::string>()) {
    return identity_error("INVALID_LOGIN_CREDENTIALS");
  }
  if (user->disabled) return identity_error("USER_DISABLED");
  nlohmann::json reply = sign_in_reply(world, project, *user, "password");
  // As the real service: tokens only for a caller that asks for them.
  if (!body->contains("returnSecureToken") || (*body)["returnSecureToken"] != true) {
    reply.erase("idToken");
    reply.erase("refreshToken");
    reply.erase("expiresIn");
  }
  return FakeReply::json(200, reply);
}

FakeReply lookup(World& world, Project& project, const FakeRequest& request) {
  const auto body = json_object_body(request, {"idToken"});
  if (!body || !(*body)["idToken"].is_string()) return identity_error("INVALID_JSON_PAYLOAD");
  const auto signed_in = world.verify_id_token((*body)["idToken"].get<std::string>());
  // Compares addresses, so the token must belong to the very project the API key selected; a valid
  // token of another project is refused.
  if (!signed_in || signed_in->first != &project) return identity_error("INVALID_ID_TOKEN");
  const User& user = *signed_in->second;
  // The outermost braces after "users" make an array, here holding one object for the token's
  // user.
  return FakeReply::json(200, {{"kind", "identitytoolkit#GetAccountInfoResponse"},
                               {"users", {{{"localId", user.uid}, {"email", user.email}, {"emailVerified", true}}}}});
}

FakeReply custom_token_sign_in(World& world, Project& project, const FakeRequest& request) {
  const auto body = json_object_body(request, {"token", "returnSecureToken", "tenantId"});
  if (!body || !(*body)["token"].is_string()) return identity_error("INVALID_JSON_PAYLOAD");
  const std::string token = (*body)["token"].get<std::string>();
  // Custom tokens are signed by a service account the test registered.
  for (const auto& [email, pem] : project.custom_token_keys) {
    const PKey key = read_public_key_pem(pem);
    const auto claims = verify_jwt(key.get(), token);
    // A key that does not verify the token only moves the search on. Once one does, the checks
    // below settle the reply and no further key is tried.
    if (!claims) continue;
    const bool fresh = (*claims)["exp"].is_number_integer() && (*claims)["exp"].get<std::int64_t>() > world.now_seconds();
    // The issuer must be the address registered with the matching key, so one service account
    // cannot sign in another's name.
    if (!fresh || claims->value("iss", "") != email ||
        claims->value("aud", "") !=
            "https://identitytoolkit.googleapis.com/google.identity.identitytoolkit.v1.IdentityToolkit") {
      return identity_error("INVALID_CUSTOM_TOKEN");
    }
    // The uid must already exist: unlike idp_sign_in this creates no user, which is why isNewUser
    // is false.
    const auto user = project.users.find(claims->value("uid", ""));
    if (user == project.users.end()) return identity_error("USER_NOT_FOUND");
    if (user->second.disabled) return identity_error("USER_DISABLED");
    return FakeReply::json(200, {{"kind", "identitytoolkit#VerifyCustomTokenResponse"},
                                 {"idToken", world.issue_id_token(project, user->second, "custom")},
                                 {"refreshToken", world.issue_refresh_token(project, user->second)},
                                 {"expiresIn", "3600"},
                                 {"isNewUser", false}});
  }
  return identity_error("INVALID_CUSTOM_TOKEN");
}

FakeReply idp_sign_in(World& world, Project& project, const FakeRequest& request) {
  const auto body = json_object_body(request, {"postBody", "requestUri", "returnIdpCredential", "returnSecureToken"});
  if (!body || !(*body)["postBody"].is_string() || !(*body)["requestUri"].is_string()) {
    return identity_error("INVALID_JSON_PAYLOAD");
  }
  FakeRequest form;
  // postBody is a form string inside the JSON, such as "id_token=...&providerId=google.com", so it
  // gets a request of its own for param() to read.
  form.query = (*body)["postBody"].get<std::string>();
  const auto id_token = form.param("id_token");
  if (form.param("providerId") != "google.com" || !id_token) return identity_error("INVALID_IDP_RESPONSE");
  const auto google = world.verify_google_id_token(*id_token);
  if (!google) return identity_error("INVALID_IDP_RESPONSE : Invalid Google Id Token.");
  // Matching is by email, so someone who already has an account with that address keeps its uid
  // and disabled flag instead of getting a second account.
  User* user = user_by_email(project, google->email);
  if (user == nullptr) {
    // Creates the entry under the Google subject and then fills it, keeping map key and uid the
    // same; the new user has no password set here.
    user = &project.users[google->sub];
    *user = User{.uid = google->sub, .email = google->email};
  }
  if (user->disabled) return identity_error("USER_DISABLED");
  nlohmann::json reply = sign_in_reply(world, project, *user, "google.com");
  // sign_in_reply wrote the password reply's kind; it must be replaced after that call.
  reply["kind"] = "identitytoolkit#VerifyAssertionResponse";
  reply["providerId"] = "google.com";
  reply["federatedId"] = "https://accounts.google.com/" + google->sub;
  reply["oauthIdToken"] = *id_token;
  return FakeReply::json(200, reply);
}

// Checks the request and echoes the address. No code is made, stored or sent, so a test can only
// observe the reply.
FakeReply send_oob_code(Project& project, const FakeRequest& request) {
  const auto body = json_object_body(request, {"email", "requestType"});
  if (!body || (*body)["requestType"] != "PASSWORD_RESET") return identity_error("INVALID_REQ_TYPE");
  if (!(*body)["email"].is_string() || !looks_like_email((*body)["email"].get<std::string>())) {
    return identity_error("INVALID_EMAIL");
  }
  if (user_by_email(project, (*body)["email"].get<std::string>()) == nullptr) return identity_error("EMAIL_NOT_FOUND");
  return FakeReply::json(200, {{"kind", "identitytoolkit#GetOobConfirmationCodeResponse"}, {"email", (*body)["email"]}});
}

}  // namespace

FakeReply identity_toolkit(World& world, const FakeRequest& request) {
  if (request.method != "POST") return google_error(404, "Not Found", "NOT_FOUND");
  // The API key selects the project that each handler works on. It is checked before the path, so
  // a bad key on an unknown path gives 400, not 404.
  Project* project = world.project_by_key(request.param("key").value_or(""));
  if (project == nullptr) {
    return google_error(400, "API key not valid. Please pass a valid API key.", "INVALID_ARGUMENT");
  }
  if (request.path == "/v1/accounts:signInWithPassword") return password_sign_in(world, *project, request);
  if (request.path == "/v1/accounts:lookup") return lookup(world, *project, request);
  if (request.path == "/v1/accounts:signInWithCustomToken") return custom_token_sign_in(world, *project, request);
  if (request.path == "/v1/accounts:signInWithIdp") return idp_sign_in(world, *project, request);
  if (request.path == "/v1/accounts:sendOobCode") return send_oob_code(*project, request);
  return google_error(404, "Not Found", "NOT_FOUND");
}

FakeReply secure_token(World& world, const FakeRequest& request) {
  if (request.method != "POST" || request.path != "/v1/token") return google_error(404, "Not Found", "NOT_FOUND");
  Project* project = world.project_by_key(request.param("key").value_or(""));
  if (project == nullptr) {
    return google_error(400, "API key not valid. Please pass a valid API key.", "INVALID_ARGUMENT");
  }
  const auto body = json_object_body(request, {"grant_type", "refresh_token"});
  if (!body) return identity_error("INVALID_JSON_PAYLOAD");
  if (!body->contains("grant_type") || (*body)["grant_type"] != "refresh_token") {
    return identity_error("INVALID_GRANT_TYPE");
  }
  // A missing or non-text token becomes end(), so it is refused by the same test as an unknown one
  // and get is never called on another type.
  const auto found = body->contains("refresh_token") && (*body)["refresh_token"].is_string()
                         ? world.refresh_tokens.find((*body)["refresh_token"].get<std::string>())
                         : world.refresh_tokens.end();
  // The stored pair is project id, then uid. A token from another project is answered like an
  // unknown one.
  if (found == world.refresh_tokens.end() || found->second.first != project->id) {
    return identity_error("INVALID_REFRESH_TOKEN");
  }
  // The user is looked up again at each refresh, so an account removed or disabled since signing
  // in stops getting tokens.
  const auto user = project->users.find(found->second.second);
  if (user == project->users.end()) return identity_error("USER_NOT_FOUND");
  if (user->second.disabled) return identity_error("USER_DISABLED");
  // The refresh token is not rotated: the caller gets back the one it sent. The access and ID
  // tokens come from separate calls, and the field names use underscores, unlike the sign-in
  // replies.
  return FakeReply::json(200, {{"access_token", world.issue_id_token(*project, user->second, "password")},
                               {"expires_in", "3600"},
                               {"token_type", "Bearer"},
                               {"refresh_token", found->first},
                               {"id_token", world.issue_id_token(*project, user->second, "password")},
                               {"user_id", user->second.uid},
                               {"project_id", project->id}});
}

std::optional<nlohmann::json> json_object_body(const FakeRequest& request, std::initializer_list<std::string_view> allowed) {
  if (!request.content_type_is("application/json")) return std::nullopt;
  // The false turns off exceptions: malformed JSON yields a discarded value, which is not an
  // object, so it ends in nullopt like an array or a bare number.
  auto body = nlohmann::json::parse(request.body, nullptr, false);
  if (!body.is_object()) return std::nullopt;
  for (const auto& [key, value] : body.items()) {
    // One key outside the allowed list refuses the whole body, so a misspelt or unsupported field
    // shows up in a test. A missing key does not fail here.
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) return std::nullopt;
  }
  return body;
}

}  // namespace fakes
