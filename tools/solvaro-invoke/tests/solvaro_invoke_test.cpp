/*
 * Pins down how the program behaves as a process: its exit status, the text on standard output and
 * what goes to standard error. Tests place files under the fixture's folders first, then call run
 * and compare the three parts of the Ran it returns. A single command exits 0 with a JSON answer
 * or 1 with a plain rejection text, while a refused session ends with 2 and a failed start-up with
 * 101. With no command, requests are read from standard input and each outcome is told in its
 * reply line, so rejections there still exit 0.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/base/time.hpp"
#include "invoke_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using solvaro::testing::Ran;
using solvaro::testing::SolvaroInvoke;
using ::testing::HasSubstr;

TEST_F(SolvaroInvoke, OneCallPrintsTheAnswerAndExitsByItsOutcome) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  // Exact texts matter here, as the rows fix which complaint wins. With a numeric email and a
  // false companyId only the email is reported, and test_http_request answers "disabled" even for
  // arguments that are not JSON. The count 4294967296 is 2^32, one more than a u32 can hold,
  // whereas 3 gets past the argument check and fails on the tray.
  for (const auto& [args, status, out] : std::vector<Case>{
           {{"ping", "{}"}, 1, "Command ping not found\n"},
           {{"ping_test", R"({"ignored":[1,2]})"}, 0, "\"pong\"\n"},
           {{"is_camera_available", "{}"}, 0, "false\n"},
           {{"get_offline_identity", "{}"}, 0, "null\n"},
           {{"test_minimal_login", R"({"password":"p"})"},
            1,
            "invalid args `email` for command `test_minimal_login`: command test_minimal_login missing "
            "required key "
            "email\n"},
           {{"test_minimal_login", R"({"email":"a@b.test","password":5})"},
            1,
            "invalid args `password` for command `test_minimal_login`: invalid type: integer `5`, expected a "
            "string\n"},
           {{"test_full_login", R"({"email":7,"companyId":false})"},
            1,
            "invalid args `email` for command `test_full_login`: invalid type: integer `7`, expected a "
            "string\n"},
           {{"test_minimal_login", R"({"email":"a@b.test","password":"p"})"},
            1,
            "disabled in release build\n"},
           {{"test_http_request", "not even json"}, 1, "disabled in release build\n"},
           {{"tray_show_new_leads", R"({"count":3})"}, 1, "The tray isn't set up\n"},
           {{"tray_show_new_leads", R"({"count":4294967296})"},
            1,
            "invalid args `count` for command `tray_show_new_leads`: invalid value: integer `4294967296`, "
            "expected "
            "u32\n"},
       }) {
    Ran result = run(args);
    // The command, its arguments and the program's own lines are attached because every row fails
    // at this same place.
    EXPECT_EQ(result.status, status) << args[0] << " " << args[1] << "\n" << result.err;
    EXPECT_EQ(result.out, out) << args[0] << " " << args[1];
  }
}

// Log lines must go to standard error, or a caller reading the answer from standard output would
// get them mixed in. A plain ping is also enough to leave the database and the registry in the
// data folder.
TEST_F(SolvaroInvoke, TheProgramsOwnLinesStayOffTheAnswerChannel) {
  Ran result = run({"ping_test", "{}"});
  EXPECT_EQ(result.out, "\"pong\"\n");
  EXPECT_THAT(result.err, HasSubstr("🏓 [PING] Command received - "));
  EXPECT_TRUE(fs::exists(data() / "solvaro.db"));
  EXPECT_TRUE(fs::exists(data() / "tenant_registry.json"));
}

TEST_F(SolvaroInvoke, ARememberedIdentityIsLoadedFromTheFolderWhileFresh) {
  fs::create_directories(data());
  const auto now = core::Timestamp::from_system(std::chrono::system_clock::now());
  // Builds both the file's content and the expected answer, so the order of the fields counts: the
  // comparison is of text, not of parsed JSON.
  auto identity = [](std::string_view role, core::Timestamp at) {
    return fmt::format(R"({{"tenant_id":"acme","user_id":"u1","user_email":"ann@acme.test","user_role":"{}",)"
                       R"("signed_in_at":"{}"}})",
                       role, core::format_rfc3339(at));
  };
  const core::Timestamp an_hour_ago{now.seconds - 3600, 0};
  // Stored with the role "owner" but expected back as "admin", so the role is mapped on loading
  // while the sign-in time is returned unchanged.
  std::ofstream(data() / "offline_identity.json") << identity("owner", an_hour_ago);
  Ran fresh = run({"get_offline_identity", "{}"});
  EXPECT_EQ(fresh.status, 0) << fresh.err;
  EXPECT_EQ(fresh.out, identity("admin", an_hour_ago) + "\n");

  // Overwrites the first file with a sign-in 15 days old, 1296000 seconds. It is answered with
  // null and status is not a rejection text, so the age limit lies somewhere between an hour and
  // 15 days.
  std::ofstream(data() / "offline_identity.json") << identity("admin", {now.seconds - 15 * 86400, 0});
  EXPECT_EQ(run({"get_offline_identity", "{}"}).out, "null\n");
}

TEST_F(SolvaroInvoke, LinesFromStandardInputAreAnsweredInOrder) {
  // The email alone is 1048576 characters, so this line is over a mebibyte. It has no password,
  // and the complaint about that key shows the line was read whole rather than cut.
  const std::string huge =
      fmt::format(R"({{"cmd":"test_minimal_login","args":{{"email":"{}"}}}})", std::string(1 << 20, 'x'));
  Ran result = run({},
                   "{\"cmd\":\"ping_test\",\"args\":{}}\n"
                   "\n"
                   "{\"cmd\":\"ping\",\"args\":{}}\n" +
                       huge +
                       "\n"
                       "[1,\n"
                       "{\"cmd\":\"is_camera_available\"}\n");
  EXPECT_EQ(result.status, 0) << result.err;
  // Six lines go in and five replies come out, since the blank one gets none. The broken "[1," is
  // reported at column 3, its length, and does not stop the line after it, which is answered even
  // though it has no "args".
  EXPECT_EQ(result.out,
            "{\"ok\":\"pong\"}\n"
            "{\"err\":\"Command ping not found\"}\n"
            "{\"err\":\"invalid args `password` for command `test_minimal_login`: command test_minimal_login "
            "missing "
            "required key password\"}\n"
            "{\"err\":\"invalid request line: EOF while parsing a value at line 1 column 3\"}\n"
            "{\"ok\":false}\n");
}

TEST_F(SolvaroInvoke, AFolderThatCannotBeMadeEndsLikeAFailedStartUp) {
  // A regular file stands where a parent folder is needed, so creating the data folder below it
  // must fail.
  std::ofstream(root_ / "file") << "";
  Ran result = run({"ping_test", "{}"}, "", root_ / "file" / "data");
  EXPECT_EQ(result.status, 101);
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, HasSubstr("Failed to create app data directory: "));
}

TEST_F(SolvaroInvoke, ASessionFileSignsInItsCompanyOrStopsBeforeAnyCommand) {
  std::ofstream(root_ / "known.json") << R"({"tenant_id":"SOLVARO-APP","tenant_slug":"s","user_id":"u1",)"
                                         R"("user_email":"a@b.test","user_role":"admin","branding":{"company_name":"S",)"
                                         R"("primary_color":"#000000","secondary_color":"#000000","accent_color":"#000000"},)"
                                         R"("licensed_types":[],"access_token":"t","token_expires_at":0})";
  // Differs from the known session only in tenant_id, so the company alone decides the outcome.
  std::ofstream(root_ / "unknown.json") << R"({"tenant_id":"nobody","tenant_slug":"s","user_id":"u1",)"
                                           R"("user_email":"a@b.test","user_role":"admin","branding":{"company_name":"S",)"
                                           R"("primary_color":"#000000","secondary_color":"#000000","accent_color":"#000000"},)"
                                           R"("licensed_types":[],"access_token":"t","token_expires_at":0})";
  Ran known = run({"--session", (root_ / "known.json").string(), "ping_test", "{}"});
  EXPECT_EQ(known.status, 0) << known.out << known.err;
  Ran unknown = run({"--session", (root_ / "unknown.json").string(), "ping_test", "{}"});
  EXPECT_EQ(unknown.status, 2);
  // No "pong" appears: the session is checked before the command gets to run.
  EXPECT_EQ(unknown.out, "");
  EXPECT_THAT(unknown.err, HasSubstr("We don't recognise that company yet."));
}

}  // namespace
