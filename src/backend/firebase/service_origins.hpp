// Where the Firebase services live. Tests reach their fakes under these same
// names through the HTTP client's test transport, so nothing else names a host.
#pragma once

#include <string_view>

namespace solvaro::backend::firebase {

// Password sign-in ("/accounts:signInWithPassword").
inline constexpr std::string_view kIdentityToolkitBase = "https://identitytoolkit.googleapis.com/v1";
// Token refresh ("/token").
inline constexpr std::string_view kSecureTokenBase = "https://securetoken.googleapis.com/v1";
// The Firestore REST API; documents live under "/v1/projects/{project}/...".
inline constexpr std::string_view kFirestoreHost = "https://firestore.googleapis.com";

}  // namespace solvaro::backend::firebase
