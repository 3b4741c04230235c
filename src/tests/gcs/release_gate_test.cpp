// A release build's explorer: every command reads its arguments and then
// refuses, touching neither the connection, the settings nor the network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solvaro/command/command.hpp"
#include "solvaro/gcs/gcs_command_table.hpp"
#include "solvaro/gcs/gcs_explorer.hpp"

namespace solvaro::gcs {
namespace {

constexpr std::string_view kRefusal = "The cloud storage explorer is only available in desktop development builds";

// Finds the command in the real table and runs it with the explorer as its only service. An
// unknown name returns a text of its own, which then fails the caller's comparison.
command::Outcome call(GcsExplorer& explorer, std::string_view name, std::string args) {
  command::Services services;
  services.provide(explorer);
  for (const command::Command& entry : kCommands) {
    if (entry.name != name) continue;
    command::Invocation in(entry.name, std::move(args), &services);
    return entry.run(in);
  }
  return std::unexpected("no command " + std::string(name));
}

TEST(GcsReleaseGate, EveryCommandRefusesAfterReadingItsArguments) {
  // No database and no credentials: a refused command may reach neither.
  GcsExplorer explorer{.enabled = false, .db = nullptr, .env = [](std::string_view) -> std::optional<std::string> {
                         // A lookup marks the test as failed even if the command goes on to refuse
                         // as expected.
                         ADD_FAILURE() << "credentials sought";
                         return std::nullopt;
                       }};
  // These arguments all read without error, so nothing but the refusal should come back.
  // 2147483647 is the largest i32, and analysisData may be null as long as its key is there.
  const std::vector<std::pair<std::string_view, std::string>> calls = {
      {"gcs_status", "{}"},
      {"gcs_connect", R"({"bucketName":"b","prefix":"p/"})"},
      {"gcs_disconnect", "{}"},
      {"gcs_list_buckets", R"({"projectId":"p"})"},
      {"gcs_list_objects", R"({"maxResults":2147483647})"},
      {"gcs_download_object", R"({"objectPath":"a"})"},
      {"gcs_get_object_base64", R"({"objectPath":"a"})"},
      {"gcs_get_image_for_analysis", R"({"objectPath":"a.jpg"})"},
      {"gcs_upload_object", R"({"objectPath":"a","data":"x","contentType":"text/plain","isBase64":false})"},
      {"gcs_upload_training_data", R"({"filename":"a","jsonlContent":""})"},
      {"gcs_load_analysis_result", R"({"jsonPath":"a"})"},
      {"gcs_save_analysis_result", R"({"sourceImagePath":"a","outputPrefix":"r","analysisData":null})"},
  };
  // A command added to the table without a row here makes the counts differ and stops the test.
  ASSERT_EQ(calls.size(), kCommands.size());
  for (const auto& [name, args] : calls) {
    const command::Outcome outcome = call(explorer, name, args);
    // The text is taken from whichever side the outcome holds, so this pins the wording but not
    // whether it arrives as a result or an error.
    EXPECT_EQ(outcome ? *outcome : outcome.error(), kRefusal) << name;
  }
  // gcs_connect ran with complete arguments, yet no connection may have been stored.
  EXPECT_FALSE(explorer.connection->read().value()->has_value());
}

// The explorer is disabled here too, so getting an argument error in place of the refusal proves
// which of the two comes first.
TEST(GcsReleaseGate, ArgumentsAreReadBeforeTheRefusal) {
  GcsExplorer explorer{.enabled = false};
  // 2147483648 is one more than an i32 can hold, and 1.5 is refused instead of rounded. The last
  // row leaves analysisData out, which is an error, while the explicit null in the test above is
  // accepted.
  const std::vector<std::array<std::string_view, 3>> cases = {
      {"gcs_connect", R"({"prefix":"p/"})",
       "invalid args `bucketName` for command `gcs_connect`: command gcs_connect missing required key bucketName"},
      {"gcs_list_objects", R"({"maxResults":2147483648})",
       "invalid args `maxResults` for command `gcs_list_objects`: invalid value: integer `2147483648`, expected i32"},
      {"gcs_list_objects", R"({"maxResults":1.5})",
       "invalid args `maxResults` for command `gcs_list_objects`: invalid type: floating point `1.5`, expected i32"},
      {"gcs_upload_object", R"({"objectPath":"a","data":"x","contentType":"t","isBase64":"yes"})",
       "invalid args `isBase64` for command `gcs_upload_object`: invalid type: string \"yes\", expected a boolean"},
      {"gcs_save_analysis_result", R"({"sourceImagePath":"a","outputPrefix":"r"})",
       "invalid args `analysisData` for command `gcs_save_analysis_result`: command gcs_save_analysis_result missing "
       "required key analysisData"},
  };
  for (const auto& [name, args, error] : cases) {
    const command::Outcome outcome = call(explorer, name, std::string(args));
    EXPECT_EQ(outcome ? *outcome : outcome.error(), error) << name << " " << args;
  }
}

}  // namespace
}  // namespace solvaro::gcs
