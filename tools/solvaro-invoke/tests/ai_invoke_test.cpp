// AI photo analysis through the real program against the AI proxy fake:
// stored photos analysed and verified as the signed-in user, the proxy's
// refusals and unreadable replies, the diagnostics, stored analyses and
// their JSON-lines export.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "../../../src/tests/media/ai/image_heads.hpp"
#include "core/base/base64.hpp"
#include "core/tests/sqlite_rows.hpp"
#include "sign_in_fixture.hpp"

namespace solvaro::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A proxy reply whose answer text is `text`.
fakes::FakeReply answer(const std::string& text, const nlohmann::json& extra = nlohmann::json::object()) {
  // The extra brace pairs make one-element arrays, so the reply reads
  // {"candidates":[{"content":{"parts":[{"text":"…"}]}}]}; dropping a pair would turn a list into
  // a plain object.
  nlohmann::json reply = {{"candidates", {{{"content", {{"parts", {{{"text", text}}}}}}}}}};
  // Keys of `extra` land beside "candidates" at the top level, as "modelUsed" does; a key of the
  // same name would replace the one built above.
  reply.update(extra);
  return fakes::FakeReply::json(200, reply);
}

// Stored files and rows outlast a run, so a test uploads in one run_lines() call and uses the ids
// in the next. Each run that needs a user begins with `login`, whose reply is answers[0]; the
// command at position i of the list then has its reply at answers[i].
class AiInvoke : public SignInInvoke {
 protected:
  // Built while the fixture is constructed, before SetUp() runs, so request() can use nothing that
  // SetUp() prepares.
  const std::string login = request("login", {{"email", "ann@acme.test"}, {"password", "pw-ann"}, {"companyId", "acme"}});

  // Replaces the whole queue, so replies left from an earlier call are gone. The tests count on
  // the proxy using them up in order, one for each request that reaches it.
  void script(std::vector<fakes::FakeReply> replies) {
    cloud().with_world([&](fakes::World& w) { w.gemini_replies.assign(replies.begin(), replies.end()); });
  }

  // Stores the files as ann's job photos; their ids in order.
  std::vector<std::string> upload(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::string> lines{login};
    for (const auto& [name, bytes] : files) {
      lines.push_back(request("upload_media_file_base64",
                              {{"fileData", core::base64_encode(bytes, core::kBase64Standard)},
                               {"originalFilename", name},
                               {"input", {{"file_type", "photo"}, {"job_id", "J1"}, {"phase", "post_install"}}}}));
    }
    const auto ran = run_lines(lines);
    std::vector<std::string> ids;
    // Starts at 1 to pass over the sign-in's reply. A reply without an "id" still adds an element,
    // so ids[i] stays matched to files[i].
    for (std::size_t i = 1; i < ran.answers.size(); ++i) ids.push_back(ok_of(ran.answers[i]).value("id", ""));
    return ids;
  }

  // Keeps the log's order and leaves out every other path, so element i is the i-th analysis call
  // even though signing in may log requests too.
  std::vector<fakes::LoggedRequest> proxy_requests() {
    std::vector<fakes::LoggedRequest> out;
    for (auto& r : cloud().requests()) {
      if (r.path == "/api/solvaro/gemini") out.push_back(r);
    }
    return out;
  }
};

