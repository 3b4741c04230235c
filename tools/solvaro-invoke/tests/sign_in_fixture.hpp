// The sign-in commands through the real program against the loopback fakes:
// a Firebase company "acme" (project "acme-prod", user u1 with a profile), a
// Cloudflare company "cloudco" and an inactive "sleepy", written to the
// folder's registry; requests go to the fakes through the test transport.
#pragma once

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "invoke_fixture.hpp"
#include "solvaro/directory/tenant_records_json.hpp"
#include "solvaro/directory/tenant_registry_store.hpp"

namespace solvaro::testing {

inline constexpr std::string_view kAcmeKey = "key 1&x#y";
inline constexpr std::string_view kCloudHost = "api.acme.test";

class SignInInvoke : public CloudInvoke {
 protected:

  void SetUp() override {
    cloud().with_world([](fakes::World& w) {
      w.projects.clear();
      w.refresh_tokens.clear();
      w.cloudflare.clear();
      fakes::CloudflareTenant tenant{.host = std::string(kCloudHost), .secret = "intake-secret"};
      tenant.users["bob@cloud.test"] = fakes::CloudflareUser{"cf-u1", "pw-bob", "engineer"};
      w.cloudflare[tenant.host] = tenant;
    });
    cloud().add_project("acme-prod", std::string(kAcmeKey));
    cloud().add_user("acme-prod", {.uid = "u1", .email = "ann@acme.test", .password = "pw-ann"});
    set_role("u1", "engineer");
    cloud().clear_requests();
    companies = {
        {.id = "acme",
         .name = "Acme Heating",
         .backend_provider = BackendType::Firebase,
         .backend_config = FirebaseConfig{.api_key = std::string(kAcmeKey), .project_id = "acme-prod"}},
        {.id = "cloudco",
         .name = "Cloud Co",
         .backend_provider = BackendType::Cloudflare,
         .backend_config = CloudflareConfig{.api_base_url = "https://" + std::string(kCloudHost),
                                            .source_site = "cloudco",
                                            .intake_hmac_secret = "intake-secret"}},
        {.id = "sleepy",
         .name = "Sleepy Ltd",
         .backend_provider = BackendType::Firebase,
         .backend_config = FirebaseConfig{.api_key = std::string(kAcmeKey), .project_id = "acme-prod"},
         .active = false},
    };
  }

  // The profile document of `uid`; a null role leaves the document without one.
  static void set_role(const std::string& uid, const nlohmann::json& role) {
    nlohmann::json fields = nlohmann::json::object();
    if (!role.is_null()) fields["role"] = role.is_string() ? nlohmann::json{{"stringValue", role}} : role;
    cloud().with_world([&](fakes::World& w) {
      w.projects.at("acme-prod").documents["users/" + uid] = {fields, w.now_rfc3339(), w.now_rfc3339()};
    });
  }

  struct Session {
    std::vector<std::string> answers;  // one {"ok":…} or {"err":…} line per request
    std::vector<std::string> lines;    // everything the program wrote, one line each
    // The program's lines that contain `tag`.
    [[nodiscard]] std::vector<std::string> tagged(std::string_view tag) const {
      std::vector<std::string> kept;
      for (const auto& line : lines) {
        if (line.find(tag) != std::string::npos) kept.push_back(line);
      }
      return kept;
    }
  };

  // Writes the registry, then runs `requests` ({"cmd":…,"args":…} lines) in one process.
  Session run_lines(const std::vector<std::string>& requests) {
    std::filesystem::create_directories(data());
    EXPECT_TRUE(save_tenant_registry({.version = "1.3", .tenants = companies}, data() / "tenant_registry.json"));
    std::string input;
    for (const auto& request : requests) input += request + "\n";
    Ran ran = run({}, input);
    Session session;
    std::istringstream out(ran.out);
    for (std::string line; std::getline(out, line);) session.answers.push_back(line);
    std::istringstream err(ran.err);
    for (std::string line; std::getline(err, line);) session.lines.push_back(line);
    EXPECT_EQ(session.answers.size(), requests.size()) << ran.err;
    return session;
  }


  // A session file ROOT/TENANT.session for user u1 of `tenant` holding `token`.
  void write_session(const std::string& tenant, const std::string& token) {
    std::ofstream(root_ / (tenant + ".session")) << nlohmann::json{
        {"tenant_id", tenant},
        {"tenant_slug", tenant},
        {"user_id", "u1"},
        {"user_email", "ann@acme.test"},
        {"user_role", "engineer"},
        {"branding",
         {{"company_name", "A"}, {"primary_color", "#000000"}, {"secondary_color", "#000000"},
          {"accent_color", "#000000"}}},
        {"licensed_types", nlohmann::json::array()},
        {"access_token", token},
        {"token_expires_at", 4102444800}}
                                                            .dump();
  }

  std::vector<TenantEntry> companies;
};

// One request line of the line mode.
inline std::string request(std::string_view command, const nlohmann::json& args) {
  return nlohmann::json{{"cmd", command}, {"args", args}}.dump();
}

// A reply line's "ok" value.
inline nlohmann::json ok_of(const std::string& line) {
  auto reply = nlohmann::json::parse(line, nullptr, false);
  EXPECT_TRUE(reply.is_object() && reply.contains("ok")) << line;
  return reply.is_object() && reply.contains("ok") ? reply["ok"] : nlohmann::json();
}

// A reply line's rejection text, or "answered" when it resolved.
inline std::string err_of(const std::string& line) {
  auto reply = nlohmann::json::parse(line, nullptr, false);
  if (reply.is_object() && reply.contains("err") && reply["err"].is_string()) return reply["err"];
  return "answered: " + line;
}

}  // namespace solvaro::testing
