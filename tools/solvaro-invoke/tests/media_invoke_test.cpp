// The media library through the real program, signed in as t1: a stamped
// photo sent as Base64 is stored, recorded, queued and given its manifest;
// a path is read only when the page's file scope allows it.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/base/base64.hpp"
#include "core/json/reader.hpp"
#include "signed_in_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using solvaro::testing::SignedInInvoke;

// Spliced unquoted into each request, so it arrives as a nested JSON object. Its 13:03:09+01:00 is
// 12:03:09 in UTC, the time that both the answer and the cloud file name must show.
constexpr const char* kInput =
    R"({"file_type":"photo","job_id":"J1","phase":"Mid-Install","installation_type":"Air_Source_Heat_Pump",)"
    R"("captured_at":"2025-06-01T13:03:09+01:00"})";

class MediaInvoke : public SignedInInvoke {
 protected:
  void SetUp() override { sign_up({"t1"}); }

  // The key must name a string field that is present, since the lookup result is used unchecked.
  // The text is copied out because the parsed value dies with the call.
  std::string member(const std::string& json, const std::string& key) {
    const auto value = core::json::parse(json).value();
    return std::string(value.find(key)->as_string());
  }
};

TEST_F(MediaInvoke, AStampedPhotoSentAsBase64IsStoredRecordedQueuedAndManifested) {
  const std::string png = SolvaroInvoke::slurp(std::string(TEST_SOURCE_DIR) + "/../../src/tests/media/tiny.png");
  ASSERT_FALSE(png.empty());
  const std::string args = fmt::format(R"({{"fileData":"{}","originalFilename":"dir/a.png","input":{}}})",
                                       core::base64_encode(png, core::kBase64Standard), kInput);
  const std::string answer = call("t1", "upload_media_file_base64", args);
  // Fatal on purpose of the next step: dropping three characters leaves JSON only when the reply
  // starts with "ok ".
  ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
  const std::string json = answer.substr(3);
  EXPECT_EQ(member(json, "original_filename"), "a.png");
  // The stored name is a version 4 UUID, an underscore, digits and the extension of the original
  // name, inside a folder named after the tenant.
  EXPECT_TRUE(std::regex_match(member(json, "file_path"),
                               std::regex("t1/[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}_[0-9]+\\.png")))
      << json;
  EXPECT_EQ(member(json, "cloud_filename"), "ASHP_PIC_M_20250601_120309.jpg");
  EXPECT_EQ(member(json, "captured_at"), "2025-06-01T12:03:09+00:00");

  const std::string id = member(json, "id");
  // The test adds no job itself, so the upload must have left this row for J1.
  EXPECT_EQ(rows("SELECT id, tenant_id, address, status FROM jobs"),
            std::vector<std::string>{"J1|t1|Pending sync|assigned"});
  // The queued data must equal the answer character for character, not just field by field.
  EXPECT_EQ(rows("SELECT table_name, record_id, operation, data FROM sync_queue"),
            std::vector<std::string>{"media_files|" + id + "|CREATE|" + json});

  std::string golden = SolvaroInvoke::slurp(std::string(TEST_SOURCE_DIR) + "/../../src/tests/media/golden_upload_manifest.json");
  for (auto [key, value] : {std::pair{"${ID}", id}, std::pair{"${FILENAME}", member(json, "filename")},
                            std::pair{"${CREATED_AT}", member(json, "created_at")},
                            std::pair{"${FILE_SIZE}", std::to_string(png.size())}}) {
    // Replaces the first occurrence only. A placeholder absent from the golden text makes replace
    // throw, which fails the test.
    golden.replace(golden.find(key), std::string_view(key).size(), value);
  }
  // The manifest lies beside the stored photo, with ".json" added after the full name, as in
  // x.png.json.
  EXPECT_EQ(SolvaroInvoke::slurp(data() / "media" / (member(json, "file_path") + ".json")), golden);
}

TEST_F(MediaInvoke, OnlyAPickedFileOutsideTheProgramsOwnStateIsRead) {
  const fs::path photo = root_ / "photo.JPG";
  std::ofstream(photo) << "jpeg bytes";
  const std::string args = fmt::format(R"({{"sourcePath":"{}","input":{}}})", photo.string(), kInput);
  EXPECT_EQ(call("t1", "upload_media_file", args), "err Only a file chosen in the photo picker can be added");

  // Picking is not enough: a file inside the data folder is refused even when it is named by
  // --picked.
  const fs::path database = data() / "solvaro.db";
  EXPECT_EQ(call("t1", "upload_media_file", fmt::format(R"({{"sourcePath":"{}","input":{}}})", database.string(), kInput),
                 {"--picked", database.string()}),
            "err Only a file chosen in the photo picker can be added");
  // Has to run before the accepted call, which leaves a copy here. A folder that is missing or
  // empty both count as nothing copied.
  EXPECT_FALSE(fs::exists(data() / "cache" / "upload_cache") && !fs::is_empty(data() / "cache" / "upload_cache"));

  // The same arguments that were refused above now pass; only the --picked option differs.
  const std::string answer = call("t1", "upload_media_file", args, {"--picked", photo.string()});
  ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
  EXPECT_EQ(member(answer.substr(3), "original_filename"), "photo.JPG");
  std::vector<std::string> copies;
  for (const auto& entry : fs::directory_iterator(data() / "cache" / "upload_cache")) copies.push_back(entry.path().filename());
  ASSERT_EQ(copies.size(), 1u);
  // The extension keeps its capitals, so .JPG is not turned into .jpg.
  EXPECT_TRUE(std::regex_match(copies[0], std::regex("upload_[0-9a-f-]{36}_[0-9]{13}\\.JPG"))) << copies[0];
}

}  // namespace