// Four analyses run against four scripted replies: JSON inside a code fence, JSON after some
// prose, bare JSON, and text with no JSON at all. The first three must give the same detection,
// the last a failed result.
TEST_F(AiInvoke, StoredPhotosAreAnalysedWithTheirSizeAsTheSignedInUser) {
  // Kept in a variable because the bytes sent to the proxy are compared with it at the end.
  const std::string png = png_head(640, 480);
  const auto ids = upload({{"a.png", png}, {"b.jpg", jpeg_head(0xC0, 1920, 1080)}, {"c.jpg", jpeg_head(0xC2, 1920, 1080)}});
  // Stops the test here if an upload failed, since ids[0] to ids[2] are indexed below.
  ASSERT_EQ(ids.size(), 3u);
  const std::string boxes = R"({"objects":[{"label":"inverter","confidence":0.9,"box_2d":[10,20,110,220]}]})";
  // Only the first reply names a model, so the other three show which name is reported when the
  // proxy gives none.
  script({answer("```json\n" + boxes + "\n```", {{"modelUsed", "gem-2"}}), answer("Found: " + boxes),
          answer(boxes), answer("no json here")});
  // Forgets what the uploads made the fake log, so the count of four below covers the next run
  // alone.
  cloud().clear_requests();
  // The last request gives both a stored file and its own image data. The checks on answers[4] and
  // sent[3] show that the given data wins: it is what gets sent, and no size is reported.
  const auto ran = run_lines({login,
                              request("analyze_media_with_ai", {{"fileId", ids[0]}, {"profile", "object_detection"}}),
                              request("analyze_media_with_ai", {{"fileId", ids[1]}, {"profile", "object_detection"}}),
                              request("analyze_media_with_ai", {{"fileId", ids[2]}, {"profile", "object_detection"}}),
                              request("analyze_media_with_ai", {{"fileId", ids[0]}, {"profile", "combined"},
                                                                {"imageBase64", "QUJD"}})});
  const auto first = ok_of(ran.answers[1]);
  EXPECT_EQ(first["image_width"], 640);
  EXPECT_EQ(first["image_height"], 480);
  EXPECT_EQ(first["model_used"], "gem-2");
  EXPECT_EQ(first["detected_objects"], nlohmann::json::parse(R"([{"label":"inverter","confidence":0.9,"box_2d":[10,20,110,220]}])"));
  for (std::size_t i : {2, 3}) {
    const auto jpeg = ok_of(ran.answers[i]);
    EXPECT_EQ(jpeg["image_width"], 1920) << i;
    EXPECT_EQ(jpeg["image_height"], 1080) << i;
    EXPECT_EQ(jpeg["model_used"], "photo-analysis") << i;
    EXPECT_EQ(jpeg["success"], true) << i;
  }
  // An answer without JSON is not a rejection: the command still replies with "ok", and the
  // failure is told by "success" and "error" inside it.
  const auto own = ok_of(ran.answers[4]);
  EXPECT_EQ(own["success"], false);
  EXPECT_EQ(own["error"], "No JSON found in response");
  EXPECT_EQ(own["image_width"], nullptr);
  // Three and not four, because the last request used the profile "combined" and did not succeed.
  EXPECT_EQ(ran.tagged("🔍 AI analysis complete: profile=object_detection, success=true").size(), 3u);

  const auto sent = proxy_requests();
  ASSERT_EQ(sent.size(), 4u);
  for (const auto& r : sent) {
    EXPECT_EQ(r.method, "POST");
    // Asks the fake's own world to verify the token, so a made-up or foreign one fails. The 7
    // characters cut off are "Bearer " with its space; a request without such a header gives
    // false.
    const auto caller = cloud().with_world([&](fakes::World& w) {
      for (const auto& [name, value] : r.headers) {
        if (name == "Authorization" && value.starts_with("Bearer ")) return w.verify_id_token(value.substr(7)).has_value();
      }
      return false;
    });
    EXPECT_TRUE(caller) << "the session's own token";
  }
  const auto body = nlohmann::json::parse(sent[0].body);
  // The stored file goes out byte for byte, only base64-encoded, with no rescaling or re-encoding
  // on the way.
  EXPECT_EQ(body["body"]["contents"][0]["parts"][0]["inline_data"]["data"], core::base64_encode(png, core::kBase64Standard));
  // The caller's base64 text is passed on as it came and labelled image/jpeg, although the file
  // named in the same request is a PNG.
  EXPECT_EQ(nlohmann::json::parse(sent[3].body)["body"]["contents"][0]["parts"][0]["inline_data"],
            nlohmann::json({{"data", "QUJD"}, {"mime_type", "image/jpeg"}}));
}

