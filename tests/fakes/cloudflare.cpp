// A company's own web service (the Cloudflare kind of back end): signed
// sign-in posts, the signed photo intake and the job listing, all below the
// path of the company's base address.
#include <openssl/crypto.h>

#include "services.hpp"

namespace fakes {

namespace {

// Carries the same "ok" member as the successes, so a caller can judge any of these replies by
// that member.
FakeReply refusal(int status, std::string_view message) {
  return FakeReply::json(status, {{"ok", false}, {"error", message}});
}

// The signature recomputed over the raw bytes, compared in constant time.
bool signed_by(const CloudflareTenant& tenant, const FakeRequest& request) {
  // The lengths are compared first because CRYPTO_memcmp reads expected.size() bytes from both
  // sides and would run past the end of a shorter header. The expected text is lower-case hex, so
  // the same digest in capitals does not match.
  const auto signature = request.header("X-Intake-Signature");
  const std::string expected = hmac_sha256_hex(tenant.secret, request.body);
  return signature && signature->size() == expected.size() &&
         CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) == 0;
}

// Compares text, not numbers: a body of 12 bytes needs exactly "12", and "012" or a missing header
// fails.
bool length_declared(const FakeRequest& request) {
  const auto length = request.header("Content-Length");
  return length && *length == std::to_string(request.body.size());
}

nlohmann::json issue(CloudflareTenant& tenant, const std::string& email, const CloudflareUser& user) {
  const std::string access = random_token(24);
  const std::string refresh = random_token(24);
  tenant.access_tokens[access] = user.user_id;
  tenant.refresh_tokens[refresh] = email;
  return {{"ok", true}, {"access_token", access}, {"refresh_token", refresh},
          {"user_id", user.user_id}, {"email", email}, {"role", user.role}};
}

// Runs after cloudflare_api has checked the method, type, length and signature, so what is left is
// the bearer token and the body. A body with a fourth member is refused by the size check.
FakeReply photo_intake(CloudflareTenant& tenant, const FakeRequest& request) {
  const auto token = request.bearer();
  if (!token || !tenant.access_tokens.contains(*token)) return refusal(401, "Unauthorized");
  const auto body = json_object_body(request, {"image_base64", "manifest", "source_site"});
  if (!body || body->size() != 3 || !(*body)["image_base64"].is_string() || !(*body)["source_site"].is_string()) {
    return refusal(400, "Expected image_base64, manifest and source_site");
  }
  auto image = base64_decode((*body)["image_base64"].get<std::string>());
  if (!image) return refusal(400, "image_base64 is not Base64");
  const std::string id = random_token(12);
  // Keeps the whole posted body next to the decoded image, so a test can look at both; nothing is
  // stored for a refused post.
  tenant.intakes.push_back(CloudflareIntake{*body, *std::move(image)});
  return FakeReply::json(200, {{"ok", true}, {"photo_id", id}, {"storage_path", "intake/" + id + ".jpg"},
                               {"filename", id + ".jpg"}, {"storage_backend", "r2"}});
}

}  // namespace

// The listing is answered first, as an unsigned GET. The sign-in posts and the photo intake then
// share one row of checks, and their order decides which status a request with several faults
// gets: a wrong method gives 405 even if the signature is wrong too.
FakeReply cloudflare_api(CloudflareTenant& tenant, World& world, const FakeRequest& request) {
  (void)world;
  // The added slash keeps a longer name from matching: with the prefix "/acme", "/acmeco/api" is a
  // 404, while "/acme/api/auth/login" becomes "/api/auth/login", since substr leaves the slash in
  // place.
  if (!request.path.starts_with(tenant.prefix + "/")) return refusal(404, "Not found");
  const std::string path = request.path.substr(tenant.prefix.size());
  if (path == "/api/solvaro/jobs") {
    if (request.method != "GET") return refusal(405, "Method not allowed");
    if (request.header("X-Intake-Signature")) return refusal(400, "The listing is not signed");
    const auto token = request.bearer();
    if (!token || !tenant.access_tokens.contains(*token)) return refusal(401, "Unauthorized");
    return FakeReply::json(200, {{"ok", true}, {"jobs", tenant.jobs}});
  }
  const bool auth = path == "/api/auth/login" || path == "/api/auth/refresh" || path == "/api/auth/logout";
  if (!auth && path != "/api/solvaro/photo-intake") return refusal(404, "Not found");
  if (request.method != "POST") return refusal(405, "Method not allowed");
  if (!request.content_type_is("application/json")) return refusal(415, "Expected application/json");
  if (!length_declared(request)) return refusal(411, "Content-Length must give the body's length");
  // Checked over the raw body before any JSON is read, so a badly signed post changes no tenant
  // state.
  if (!signed_by(tenant, request)) return refusal(401, "Invalid signature");
  if (auth && request.header("Authorization")) return refusal(400, "Sign-in posts carry no Authorization");

  if (path == "/api/auth/login") {
    const auto body = json_object_body(request, {"email", "password", "source_site"});
    if (!body || !(*body)["email"].is_string() || !(*body)["password"].is_string() || !(*body)["source_site"].is_string()) {
      return refusal(400, "Expected email, password and source_site");
    }
    const auto user = tenant.users.find((*body)["email"].get<std::string>());
    // An unknown email and a wrong password get the same answer. It has status 200, so the caller
    // must read "ok" and not the status.
    if (user == tenant.users.end() || user->second.password != (*body)["password"].get<std::string>()) {
      return FakeReply::json(200, {{"ok", false}, {"error", "Incorrect email or password."}});
    }
    return FakeReply::json(200, issue(tenant, user->first, user->second));
  }
  if (path == "/api/auth/refresh") {
    const auto body = json_object_body(request, {"refresh_token"});
    if (!body || !(*body)["refresh_token"].is_string()) return refusal(400, "Expected refresh_token");
    const auto found = tenant.refresh_tokens.find((*body)["refresh_token"].get<std::string>());
    if (found == tenant.refresh_tokens.end()) return FakeReply::json(200, {{"ok", false}, {"error", "Session expired."}});
    // Copied before the erase, which destroys the entry that found points to. A refresh token
    // works once: a second use gets "Session expired." The user must still exist, because at
    // throws for an unknown email.
    const std::string email = found->second;
    tenant.refresh_tokens.erase(found);
    return FakeReply::json(200, issue(tenant, email, tenant.users.at(email)));
  }
  if (path == "/api/auth/logout") {
    const auto body = json_object_body(request, {"access_token"});
    if (!body || !(*body)["access_token"].is_string()) return refusal(400, "Expected access_token");
    // Erasing an unknown token does nothing, so a repeated sign-out also gets "ok". The refresh
    // token is left as it is.
    tenant.access_tokens.erase((*body)["access_token"].get<std::string>());
    return FakeReply::json(200, {{"ok", true}});
  }
  return photo_intake(tenant, request);
}

}  // namespace fakes
