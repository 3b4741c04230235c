// The session, branding and company records as the page receives them,
// byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../written_cases.hpp"
#include "core/json/record.hpp"
#include "solvaro/auth/auth_session.hpp"
#include "solvaro/directory/directory_records.hpp"
#include "solvaro/directory/tenant_branding.hpp"

namespace solvaro {
namespace {

using jobs::InstallationType;

// The logo, favicon and custom CSS stay unset here, and kDefaultLookText expects null for each of
// them, so setting one means changing that text too.
const TenantBranding kDefaultLook{.company_name = "Solvaro",
                                  .primary_color = "#22c55e",
                                  .secondary_color = "#1f2937",
                                  .accent_color = "#f59e0b"};
// Kept as a bare JSON object because it is used twice: alone as the branding reply, and spliced
// into the session without a refresh token. A change to its key order or spacing breaks both rows.
constexpr const char* kDefaultLookText =
    R"({"company_name":"Solvaro","primary_color":"#22c55e","secondary_color":"#1f2937",)"
    R"("accent_color":"#f59e0b","logo_url":null,"favicon_url":null,"custom_css":null})";

TEST(SessionRecords, WriteEveryKeyInOrderWithNullForNone) {
  // Sets each optional member, so no null appears in the expected text. The quotes in the company
  // name must come out escaped, and the two licences as words in the order given here.
  auth::AuthSession full{.tenant_id = "acme",
                         .tenant_slug = "acme-energy",
                         .user_id = "u1",
                         .user_email = "ann@acme.test",
                         .user_role = auth::UserRole::subcontractor,
                         .branding = {.company_name = "Acme \"Energy\"",
                                      .primary_color = "#000000",
                                      .secondary_color = "#ffffff",
                                      .accent_color = "#123456",
                                      .logo_url = "https://acme.test/logo.png",
                                      .favicon_url = "https://acme.test/icon.ico",
                                      .custom_css = "body{}"},
                         .licensed_types = {InstallationType::solar, InstallationType::loft_insulation},
                         .access_token = core::Secret("at"),
                         .token_expires_at = 1765616400,
                         .refresh_token = core::Secret("rt")};
  // Leaves out the role, licences and refresh token, which gives three different results: the role
  // is written as customer, the licences as an empty list and the refresh token as null. The
  // expiry of -1 is written as it stands, not clamped to zero.
  auth::AuthSession bare{.tenant_id = "t",
                         .tenant_slug = "t",
                         .user_id = "u",
                         .user_email = "e",
                         .branding = kDefaultLook,
                         .access_token = core::Secret("at"),
                         .token_expires_at = -1};
  // Each row holds a label, the text the writer produced and the text expected. A company without
  // branding writes null for the whole member, while one with partial branding writes the object
  // and puts null in its own empty members.
  testing::expect_written({
      {"session with everything", core::json::to_text(full),
       R"({"tenant_id":"acme","tenant_slug":"acme-energy","user_id":"u1","user_email":"ann@acme.test",)"
       R"("user_role":"subcontractor","branding":{"company_name":"Acme \"Energy\"","primary_color":"#000000",)"
       R"("secondary_color":"#ffffff","accent_color":"#123456","logo_url":"https://acme.test/logo.png",)"
       R"("favicon_url":"https://acme.test/icon.ico","custom_css":"body{}"},)"
       R"("licensed_types":["solar","loft_insulation"],"access_token":"at","token_expires_at":1765616400,)"
       R"("refresh_token":"rt"})"},
      {"session without refresh token or licences", core::json::to_text(bare),
       std::string(R"({"tenant_id":"t","tenant_slug":"t","user_id":"u","user_email":"e",)"
                   R"("user_role":"customer","branding":)") +
           kDefaultLookText +
           R"(,"licensed_types":[],"access_token":"at","token_expires_at":-1,"refresh_token":null})"},
      {"branding reply", core::json::to_text(kDefaultLook), kDefaultLookText},
      {"company without branding",
       core::json::to_text(CompanyInfo{.id = "acme", .name = "Acme", .exists = true}),
       R"({"id":"acme","name":"Acme","exists":true,"branding":null})"},
      {"company whose branding has no logo",
       core::json::to_text(CompanyInfo{
           .id = "acme",
           .name = "Acme",
           .exists = true,
           .branding = CompanyBranding{.primary_color = "#111111", .secondary_color = std::nullopt}}),
       R"({"id":"acme","name":"Acme","exists":true,)"
       R"("branding":{"primary_color":"#111111","secondary_color":null,"logo_url":null}})"},
      {"a search answer", core::json::to_text(std::vector<CompanyInfo>{}), "[]"},
  });
}

}  // namespace
}  // namespace solvaro