// Replies and requests are matched by position: the seven scripted replies serve the first seven
// commands after the sign-in, so adding or moving one on either side shifts all later
// expectations.
TEST_F(AiInvoke, RefusalsAndUnreadableRepliesGetTheirTexts) {
  // The text file is stored as a photo like the other, so the refusals for ids[1] come from the
  // analysis commands and not from the upload.
  const auto ids = upload({{"a.jpg", jpeg_head(0xC0, 8, 8)}, {"notes.txt", "plain"}});
  script({fakes::FakeReply::json(401, {{"message", "Token expired"}}),
          fakes::FakeReply::text(502, "<html><body>Bad gateway</body></html>", "text/html"),
          fakes::FakeReply::text(403, "", "text/plain"),
          fakes::FakeReply::text(200, "not json", "text/plain"),
          fakes::FakeReply::json(200, {{"modelUsed", " m-9 "}}),
          fakes::FakeReply::text(200, std::string(200, '[') + std::string(200, ']'), "application/json"),
          fakes::FakeReply::text(400, "bad \xFF\xFE bytes", "text/plain")});
  const auto analyse = request("analyze_media_with_ai", {{"fileId", ids[0]}, {"profile", "combined"}});
  // The third command after the sign-in is the diagnostic and takes the 403 reply. The last four
  // must be refused before any call to the proxy, so no replies are scripted for them.
  const auto ran = run_lines({login, analyse, analyse, request("test_gemini_api", nlohmann::json::object()), analyse,
                              analyse, analyse, analyse,
                              request("analyze_media_with_ai", {{"fileId", ids[1]}, {"profile", "combined"}}),
                              request("verify_photo_quality", {{"fileId", ids[1]}}),
                              request("analyze_media_with_ai", {{"profile", "combined"}}),
                              request("analyze_media_with_ai", {{"fileId", "nope"}, {"profile", "combined"}})});
  EXPECT_EQ(err_of(ran.answers[1]), "AI analysis was refused (401): Token expired");
  // An HTML error page is not repeated to the user; only the status is kept.
  EXPECT_EQ(err_of(ran.answers[2]), "AI analysis was refused (502): no reason was given");
  // The diagnostic wraps a refusal in an "ok" reply with success false, where
  // analyze_media_with_ai rejects. The whole line is compared, which also fixes the order of its
  // keys.
  EXPECT_EQ(ran.answers[3], R"({"ok":{"error":"AI analysis was refused (403): no reason was given",)"
                            R"("message":"Gemini API returned an error","model":"photo-analysis","success":false}})");
  // Only the start is compared, because the rest is the JSON parser's own wording.
  EXPECT_THAT(err_of(ran.answers[4]), ::testing::StartsWith("Failed to parse Gemini response: "));
  // Valid JSON without "candidates" counts as an answer that holds no JSON, not as an unreadable
  // reply; the model name is still taken from it, with its outer spaces trimmed.
  const auto empty = ok_of(ran.answers[5]);
  EXPECT_EQ(empty["success"], false);
  EXPECT_EQ(empty["error"], "No JSON found in response");
  EXPECT_EQ(empty["raw_response"], "");
  EXPECT_EQ(empty["model_used"], "m-9");
  // 200 nested arrays are well-formed JSON but deeper than the parser goes, so they must end in an
  // error text rather than exhaust the stack.
  EXPECT_THAT(err_of(ran.answers[6]), ::testing::StartsWith("Failed to parse Gemini response: recursion limit exceeded"));
  // Each byte that is not valid UTF-8 becomes one replacement character, two here, so the answer
  // stays valid JSON text.
  EXPECT_EQ(err_of(ran.answers[7]), "AI analysis was refused (400): bad \uFFFD\uFFFD bytes");
  EXPECT_EQ(err_of(ran.answers[8]), "Only image files can be analyzed");
  EXPECT_EQ(err_of(ran.answers[9]), "Only image files can be verified");
  EXPECT_EQ(err_of(ran.answers[10]), "Either file_id or image_base64 must be provided");
  EXPECT_EQ(err_of(ran.answers[11]), "Media file not found");
  // Eleven commands follow the sign-in and four are refused locally, which leaves 11 - 4 = 7
  // calls.
  EXPECT_EQ(proxy_requests().size(), 7u);
}

