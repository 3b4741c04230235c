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
// Firebase Storage's REST API: uploads and downloads under "/v0/b/{bucket}/o".
inline constexpr std::string_view kFirebaseStorageRoot = "https://firebasestorage.googleapis.com";
// The Cloud Storage API host that signed upload addresses must name, path-style
// or behind the bucket's own label.
inline constexpr std::string_view kCloudStorageHost = "storage.googleapis.com";

}  // namespace solvaro::backend::firebase
