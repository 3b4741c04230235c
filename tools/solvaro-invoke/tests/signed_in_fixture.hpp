// Companies on Cloudflare written to the folder's registry, each with a
// session file, and the calls and SQL the signed-in command tests share.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "invoke_fixture.hpp"

namespace solvaro::testing {

class SignedInInvoke : public SolvaroInvoke {
 protected:
  // Writes the companies and their sessions, then starts the program once
  // so the database exists.
  void sign_up(const std::vector<std::string>& tenants) {
    fs::create_directories(data());
    std::string entries;
    for (const auto& id : tenants) {
      if (!entries.empty()) entries += ',';
      entries += fmt::format(
          R"({{"id":"{0}","name":"{0}","backend_provider":"cloudflare",)"
          R"("backend_config":{{"api_base_url":"https://api.{0}.example","source_site":"{0}"}},)"
          R"("branding":{{"primary_color":"#000000","secondary_color":"#000000","accent_color":"#000000"}},)"
          R"("active":true}})",
          id);
      std::ofstream(root_ / (id + ".session")) << fmt::format(
          R"({{"tenant_id":"{}","tenant_slug":"s","user_id":"u1","user_email":"a@b.test",)"
          R"("user_role":"engineer","branding":{{"company_name":"S","primary_color":"#000000",)"
          R"("secondary_color":"#000000","accent_color":"#000000"}},"licensed_types":[],)"
          R"("access_token":"t","token_expires_at":0}})",
          id);
    }
    std::ofstream(data() / "tenant_registry.json") << R"({"version":"1.3","tenants":[)" << entries << "]}";
    ASSERT_EQ(run({"ping_test", "{}"}).status, 0);
  }

  std::vector<std::string> session(const std::string& tenant) const {
    if (tenant.empty()) return {};
    return {"--session", (root_ / (tenant + ".session")).string()};
  }

  // One call as `tenant` ("" for nobody), with `options` before the command:
  // "ok " and the answer's text, or "err " and the rejection's.
  std::string call(const std::string& tenant, const std::string& command, const std::string& args,
                   const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = session(tenant);
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(command);
    argv.push_back(args);
    Ran ran = run(argv);
    EXPECT_TRUE(ran.status == 0 || ran.status == 1) << ran.err;
    if (!ran.out.empty()) ran.out.pop_back();  // the line break
    return (ran.status == 0 ? "ok " : "err ") + ran.out;
  }

  // Request lines {"cmd":…,"args":…} in one program as `tenant`; one answer line each.
  std::vector<std::string> batch(const std::string& tenant, const std::vector<std::string>& lines) {
    std::string input;
    for (const auto& line : lines) input += line + "\n";
    Ran ran = run(session(tenant), input);
    EXPECT_EQ(ran.status, 0) << ran.err;
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t end; (end = ran.out.find('\n', from)) != std::string::npos; from = end + 1) {
      out.push_back(ran.out.substr(from, end - from));
    }
    return out;
  }
};

}  // namespace solvaro::testing