TEST_F(AiInvoke, TheDiagnosticsAnswerBeforeAndAfterSignIn) {
  // This run has no sign-in line, so the replies count from answers[0].
  const auto before = run_lines({request("test_gemini_api", nlohmann::json::object()),
                                 request("check_gemini_api_key", nlohmann::json::object()),
                                 request("set_gemini_api_key", {{"apiKey", "sk-secret-1"}}),
                                 request("set_gemini_api_key", {{"apiKey", ""}}),
                                 request("analyze_media_with_ai", {{"profile", "x"}, {"imageBase64", ""}})});
  EXPECT_EQ(before.answers[0], R"({"ok":{"error":"Not authenticated","message":"Gemini API returned an error",)"
                               R"("model":"photo-analysis","success":false}})");
  EXPECT_EQ(before.answers[1], R"({"ok":false})");
  EXPECT_EQ(before.answers[2], R"({"ok":null})");
  // The missing sign-in is what gets reported, not anything about the arguments.
  EXPECT_EQ(err_of(before.answers[4]), "Not authenticated");
  // Two calls set the key, yet one row is expected: the setting is replaced, not added to.
  EXPECT_EQ(core::testing::sqlite_rows(data() / "solvaro.db", "SELECT value FROM settings WHERE key = 'gemini_api_key'"),
            std::vector<std::string>{""});
  for (const auto& line : before.lines) EXPECT_THAT(line, ::testing::Not(HasSubstr("sk-secret-1")));
  EXPECT_TRUE(proxy_requests().empty());

  // The model is named by "modelVersion" here instead of "modelUsed"; the reply below must pick it
  // up from there as well.
  script({answer("OK", {{"modelVersion", "gem-1"}})});
  const auto after = run_lines({login, request("check_gemini_api_key", nlohmann::json::object()),
                                request("test_gemini_api", nlohmann::json::object())});
  EXPECT_EQ(after.answers[1], R"({"ok":true})");
  EXPECT_EQ(after.answers[2],
            R"({"ok":{"message":"Gemini API connection successful","model":"gem-1","response":"OK","success":true}})");
}

