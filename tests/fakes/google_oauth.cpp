// Google OAuth 2.0: the consent page (which signs the scripted Google user in
// at once and redirects), the code exchange with PKCE, and the
// service-account JWT grant and the gcloud user's refresh-token grant that
// Cloud Storage's JSON API accepts.
#include <algorithm>
#include <string_view>
#include <vector>

#include "services.hpp"

namespace fakes {

namespace {

FakeReply oauth_error(int status, std::string_view error, std::string_view description) {
  return FakeReply::json(status, {{"error", error}, {"error_description", description}});
}

// A browser shows this reply, so it is HTML, unlike the JSON of oauth_error. authorize uses it for
// each of its failures and never redirects with an error.
FakeReply consent_error(std::string_view what) {
  return FakeReply::text(400, "<html><body><h1>Error 400: invalid_request</h1><p>" + std::string(what) + "</p></body></html>",
                         "text/html; charset=utf-8");
}

bool loopback_redirect(std::string_view uri) {
  for (std::string_view start : {"http://localhost:", "http://127.0.0.1:"}) {
    if (!uri.starts_with(start)) continue;
    std::string_view rest = uri.substr(start.size());
    std::size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])) != 0) ++digits;
    // The prefixes end in a colon, so an explicit port is required, and only a slash or the end
    // may follow it: "8080/cb" passes, "8080x/cb" and "/cb" do not.
    return digits > 0 && (digits == rest.size() || rest[digits] == '/');
  }
  return false;
}

