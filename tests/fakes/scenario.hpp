// A whole set-up of the fakes as one JSON document, for the solvaro-fakes
// program and for tests that prefer data to code:
//   {"projects": [{"id", "api_key", "bucket"?, "users": [{"uid", "email", "password", "disabled"?}],
//                  "documents": {"tenants/acme": {fields...}}}],
//    "cloudflare": [{"host", "secret", "prefix"? ("/portal"), "users": [{"email", "user_id", "password", "role"}], "jobs": [...]}],
//    "directory": {"e-mail": [companies...]},
//    "oauth_clients": [{"id", "secret"?}], "google_user": {"sub", "email"},
//    "admin_hosts": ["host", ...], "gemini_reply": {...},
//    "gemini_replies": [{"status"?, "json"?: {...}, "body"?, "content_type"?}],
//    "objects": [{"bucket", "name", "content_type", "text"}],
//    "routes": [{"host", "method", "path", "status", "headers"?: {...}, "body"?, "content_type"?}],
//    "faults": [{"host", "path"?, "method"?, "kind": "reply"|"delay"|"drop"|"cut"|"raw"|"drop_after_store"|"hold_after_store"|"endless",
//                "status"?, "headers"?, "body"?, "delay_ms"?, "cut_after"?, "raw"?}]}
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "fake_cloud.hpp"

namespace fakes {

// Throws std::runtime_error naming the member that is wrong.
void apply_scenario(FakeCloud& cloud, const nlohmann::json& scenario);

// The request log's line form: {"host", "method", "path", "query", "headers", "body", "arrival_ms"}.
nlohmann::json logged_request_json(const LoggedRequest& request);

}  // namespace fakes