// Each row pairs a request with the proxy's reply and the relevance verdict they must lead to. All
// rows verify the same photo, which the manifest checks at the end depend on.
TEST_F(AiInvoke, VerificationGivesEachVerdictOfItsTable) {
  const auto ids = upload({{"a.jpg", jpeg_head(0xC0, 8, 8)}});
  struct Row {
    nlohmann::json args;
    std::string answer;
    nlohmann::json relevance;
  };
  // Readable JSON that simply lacks the "relevance" part, so the verdict has to come from the
  // phase, the installation type and the site part.
  const std::string no_relevance = R"({"quality": {"acceptable": true, "issues": [], "reason": "Clear."}, "site": {"plausible": true}})";
  const auto verdict = [](bool relevant, bool applicable, const std::string& reason) {
    return nlohmann::json{{"is_relevant", relevant}, {"phase_applicable", applicable}, {"expected_equipment", nlohmann::json::array()},
                          {"found_equipment", nlohmann::json::array()}, {"missing_equipment", nlohmann::json::array()},
                          {"reason", reason}};
  };
  // With an installation type and a phase, the reply's relevance is used, or relevance is assumed
  // if it is absent. With a null phase the photo is accepted and the phase marked not applicable.
  // Without an installation type only the site part decides: an implausible site gives a negative
  // verdict, a plausible one gives null.
  const std::vector<Row> rows{
      {{{"installationType", "solar"}, {"phase", "post_install"}},
       R"({"relevance": {"relevant": true, "equipment_visible": ["inverter"], "reason": "Inverter."}})",
       {{"is_relevant", true}, {"phase_applicable", true}, {"expected_equipment", nlohmann::json::array()},
        {"found_equipment", {"inverter"}}, {"missing_equipment", nlohmann::json::array()}, {"reason", "Inverter."}}},
      {{{"installationType", "solar"}, {"phase", "post_install"}}, no_relevance,
       verdict(true, true, "Assumed relevant - could not parse response")},
      {{{"installationType", "solar"}, {"phase", nullptr}}, no_relevance,
       verdict(true, false, "Site photo confirmed — pre-install accepts any site conditions")},
      {{{"phase", "mid_install"}}, R"({"site": {"plausible": false, "reason": ""}})",
       verdict(false, true, "Subject does not look like a property or work-site photo")},
      {{{"phase", "mid_install"}}, no_relevance, nullptr},
  };
  std::vector<fakes::FakeReply> replies;
  std::vector<std::string> lines{login};
  for (const auto& row : rows) {
    replies.push_back(answer(row.answer));
    // A copy, because `rows` is const and the file id is known only after the upload.
    nlohmann::json args = row.args;
    args["fileId"] = ids[0];
    lines.push_back(request("verify_photo_quality", args));
  }
  script(replies);
  cloud().clear_requests();
  const auto ran = run_lines(lines);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto result = ok_of(ran.answers[i + 1]);
    EXPECT_EQ(result["profile"], "photo_verification") << i;
    EXPECT_EQ(result["success"], true) << i;
    EXPECT_EQ(result["relevance_assessment"], rows[i].relevance) << i;
  }
  const auto sent = proxy_requests();
  ASSERT_EQ(sent.size(), rows.size());
  const auto first = nlohmann::json::parse(sent[0].body)["body"];
  EXPECT_EQ(first["generationConfig"]["maxOutputTokens"], 2048);
  EXPECT_EQ(first["generationConfig"]["responseJsonSchema"]["required"],
            nlohmann::json({"quality", "overlay", "site", "relevance"}));
  // sent[3] is the first row without an installation type, so the schema must not demand
  // "relevance" from the model, unlike the first request.
  EXPECT_EQ(nlohmann::json::parse(sent[3].body)["body"]["generationConfig"]["responseJsonSchema"]["required"],
            nlohmann::json({"quality", "overlay", "site"}));
  // Verifying a photo stores no analysis row; its result goes to the manifest instead.
  EXPECT_EQ(core::testing::sqlite_rows(data() / "solvaro.db", "SELECT COUNT(*) FROM media_analysis"),
            std::vector<std::string>{"0"});

  // The photo's one entry in its phase's manifest holds the last verdicts.
  const auto manifest =
      nlohmann::json::parse(SolvaroInvoke::slurp(data() / "media" / "manifests" / "acme" / "J1_post_install.json"));
  ASSERT_EQ(manifest["photos"].size(), 1u);
  EXPECT_EQ(manifest["photos"][0]["file_id"], ids[0]);
  EXPECT_EQ(manifest["photos"][0]["quality_acceptable"], true);
  // Null matches the last row alone, as the first three gave true and the fourth false. That row
  // asked for mid_install, yet its verdict is found under post_install: the phase the photo was
  // uploaded with picks the manifest, not the argument.
  EXPECT_EQ(manifest["photos"][0]["is_relevant"], nullptr);
  EXPECT_EQ(manifest["total_photos"], 1);
  EXPECT_EQ(ran.tagged("📋 Updated manifest: ").size(), rows.size());
}

