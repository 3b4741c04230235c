// One request handler per cloud service. Each is a counterpart of its real
// service, not a mirror: it refuses what the real service refuses, in that
// service's own error shape, and keeps only what tests need.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "fake_http.hpp"
#include "world.hpp"

namespace fakes {

FakeReply identity_toolkit(World& world, const FakeRequest& request);  // identitytoolkit.googleapis.com
FakeReply secure_token(World& world, const FakeRequest& request);      // securetoken.googleapis.com
FakeReply firestore(World& world, const FakeRequest& request);         // firestore.googleapis.com
FakeReply firebase_storage(World& world, const FakeRequest& request);  // firebasestorage.googleapis.com
FakeReply cloud_storage(World& world, const FakeRequest& request);     // storage.googleapis.com
FakeReply google_oauth(World& world, const FakeRequest& request);      // accounts.google.com, oauth2.googleapis.com
FakeReply admin_api(World& world, const FakeRequest& request);         // the administration API hosts
FakeReply update_server(World& world, const FakeRequest& request);  // releases.solvaro.test
FakeReply cloudflare_api(CloudflareTenant& tenant, World& world, const FakeRequest& request);

// A JSON object body sent as application/json whose members are all among
// `allowed`; none when it is not.
std::optional<nlohmann::json> json_object_body(const FakeRequest& request, std::initializer_list<std::string_view> allowed);

// The signed upload address the administration API hands out, and its check.
std::string sign_upload_url(const World& world, std::string_view host_path, std::string_view content_type);
bool upload_url_valid(const World& world, const FakeRequest& request);

}  // namespace fakes
