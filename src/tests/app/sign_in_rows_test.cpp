// The sign-in, company and session rows of the command table: each name is
// registered as a task and reads its arguments in the page's order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../app_state_folder.hpp"
#include "solvaro/app/commands.hpp"
#include "solvaro/app/dispatcher.hpp"
#include "solvaro/app/headless.hpp"

namespace solvaro::app {
namespace {

// What the test expects of one command, written out by hand and compared with the real table.
struct Row {
  std::string name;
  std::vector<std::string> args;  // in reading order
};

// Changing a command's arguments or their order means changing its row here. The check runs from
// these rows to the table, so a command absent from this list goes unnoticed. A row with no
// arguments has just its presence and its mode checked.
const std::vector<Row> kRows{
    {"login", {"email", "password", "companyId"}},
    {"logout", {}},
    {"get_current_tenant", {}},
    {"get_offline_identity", {}},
    {"get_tenant_branding", {}},
    {"get_backend_info", {}},
    {"get_firebase_config", {"companyId"}},
    {"lookup_company", {"companyId"}},
    {"search_companies", {"query"}},
    {"directory_lookup", {"email"}},
    {"list_companies", {}},
    {"start_google_oauth", {"companyId"}},
    {"complete_google_oauth", {"code", "receivedState", "companyId"}},
    {"complete_apple_signin", {"firebaseIdToken", "refreshToken", "companyId"}},
    {"complete_android_google_signin", {"firebaseIdToken", "refreshToken", "companyId"}},
    {"complete_code_signin", {"customToken", "companyId"}},
    {"send_password_reset_email", {"email", "companyId"}},
    {"get_subcontractor", {"subcontractorId"}},
    {"list_subcontractors", {"status"}},
    {"test_full_login", {"email", "password", "companyId"}},
    {"test_minimal_login", {"email", "password"}},
    {"test_firebase_auth", {}},
    {"test_http_request", {}},
    {"ping_test", {}},
};

// Gives the tests a loaded state, so that a command asking for services gets as far as its
// arguments.
class SignInRows : public testing::AppStateFolder {
 protected:
  HeadlessHandle handle_;
};

TEST_F(SignInRows, EachIsATaskReadingItsArgumentsInOrder) {
  const auto table = command_table();
  Dispatcher dispatcher(table, &*state_, handle_);
  for (const Row& row : kRows) {
    const auto found = std::ranges::find(table, row.name, &command::Command::name);
    // Stops the test when the name is absent, because the iterator is dereferenced next.
    ASSERT_NE(found, table.end()) << row.name;
    EXPECT_EQ(found->mode, command::Mode::task) << row.name;
    // Arguments before `bad` are good texts, from `bad` on numbers (which
    // every one of them refuses): the rejection names `bad`, so the body
    // never runs and the order shows.
    for (std::size_t bad = 0; bad < row.args.size(); ++bad) {
      // Builds the object by hand to control each value. For login with `bad` at 1 it is
      // {"email":"x","password":7,"companyId":7}, and the error must name password although
      // companyId is wrong too.
      std::string args = "{";
      for (std::size_t i = 0; i < row.args.size(); ++i) {
        // The first literal opens the key, with a comma from the second key on; the last one
        // closes it and adds the value.
        args += (i == 0 ? "\"" : ",\"") + row.args[i] + (i < bad ? "\":\"x\"" : "\":7");
      }
      args += "}";
      const auto answer = invoke_and_wait(dispatcher, row.name, args);
      ASSERT_FALSE(answer) << row.name << " " << args;
      // Compares up to the colon, so the wording of the type error itself is left open.
      EXPECT_THAT(answer.error(), ::testing::StartsWith("invalid args `" + row.args[bad] + "` for command `" +
                                                        row.name + "`: "))
          << args;
    }
  }
}

TEST_F(SignInRows, TheSignInProbesRefuseOnceTheirArgumentsAreRead) {
  Dispatcher dispatcher(command_table(), &*state_, handle_);
  struct Case {
    std::string name;
    std::string args;
    std::string answer;
  };
  const std::string disabled = "disabled in release build";
  // The call without a password gets the argument error and not the refusal, which shows that
  // arguments are read before the body runs. Keys a command does not know, such as extra or url,
  // change nothing.
  for (const auto& c : std::vector<Case>{
           {"test_full_login", R"({"email":"a","password":"p","companyId":"acme"})", disabled},
           {"test_minimal_login", R"({"email":"a","password":"p","extra":1})", disabled},
           {"test_minimal_login", R"({"email":"a"})",
            "invalid args `password` for command `test_minimal_login`: command test_minimal_login missing "
            "required "
            "key password"},
           {"test_firebase_auth", "{}", disabled},
           {"test_http_request", R"({"url":"https://example.com"})", disabled},
       }) {
    // Asks twice through one dispatcher, so a refusal that altered the next answer would show.
    for (int time = 0; time < 2; ++time) {
      const auto answer = invoke_and_wait(dispatcher, c.name, c.args);
      // The prefix marks a success, so an unexpected answer cannot pass for the expected error
      // text.
      EXPECT_EQ(answer ? "answered " + *answer : answer.error(), c.answer) << c.name << " " << c.args;
    }
  }
}

}  // namespace
}  // namespace solvaro::app
