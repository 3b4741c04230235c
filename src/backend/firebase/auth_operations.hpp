// Password sign-in, token refresh and sign-out of a company on Firebase.
// Sign-in admits a user only when the company's Firestore holds a profile
// with a role for him; every failure a user can cause becomes one plain
// sentence, shown to him unchanged. Nothing is stored: a failed sign-in
// drops whatever tokens it was given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solvaro/backend/backend_provider.hpp"

namespace solvaro::backend::firebase {

class FirebaseProvider;

// Writes its progress as "🔐 [Firebase Auth] " lines, naming the user only by
// the masked address. Fails with the sentence of the identity service's error
// code, "Network request failed: {}", "Failed to parse authentication
// response: {}", "Couldn't verify your account — check your connection and
// try again." or "This account isn't set up for Morvel Direct. Ask an
// administrator to add you, then sign in again."
BackendResult<AuthResult> authenticate(const FirebaseProvider& provider, std::string_view email,
                                       std::string_view password, std::string_view tenant_id);

// A fresh ID token for a refresh token; email, tenant and role stay empty.
// Fails with the client's error or "Token refresh failed". Writes nothing.
BackendResult<AuthResult> refresh_token(const FirebaseProvider& provider, const core::Secret& refresh_token);

// The sentence a refused sign-in shows for the identity service's error
// reply: a known code's own sentence, another text unchanged, and
// "Authentication failed" when the reply holds no "error"."message" text.
std::string sign_in_refusal(std::string_view error_body);

// `now` plus the lifetime text read as a signed decimal 64-bit number ("+"
// or "-" allowed); 3600 s when it does not read or the sum would overflow.
std::int64_t expires_at(std::int64_t now, std::string_view lifetime);

}  // namespace solvaro::backend::firebase
