/*
 * Pins how replies from the Cloudflare service and the OAuth endpoints are read from JSON, down to
 * the column in each error message. Each case passes a body through read(), which parses it as the
 * reply type and writes it back, so one string shows either the members with their defaults or the
 * reason for refusal. Records may arrive as objects or as arrays in member order.
 */
#include "solvaro/backend/cloudflare/api_replies.hpp"

#include <gtest/gtest.h>

#include <string>

#include "solvaro/auth/oauth_replies.hpp"

namespace solvaro {
namespace {

template <class T>
std::string read(std::string_view body) {
  // The "ok " prefix keeps a successful reading from being mistaken for an error message, as both
  // come back as plain text.
  auto reply = core::json::from_text<T>(body);
  return reply ? "ok " + core::json::to_text(*reply) : reply.error().message;
}

using backend::cloudflare::AuthApiResponse;
using backend::cloudflare::JobsApiResponse;

TEST(AuthApiResponse, OnlyOkIsRequiredAndTheArrayFormNeedsAllSeven) {
  EXPECT_EQ(
      read<AuthApiResponse>(R"({"ok":false,"error":"bad password","extra":[1]})"),
      R"(ok {"ok":false,"access_token":null,"refresh_token":null,"user_id":null,"email":null,"role":null,)"
      R"("error":"bad password"})");
  // A missing member is known only once the object ends, so column 13 is the closing brace.
  EXPECT_EQ(read<AuthApiResponse>(R"({"error":"x"})"), "missing field `ok` at line 1 column 13");
  // The repeat is caught at the key, before its value is read: column 32 is the closing quote of
  // the second "role".
  EXPECT_EQ(read<AuthApiResponse>(R"({"ok":true,"role":"admin","role":"staff"})"),
            "duplicate field `role` at line 1 column 32");
  EXPECT_EQ(read<AuthApiResponse>(R"([true,"a","r","u","e","admin"])"),
            "invalid length 6, expected struct AuthApiResponse with 7 elements at line 1 column 30");
}

TEST(JobsApiResponse, RowsDefaultTheirTextsAndOneBadRowFailsTheListing) {
  EXPECT_EQ(read<JobsApiResponse>(R"({"ok":true})"), R"(ok {"ok":true,"jobs":[],"error":null})");
  // The array form works at both levels: the first row is an array with only its id, the second an
  // object, and both get the same defaults.
  EXPECT_EQ(
      read<JobsApiResponse>(R"([true,[["j1"],{"id":"j2","status":"draft"}]])"),
      R"(ok {"ok":true,"jobs":[{"id":"j1","address":"","postcode":"","customer_name":"",)"
      R"("installation_type":"","status":"","scheduled_date":null,"assigned_subcontractor_id":null,)"
      R"("created_at":null,"updated_at":null},{"id":"j2","address":"","postcode":"","customer_name":"",)"
      R"("installation_type":"","status":"draft","scheduled_date":null,"assigned_subcontractor_id":null,)"
      R"("created_at":null,"updated_at":null}],"error":null})");
  // The empty-text default covers an absent address only. An explicit null is a type error, and it
  // discards the good row j1 as well.
  EXPECT_EQ(read<JobsApiResponse>(R"({"ok":true,"jobs":[{"id":"j1"},{"id":"j2","address":null}]})"),
            "invalid type: null, expected a string at line 1 column 56");
  EXPECT_EQ(read<JobsApiResponse>(R"({"ok":true,"jobs":null})"),
            "invalid type: null, expected a sequence at line 1 column 22");
  EXPECT_EQ(read<JobsApiResponse>(R"({"ok":true,"jobs":[{"id":5}]})"),
            "invalid type: integer `5`, expected a string at line 1 column 26");
}

TEST(PhotoIntakeResponse, TheArrayFormMayLeaveOffOnlyTheError) {
  using backend::cloudflare::PhotoIntakeResponse;
  // Five of the six elements are enough because the last one, error, defaults to null;
  // storage_backend must be present even when it is null.
  EXPECT_EQ(read<PhotoIntakeResponse>(R"([true,"p1","a.jpg","f",null])"),
            R"(ok {"ok":true,"photo_id":"p1","storage_path":"a.jpg","filename":"f","storage_backend":null,"error":null})");
  EXPECT_EQ(read<PhotoIntakeResponse>(R"([true,"p1","a.jpg",null])"),
            "invalid length 4, expected struct PhotoIntakeResponse with 6 elements at line 1 column 24");
  // A null value still counts as the first occurrence of the key, so the second one is a
  // duplicate.
  EXPECT_EQ(read<PhotoIntakeResponse>(R"({"ok":false,"error":null,"error":"x"})"),
            "duplicate field `error` at line 1 column 32");
}

TEST(OAuthReplies, TokenAndIdentityReplies) {
  using auth::FirebaseOAuthResponse;
  using auth::GoogleTokenResponse;
  EXPECT_EQ(read<GoogleTokenResponse>(
                R"({"access_token":"a","expires_in":3599,"token_type":"Bearer","scope":"s","id_token":"i"})"
                "\n"),
            R"(ok {"access_token":"a","expires_in":3599,"token_type":"Bearer","scope":"s","id_token":"i",)"
            R"("refresh_token":null})");
  // Digits inside quotes are not converted to a number here, whereas the Firebase reply carries
  // its expiresIn as text.
  EXPECT_EQ(read<GoogleTokenResponse>(R"({"access_token":"a","expires_in":"3599"})"),
            "invalid type: string \"3599\", expected u64 at line 1 column 39");
  EXPECT_EQ(read<GoogleTokenResponse>(R"({"access_token":"a","expires_in":1,"token_type":"B","scope":"s"})"),
            "missing field `id_token` at line 1 column 64");
  // Keys match by exact case: "IdToken" is passed over as an unknown member, which leaves idToken
  // missing.
  EXPECT_EQ(
      read<FirebaseOAuthResponse>(
          R"({"IdToken":"i","refreshToken":"r","expiresIn":"3600","localId":"l","email":"e","providerId":"p"})"),
      "missing field `idToken` at line 1 column 96");
  EXPECT_EQ(read<FirebaseOAuthResponse>(R"(["i","r","3600","l","e","google.com"])"),
            "invalid length 6, expected struct FirebaseOAuthResponse with 8 elements at line 1 column 37");
  // All eight elements are read, then the parser goes on to the end of the text and stops at the
  // brace in column 40.
  EXPECT_EQ(read<FirebaseOAuthResponse>(R"(["i","r","3600","l","e","p",null,null] {})"),
            "trailing characters at line 1 column 40");
}

}  // namespace
}  // namespace solvaro