std::string form_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps bytes above 127 valid for isalnum and for the kHex index. Example: '/'
  // is 0x2F, its halves 2 and 15 give "%2F", so a code starting "4/" travels as "4%2F".
  for (unsigned char c : text) {
    if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

FakeReply authorize(World& world, const FakeRequest& request) {
  const auto client = world.oauth_clients.find(request.param("client_id").value_or(""));
  if (client == world.oauth_clients.end()) return consent_error("The OAuth client was not found.");
  const auto redirect = request.param("redirect_uri");
  if (!redirect || !loopback_redirect(*redirect)) return consent_error("redirect_uri must be a loopback address.");
  if (request.param("response_type") != "code") return consent_error("response_type must be code.");
  if (request.param("code_challenge_method") != "S256") return consent_error("code_challenge_method must be S256.");
  const auto challenge = request.param("code_challenge");
  // A SHA-256 digest has 32 bytes, or 256 bits; at 6 bits a character, unpadded base64url needs 43
  // characters.
  if (!challenge || challenge->size() != 43 || !base64url_decode(*challenge)) return consent_error("Invalid code_challenge.");
  if (!world.google_user) return consent_error("Nobody is signed in to Google.");
  const std::string code = "4/" + random_token(24);
  // Ties the code to what exchange_code will check, namely client, redirect_uri and challenge, and
  // to the user the ID token will be issued for.
  world.codes[code] =
      AuthorizationCode{client->first, *redirect, *challenge, request.param("state").value_or(""), *world.google_user};
  std::string location = *redirect + "?";
  // state goes back only if it was sent, and encoded, so an '&' inside it cannot start another
  // parameter.
  if (const auto state = request.param("state")) location += "state=" + form_encode(*state) + "&";
  location += "code=" + form_encode(code) + "&scope=" + form_encode(request.param("scope").value_or(""));
  return FakeReply{.status = 302, .headers = {{"Location", location}}, .body = "", .content_type = "text/html"};
}

// The names of a form body, in the order sent.
std::vector<std::string_view> form_names(std::string_view body) {
  std::vector<std::string_view> names;
  while (!body.empty()) {
    const std::string_view pair = body.substr(0, body.find('&'));
    names.push_back(pair.substr(0, pair.find('=')));
    // The extra 1 skips the '&', which the last pair lacks, hence the min: "a=1&b=2" first loses 4
    // characters, then min(3, 4) = 3, and the loop ends. The names are views into body, which must
    // outlive them.
    body.remove_prefix(std::min(body.size(), pair.size() + 1));
  }
  return names;
}

// Counterpart of a client that writes its form in a fixed order, the secret last.
bool form_in_order(const FakeRequest& form) {
  // The whole list is compared, so a missing, extra, repeated or misplaced name fails.
  // client_secret is expected only when sent, which lets a client without one through.
  std::vector<std::string_view> expected{"client_id", "code", "code_verifier", "grant_type", "redirect_uri"};
  if (form.param("client_secret")) expected.emplace_back("client_secret");
  return form_names(form.query) == expected;
}

FakeReply exchange_code(World& world, const FakeRequest& form) {
  if (!form_in_order(form)) return oauth_error(400, "invalid_request", "Unexpected form parameters.");
  const auto client = world.oauth_clients.find(form.param("client_id").value_or(""));
  if (client == world.oauth_clients.end()) return oauth_error(401, "invalid_client", "The OAuth client was not found.");
  // A client registered without a secret skips this test. For the others an absent parameter
  // differs from the stored secret and is refused too.
  if (client->second.secret && form.param("client_secret") != client->second.secret) {
    return oauth_error(401, "invalid_client", "Unauthorized");
  }
  const auto code = world.codes.find(form.param("code").value_or(""));
  // An unknown code, a used one and one issued to another client all get the same reply.
  if (code == world.codes.end() || code->second.used || code->second.client_id != client->first) {
    return oauth_error(400, "invalid_grant", "Bad Request");
  }
  if (form.param("redirect_uri") != code->second.redirect_uri) {
    return oauth_error(400, "redirect_uri_mismatch", "Bad Request");
  }
  const auto verifier = form.param("code_verifier");
  // The PKCE step: hashing the verifier must give the challenge stored by authorize, which shows
  // that the caller started this sign-in.
  if (!verifier || base64url(sha256(*verifier)) != code->second.challenge) {
    return oauth_error(400, "invalid_grant", "Invalid code verifier.");
  }
  // Set only after all checks, so a wrong redirect_uri or verifier leaves the code usable, while a
  // second exchange after a successful one fails at the lookup.
  code->second.used = true;
  return FakeReply::json(200, {{"access_token", "ya29." + random_token(24)},
                               {"expires_in", 3599},
                               {"token_type", "Bearer"},
                               {"scope", "openid https://www.googleapis.com/auth/userinfo.email https://www.googleapis.com/auth/userinfo.profile"},
                               {"id_token", world.issue_google_id_token(client->second, code->second.user)}});
}

// Whether a space-separated scope list lets the JSON API of Cloud Storage in.
bool grants_storage(std::string_view scopes) {
  while (!scopes.empty()) {
    const std::string_view scope = scopes.substr(0, scopes.find(' '));
    // The first test is on a prefix, so any devstorage scope will do, whatever access it names;
    // cloud-platform must match in full.
    if (scope.starts_with("https://www.googleapis.com/auth/devstorage.") ||
        scope == "https://www.googleapis.com/auth/cloud-platform") {
      return true;
    }
    scopes.remove_prefix(std::min(scopes.size(), scope.size() + 1));
  }
  return false;
}

// A gcloud user's refresh token, from `gcloud auth application-default login`.
FakeReply refresh_grant(World& world, const FakeRequest& form) {
  const auto client = world.oauth_clients.find(form.param("client_id").value_or(""));
  if (client == world.oauth_clients.end() || (client->second.secret && form.param("client_secret") != client->second.secret)) {
    return oauth_error(401, "invalid_client", "Unauthorized");
  }
  const auto user = world.user_refresh_tokens.find(form.param("refresh_token").value_or(""));
  // user_refresh_tokens maps a token to the client it belongs to, so another registered client
  // cannot redeem it.
  if (user == world.user_refresh_tokens.end() || user->second != client->first) {
    return oauth_error(400, "invalid_grant", "Bad Request");
  }
  const std::string token = "ya29.user." + random_token(24);
  // The expiry is kept in the world's own seconds and agrees with expires_in: issued at 1000, the
  // token is stored with 4599.
  world.storage_tokens[token] = world.now_seconds() + 3599;
  return FakeReply::json(200, {{"access_token", token}, {"expires_in", 3599}, {"token_type", "Bearer"}});
}

// Tries the key of each registered service account until one verifies the signature. That account
// then decides the outcome: a bad claim or scope ends the search at once, and only a token no key
// verifies reaches the signature error.
FakeReply jwt_grant(World& world, const FakeRequest& form) {
  const auto assertion = form.param("assertion").value_or("");
  for (const auto& [email, pem] : world.service_accounts) {
    const PKey key = read_public_key_pem(pem);
    const auto claims = verify_jwt(key.get(), assertion);
    if (!claims) continue;
    const auto exp = (*claims)["exp"];
    const auto iat = (*claims)["iat"];
    const std::int64_t now = world.now_seconds();
    // The issuer must be the account whose key matched. The type tests precede the reads of exp
    // and iat. A lifetime of exactly 3600 seconds passes: iat 1000 with exp 4600 is accepted, 4601
    // is not.
    if (claims->value("iss", "") != email || claims->value("aud", "") != "https://oauth2.googleapis.com/token" ||
        !exp.is_number_integer() || !iat.is_number_integer() || exp.get<std::int64_t>() <= now ||
        exp.get<std::int64_t>() - iat.get<std::int64_t>() > 3600 || !(*claims)["scope"].is_string()) {
      return oauth_error(400, "invalid_grant", "Invalid JWT: Token must be a short-lived token and in a reasonable timeframe.");
    }
    if (!grants_storage((*claims)["scope"].get<std::string>())) return oauth_error(400, "invalid_scope", "Invalid OAuth scope.");
    const std::string token = "ya29.sa." + random_token(24);
    world.storage_tokens[token] = now + 3599;
    return FakeReply::json(200, {{"access_token", token}, {"expires_in", 3599}, {"token_type", "Bearer"}});
  }
  return oauth_error(400, "invalid_grant", "Invalid JWT Signature.");
}

}  // namespace

// Only the consent page is chosen by host; a request for any other host is taken as one to the
// token endpoint and told apart by method and path.
FakeReply google_oauth(World& world, const FakeRequest& request) {
  if (request.host == "accounts.google.com") {
    if (request.method == "GET" && request.path == "/o/oauth2/v2/auth") return authorize(world, request);
    return FakeReply::text(404, "Not Found", "text/html");
  }
  if (request.method != "POST" || request.path != "/token") return FakeReply::text(404, "Not Found", "text/html");
  if (!request.content_type_is("application/x-www-form-urlencoded")) {
    return oauth_error(400, "invalid_request", "Invalid content type.");
  }
  FakeRequest form;
  // A form body has the syntax of a query string, so it is placed in query for param() to read.
  // The grant handlers see this request alone, without the original URL or headers.
  form.query = request.body;
  const std::string grant = form.param("grant_type").value_or("");
  if (grant == "authorization_code") return exchange_code(world, form);
  if (grant == "urn:ietf:params:oauth:grant-type:jwt-bearer") return jwt_grant(world, form);
  if (grant == "refresh_token") return refresh_grant(world, form);
  return oauth_error(400, "unsupported_grant_type", "Invalid grant_type: " + grant);
}

}  // namespace fakes