TEST_F(AiInvoke, StoredAnalysesAreListedNewestFirstAndExportedAsJsonLines) {
  const auto ids = upload({{"a.png", png_head(4, 3)}, {"b.png", png_head(4, 3)}});
  // Has no "confidence" on purpose; the export check below expects it to appear as null.
  const nlohmann::json detection = {{"profile", "object_detection"}, {"success", true},
                                    {"detected_objects", {{{"label", "a"}, {"box_2d", {1, 2, 3, 4}}}}}};
  const nlohmann::json scene = {{"profile", "scene_description"}, {"success", true}, {"caption", "A roof."},
                                {"suggested_tags", {"roof"}}};
  auto save = [](const std::string& id, const std::string& profile, const nlohmann::json& analysis) {
    return request("save_media_analysis", {{"mediaFileId", id}, {"profile", profile}, {"analysis", analysis}});
  };
  // Photo ids[0] gets three rows (answers 1, 2 and 6) and ids[1] gets three (answers 3 to 5); the
  // last save names no stored file and must fail.
  const auto saved = run_lines({login, save(ids[0], "object_detection", detection),
                                save(ids[0], "object_detection", detection), save(ids[1], "segmentation", detection),
                                save(ids[1], "scene_description", scene),
                                save(ids[1], "scene_description", {{"profile", "x"}, {"success", true}, {"caption", "c"}}),
                                save(ids[0], "combined", detection), save("nope", "x", detection)});
  const std::string first = ok_of(saved.answers[1]), second = ok_of(saved.answers[2]), damaged = ok_of(saved.answers[6]);
  // The form of a random UUID: the third group starts with 4, the fourth with 8, 9, a or b.
  const std::regex v4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(first, v4)) << first;
  EXPECT_TRUE(std::regex_match(second, v4)) << second;
  // Saving the same analysis twice makes two rows; nothing is merged or overwritten.
  EXPECT_NE(first, second);
  EXPECT_EQ(err_of(saved.answers[7]), "Media file not found");

  // Damaged text hides no other row.
  sqlite3* db = nullptr;
  // The database is edited directly between two runs, and closed again before the next run opens
  // it.
  ASSERT_EQ(sqlite3_open((data() / "solvaro.db").c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, ("UPDATE media_analysis SET analysis_data = '{broken' WHERE id = '" + damaged + "'").c_str(),
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const auto ran = run_lines({login, request("get_media_analysis", {{"mediaFileId", ids[0]}}),
                              request("get_media_analysis", {{"mediaFileId", ids[0]}, {"profile", "combined"}}),
                              request("export_analysis_jsonl", nlohmann::json::object()),
                              request("export_analysis_jsonl", {{"fileIds", nlohmann::json::array()}}),
                              request("export_analysis_jsonl", {{"fileIds", nullptr}, {"profileFilter", "combined"}})});
  const auto rows = ok_of(ran.answers[1]);
  ASSERT_EQ(rows.size(), 3u);
  // The damaged row was saved last and so comes first. All three were saved within one run, so the
  // order must hold for rows made moments apart.
  EXPECT_EQ(rows[0]["id"], damaged);
  EXPECT_EQ(rows[1]["id"], second);
  EXPECT_EQ(rows[2]["id"], first);
  EXPECT_EQ(rows[1]["analysis_data"]["detected_objects"][0]["label"], "a");
  EXPECT_EQ(rows[0]["analysis_data"]["profile"], "");
  EXPECT_EQ(rows[0]["analysis_data"]["success"], false);
  // The filter still finds the damaged row, so it goes by the profile stored with the row and not
  // by the one inside the analysis text.
  EXPECT_EQ(ok_of(ran.answers[2]).size(), 1u);

  // The command answers with a string that itself holds JSON, hence the second parse.
  const auto all = nlohmann::json::parse(ok_of(ran.answers[3]).get<std::string>());
  // The two object_detection rows and the segmentation row make 3; the damaged "combined" row adds
  // nothing. Of the two scene_description rows only one is exported.
  EXPECT_EQ(all["detection_count"], 3);
  EXPECT_EQ(all["description_count"], 1);
  EXPECT_EQ(all["success"], true);
  const std::string lines = SolvaroInvoke::slurp(all["detection_path"].get<std::string>());
  // Two line breaks for three entries: they separate the lines, and none follows the last.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
  const auto line = nlohmann::json::parse(lines.substr(0, lines.find('\n')));
  EXPECT_EQ(line["objects"], nlohmann::json::parse(R"([{"label":"a","confidence":null,"box_2d":[1,2,3,4]}])"));
  // The saved analysis holds no job; the export takes it from the photo's upload.
  EXPECT_EQ(line["job_id"], "J1");
  EXPECT_TRUE(fs::path(line["image_path"].get<std::string>()).is_absolute());
  // An empty list of files means no files, while a missing or null one means all. In the second
  // case the filter leaves only the damaged row, which yields no entry.
  for (std::size_t i : {4, 5}) {
    const auto none = nlohmann::json::parse(ok_of(ran.answers[i]).get<std::string>());
    EXPECT_EQ(none["detection_count"], 0) << i;
    EXPECT_EQ(none["description_count"], 0) << i;
  }
  // Three exports ran, but the two empty ones report other counts, so this text appears once.
  EXPECT_EQ(ran.tagged("📤 Exported 3 detection + 1 description entries to JSONL").size(), 1u);
}

}  // namespace
}  // namespace solvaro::testing
