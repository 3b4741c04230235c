// The cloud storage explorer through the program in line mode, against the
// Cloud Storage fake: a service account of project "dev-proj" whose key file
// GOOGLE_APPLICATION_CREDENTIALS names, and the bucket "dev-bucket".
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/tests/sqlite_rows.hpp"
#include "invoke_fixture.hpp"

namespace solvaro::testing {
namespace {

constexpr std::string_view kDisconnected = R"({"ok":{"connected":false,"bucket_name":null,"current_prefix":null,"error":null}})";
constexpr std::string_view kNotConnected = R"({"err":"Not connected to GCS"})";

std::string line(std::string_view command, const nlohmann::json& args = nlohmann::json::object()) {
  return nlohmann::json{{"cmd", command}, {"args", args}}.dump();
}

// An answer line as the program writes it, members in the order given.
std::string ok(const nlohmann::ordered_json& value) {
  return nlohmann::ordered_json{{"ok", value}}.dump();
}

std::string connect(const nlohmann::json& prefix = nullptr) {
  nlohmann::json args = {{"bucketName", "dev-bucket"}};
  if (!prefix.is_null()) args["prefix"] = prefix;
  return line("gcs_connect", args);
}

std::string connected(std::string_view bucket, const nlohmann::json& prefix = nullptr) {
  return ok({{"connected", true}, {"bucket_name", bucket}, {"current_prefix", prefix}, {"error", nullptr}});
}

class GcsInvoke : public CloudInvoke {
 protected:
  static void SetUpTestSuite() {
    CloudInvoke::SetUpTestSuite();
    account_ = cloud_->add_service_account("explorer@dev-proj.iam.gserviceaccount.com");
  }
  static void TearDownTestSuite() {
    ::unsetenv("GOOGLE_APPLICATION_CREDENTIALS");
    CloudInvoke::TearDownTestSuite();
  }

  void SetUp() override {
    ::unsetenv("GOOGLE_CLOUD_PROJECT");
    use_key(key_file(account_.email, account_.private_key_pem));
    cloud().with_world([](fakes::World& w) {
      w.bucket_projects = {{"dev-bucket", "dev-proj"}, {"other-bucket", "dev-proj"}};
      w.buckets.clear();
      auto& objects = w.buckets["dev-bucket"];
      for (const char* name : {"top.txt", "data/readme.txt", "data/photos/", "data/photos/a.jpg", "data/photos/b.jpg",
                               "dataphotos/x.jpg", "level/1", "level/2", "level/3", "level/4", "level/5"}) {
        objects[name] = fakes::StoredObject{.bytes = "x", .content_type = "image/jpeg", .updated = "2025-03-07T10:00:00.5Z"};
      }
    });
    cloud().clear_requests();
  }

  std::string key_file(const std::string& email, const std::string& pem, std::string_view name = "key.json") {
    const fs::path path = root_ / name;
    std::ofstream(path) << nlohmann::json{{"type", "service_account"},
                                          {"client_email", email},
                                          {"private_key", pem},
                                          {"token_uri", "https://oauth2.googleapis.com/token"}}
                               .dump();
    return path.string();
  }
  static void use_key(const std::string& path) { ::setenv("GOOGLE_APPLICATION_CREDENTIALS", path.c_str(), 1); }

  // One program fed `lines`: its answer lines, and its own lines in `said`.
  std::vector<std::string> lines(const std::vector<std::string>& requests) {
    std::string input;
    for (const auto& request : requests) input += request + "\n";
    Ran ran = run({}, input);
    EXPECT_EQ(ran.status, 0) << ran.err;
    said = ran.err;
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t end; (end = ran.out.find('\n', from)) != std::string::npos; from = end + 1) {
      out.push_back(ran.out.substr(from, end - from));
    }
    EXPECT_EQ(out.size(), requests.size()) << ran.out;
    out.resize(requests.size());
    return out;
  }

  std::vector<std::string> settings() {
    return core::testing::sqlite_rows(data() / "solvaro.db", "SELECT key, value FROM settings WHERE key LIKE 'gcs%' ORDER BY key");
  }

  static fakes::StoredObject stored(const std::string& name) {
    return cloud().with_world([&](fakes::World& w) {
      const auto& objects = w.buckets["dev-bucket"];
      const auto found = objects.find(name);
      return found == objects.end() ? fakes::StoredObject{.content_type = "<missing>"} : found->second;
    });
  }

  std::string said;
  static inline fakes::ServiceAccount account_;
};

TEST_F(GcsInvoke, BeforeConnectingNothingReachesTheBucket) {
  const auto answers = lines({
      line("gcs_status"),
      line("gcs_list_objects"),
      line("gcs_download_object", {{"objectPath", "top.txt"}}),
      line("gcs_get_object_base64", {{"objectPath", "top.txt"}}),
      line("gcs_get_image_for_analysis", {{"objectPath", "top.txt"}}),
      line("gcs_upload_object", {{"objectPath", "a"}, {"data", "x"}, {"contentType", "text/plain"}, {"isBase64", false}}),
      line("gcs_upload_training_data", {{"filename", "b.jsonl"}, {"jsonlContent", "{}"}}),
      line("gcs_save_analysis_result", {{"sourceImagePath", "a.jpg"}, {"outputPrefix", "r"}, {"analysisData", {}}}),
      line("gcs_load_analysis_result", {{"jsonPath", "a.json"}}),
      line("gcs_disconnect"),
      line("gcs_disconnect"),
      line("gcs_status"),
  });
  EXPECT_EQ(answers[0], kDisconnected);
  for (std::size_t i = 1; i <= 8; ++i) EXPECT_EQ(answers[i], kNotConnected) << i;
  EXPECT_EQ(answers[9], R"({"ok":null})");
  EXPECT_EQ(answers[10], R"({"ok":null})");
  EXPECT_EQ(answers[11], kDisconnected);
  EXPECT_NE(said.find("☁️ Disconnected from GCS\n☁️ Disconnected from GCS\n"), std::string::npos) << said;
  EXPECT_TRUE(cloud().requests().empty());
}

TEST_F(GcsInvoke, ConnectingNotesTheBucketAndAFailedAttemptKeepsTheEarlierOne) {
  const auto answers = lines({
      connect("data/"),
      line("gcs_connect", {{"bucketName", "no-such-bucket"}, {"prefix", "x/"}}),
      line("gcs_status"),
      connect(),
      line("gcs_status"),
      line("gcs_disconnect"),
      line("gcs_list_objects"),
  });
  EXPECT_EQ(answers[0], connected("dev-bucket", "data/"));
  const auto refused = nlohmann::json::parse(answers[1]);
  EXPECT_EQ(refused["ok"]["connected"], false);
  EXPECT_EQ(refused["ok"]["bucket_name"], nullptr);
  EXPECT_EQ(refused["ok"]["error"], "Failed to connect: 404 Not Found: The specified bucket does not exist.");
  EXPECT_EQ(answers[2], connected("dev-bucket", "data/"));
  EXPECT_EQ(answers[3], connected("dev-bucket"));
  EXPECT_EQ(answers[4], connected("dev-bucket"));
  EXPECT_EQ(answers[6], kNotConnected);
  EXPECT_EQ(settings(), (std::vector<std::string>{"gcs_bucket|dev-bucket", "gcs_prefix|data/"}));
  EXPECT_NE(said.find("☁️ Connected to GCS bucket: dev-bucket\n"), std::string::npos) << said;

  // Every request carried the service account's token; none is ever shown.
  for (const auto& request : cloud().requests()) {
    if (request.host != "storage.googleapis.com") continue;
    bool bearer = false;
    for (const auto& [name, value] : request.headers) bearer |= name == "Authorization" && value.starts_with("Bearer ya29.sa.");
    EXPECT_TRUE(bearer) << request.path;
  }
  EXPECT_EQ(said.find("ya29."), std::string::npos);
}

TEST_F(GcsInvoke, ListingJoinsThePrefixesAndLeavesPlaceholdersOut) {
  const auto answers = lines({
      connect("data/"),
      line("gcs_list_objects", {{"prefix", "photos/"}}),
      line("gcs_list_objects"),
      connect("data"),
      line("gcs_list_objects", {{"prefix", "photos/"}}),
      connect(),
      line("gcs_list_objects"),
      line("gcs_list_objects", {{"prefix", "data/photos/"}}),
  });
  auto names = [](const std::string& answer) {
    std::vector<std::string> out;
    const auto page = nlohmann::json::parse(answer);
    for (const auto& object : page["ok"]["objects"]) out.push_back(object["full_path"]);
    return out;
  };
  const auto photos = nlohmann::json::parse(answers[1])["ok"];
  EXPECT_EQ(photos["objects"][0],
            (nlohmann::json{{"name", "a.jpg"}, {"full_path", "data/photos/a.jpg"}, {"size", 1}, {"content_type", "image/jpeg"},
                            {"updated", "2025-03-07T10:00:00.5Z"}, {"is_folder", false}}));
  EXPECT_EQ(names(answers[1]), (std::vector<std::string>{"data/photos/a.jpg", "data/photos/b.jpg"}));
  EXPECT_EQ(photos["prefixes"], nlohmann::json::array());
  EXPECT_EQ(photos["next_page_token"], nullptr);
  EXPECT_EQ(names(answers[2]), std::vector<std::string>{"data/readme.txt"});
  EXPECT_EQ(nlohmann::json::parse(answers[2])["ok"]["prefixes"], nlohmann::json({"data/photos/"}));
  EXPECT_EQ(names(answers[4]), std::vector<std::string>{"dataphotos/x.jpg"});
  EXPECT_EQ(names(answers[6]), std::vector<std::string>{"top.txt"});
  EXPECT_EQ(nlohmann::json::parse(answers[6])["ok"]["prefixes"], nlohmann::json({"data/", "dataphotos/", "level/"}));
  EXPECT_EQ(names(answers[7]), (std::vector<std::string>{"data/photos/a.jpg", "data/photos/b.jpg"}))
      << "the placeholder data/photos/ is listed by the service and left out";
}

TEST_F(GcsInvoke, PagesFollowTheNextPageToken) {
  std::vector<std::string> seen;
  std::optional<std::string> token;
  std::size_t pages = 0;
  do {
    nlohmann::json args = {{"prefix", "level/"}, {"maxResults", 2}};
    if (token) args["pageToken"] = *token;
    const auto answers = lines({connect(), line("gcs_list_objects", args)});
    const auto page = nlohmann::json::parse(answers[1])["ok"];
    ASSERT_TRUE(page.is_object()) << answers[1];
    EXPECT_LE(page["objects"].size(), 2u);
    for (const auto& object : page["objects"]) seen.push_back(object["name"]);
    token = page["next_page_token"].is_null() ? std::nullopt : std::optional<std::string>(page["next_page_token"]);
  } while (token && ++pages < 5);
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(pages, 2u);
}

TEST_F(GcsInvoke, ObjectsMoveInAndOutUnderTheirFullNames) {
  const auto answers = lines({
      connect("data/"),
      line("gcs_upload_object", {{"objectPath", "notes/hi.txt"}, {"data", "hello"}, {"contentType", "text/plain"}, {"isBase64", false}}),
      line("gcs_download_object", {{"objectPath", "notes/hi.txt"}}),
      line("gcs_get_object_base64", {{"objectPath", "notes/hi.txt"}}),
      line("gcs_upload_object", {{"objectPath", "photos/A.JPG"}, {"data", "/9j/"}, {"contentType", "image/jpeg"}, {"isBase64", true}}),
      line("gcs_get_image_for_analysis", {{"objectPath", "photos/A.JPG"}}),
      line("gcs_upload_object", {{"objectPath", "photos/README"}, {"data", ""}, {"contentType", "text/plain"}, {"isBase64", true}}),
      line("gcs_get_image_for_analysis", {{"objectPath", "photos/README"}}),
      line("gcs_download_object", {{"objectPath", "photos/README"}}),
      line("gcs_upload_object", {{"objectPath", "bad"}, {"data", "aGVsbG8"}, {"contentType", "text/plain"}, {"isBase64", true}}),
      line("gcs_upload_object", {{"objectPath", "plain"}, {"data", "aGVsbG8"}, {"contentType", "text/plain"}, {"isBase64", false}}),
      line("gcs_download_object", {{"objectPath", "missing.jpg"}}),
      line("gcs_get_image_for_analysis", {{"objectPath", "missing.jpg"}}),
      line("gcs_download_object", {{"objectPath", "readme.txt"}}),
  });
  EXPECT_EQ(answers[1], ok("gs://dev-bucket/notes/hi.txt")) << "the prefix is not applied";
  EXPECT_EQ(stored("notes/hi.txt").content_type, "text/plain");
  EXPECT_EQ(answers[2], ok({104, 101, 108, 108, 111}));
  EXPECT_EQ(answers[3], ok("aGVsbG8="));
  EXPECT_EQ(stored("photos/A.JPG").bytes, "\xFF\xD8\xFF");
  EXPECT_EQ(answers[5], ok({"/9j/", "image/jpeg"}));
  EXPECT_EQ(answers[7], ok({"", "application/octet-stream"}));
  EXPECT_EQ(answers[8], ok(nlohmann::json::array()));
  EXPECT_EQ(answers[9].rfind(R"({"err":"Invalid base64: )", 0), 0u) << answers[9];
  EXPECT_EQ(stored("bad").content_type, "<missing>");
  EXPECT_EQ(stored("plain").bytes, "aGVsbG8");
  EXPECT_EQ(answers[11], R"({"err":"Failed to download: 404 Not Found: No such object: dev-bucket/missing.jpg"})");
  EXPECT_EQ(answers[12], R"({"err":"Failed to download object: 404 Not Found: No such object: dev-bucket/missing.jpg"})");
  EXPECT_EQ(answers[13], R"({"err":"Failed to download: 404 Not Found: No such object: dev-bucket/readme.txt"})")
      << "data/readme.txt exists, but only the name given is fetched";
}

TEST_F(GcsInvoke, NamesWithReservedCharactersReachExactlyThatObject) {
  const std::vector<std::string> names = {"a?b=c&d.txt", "x#y.txt", "with space/and+plus.txt", "caf\u00e9/\u65e5\u672c.txt",
                                          "%2F.txt"};
  std::vector<std::string> requests = {connect()};
  for (const auto& name : names) {
    requests.push_back(line("gcs_upload_object", {{"objectPath", name}, {"data", name}, {"contentType", "text/plain"}, {"isBase64", false}}));
    requests.push_back(line("gcs_get_object_base64", {{"objectPath", name}}));
  }
  const auto answers = lines(requests);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(answers[1 + 2 * i], ok("gs://dev-bucket/" + names[i]));
    EXPECT_EQ(stored(names[i]).bytes, names[i]);
    EXPECT_EQ(answers[2 + 2 * i], ok(fakes::base64(names[i])));
  }
}

TEST_F(GcsInvoke, TrainingDataAndResultsGoUnderTheConfiguredPrefix) {
  const nlohmann::json members = {{"b", 1}, {"a", 2}};
  auto save = [](std::string_view source, std::string_view prefix, const nlohmann::json& data) {
    return line("gcs_save_analysis_result", {{"sourceImagePath", source}, {"outputPrefix", prefix}, {"analysisData", data}});
  };
  const auto answers = lines({
      connect(),
      line("gcs_upload_training_data", {{"filename", "batch1.jsonl"}, {"jsonlContent", "{\"a\":1}\nnot json\n"}}),
      save("photos/2024/site.visit.jpg", "run1", members),
      save(".env", "run1", members),
      save("photos/2024/", "run1", nlohmann::json::array({1.5, "x", nlohmann::json::object(), nlohmann::json::array()})),
      save("photos/2024/site.visit.jpg", "", members),
      save("C:\\shots\\site.jpg", "run1", members),
      save("photos/noext", "run1", nullptr),
      line("gcs_load_analysis_result", {{"jsonPath", "training_data/results/run1/site.visit.json"}}),
      connect("data/"),
      line("gcs_upload_training_data", {{"filename", "batch1.jsonl"}, {"jsonlContent", "x"}}),
      connect("data"),
      line("gcs_upload_training_data", {{"filename", "batch1.jsonl"}, {"jsonlContent", "x"}}),
      save("photos/2024/site.visit.jpg", "run1", members),
  });
  EXPECT_EQ(answers[1], ok("gs://dev-bucket/training_data/batch1.jsonl"));
  EXPECT_EQ(stored("training_data/batch1.jsonl").bytes, "{\"a\":1}\nnot json\n");
  EXPECT_EQ(stored("training_data/batch1.jsonl").content_type, "application/octet-stream");
  EXPECT_EQ(answers[2], ok("gs://dev-bucket/training_data/results/run1/site.visit.json"));
  EXPECT_EQ(answers[3], ok("gs://dev-bucket/training_data/results/run1/.json"));
  EXPECT_EQ(answers[4], ok("gs://dev-bucket/training_data/results/run1/.json"));
  EXPECT_EQ(answers[5], ok("gs://dev-bucket/training_data/results//site.visit.json"));
  EXPECT_EQ(answers[6], ok("gs://dev-bucket/training_data/results/run1/C:\\shots\\site.json"));
  EXPECT_EQ(answers[7], ok("gs://dev-bucket/training_data/results/run1/noext.json"));
  EXPECT_EQ(stored("training_data/results//site.visit.json").bytes, "{\n  \"a\": 2,\n  \"b\": 1\n}");
  EXPECT_EQ(stored("training_data/results/run1/.json").bytes, "[\n  1.5,\n  \"x\",\n  {},\n  []\n]");
  EXPECT_EQ(stored("training_data/results/run1/noext.json").bytes, "null");
  EXPECT_EQ(answers[8], ok({{"a", 2}, {"b", 1}}));
  EXPECT_EQ(answers[10], ok("gs://dev-bucket/data/training_data/batch1.jsonl"));
  EXPECT_EQ(answers[12], ok("gs://dev-bucket/datatraining_data/batch1.jsonl"));
  EXPECT_EQ(answers[13], ok("gs://dev-bucket/datatraining_data/results/run1/site.visit.json"));
  EXPECT_NE(said.find("📤 Uploaded training data to: gs://dev-bucket/training_data/batch1.jsonl\n"), std::string::npos);
  EXPECT_NE(said.find("💾 Saved analysis to: gs://dev-bucket/training_data/results/run1/site.visit.json\n"), std::string::npos);
}

TEST_F(GcsInvoke, OnlyOneJsonDocumentLoads) {
  cloud().with_world([](fakes::World& w) {
    auto& objects = w.buckets["dev-bucket"];
    objects["img.jpg"] = fakes::StoredObject{.bytes = "\xFF\xD8\xFF\xE0", .content_type = "image/jpeg"};
    objects["two.json"] = fakes::StoredObject{.bytes = "{\"a\":1}\n{\"b\":2}", .content_type = "application/json"};
    objects["spaced.json"] = fakes::StoredObject{.bytes = " \n[1, {\"k\": null}]\n ", .content_type = "application/json"};
  });
  const auto answers = lines({
      connect(),
      line("gcs_load_analysis_result", {{"jsonPath", "img.jpg"}}),
      line("gcs_load_analysis_result", {{"jsonPath", "two.json"}}),
      line("gcs_load_analysis_result", {{"jsonPath", "spaced.json"}}),
      line("gcs_load_analysis_result", {{"jsonPath", "none.json"}}),
  });
  EXPECT_EQ(answers[1], R"({"err":"Invalid UTF-8: invalid utf-8 sequence of 1 bytes from index 0"})");
  EXPECT_EQ(answers[2].rfind(R"({"err":"Invalid JSON: )", 0), 0u) << answers[2];
  EXPECT_EQ(answers[3], ok({1, {{"k", nullptr}}}));
  EXPECT_EQ(answers[4], R"({"err":"Failed to download: 404 Not Found: No such object: dev-bucket/none.json"})");
}

TEST_F(GcsInvoke, BucketsOfAProject) {
  cloud().with_world([](fakes::World& w) {
    w.bucket_details["dev-bucket"] = {{"location", "EUROPE-WEST2"}, {"storageClass", "STANDARD"},
                                      {"timeCreated", "2024-05-01T09:30:00.500Z"}};
  });
  const auto answers = lines({line("gcs_list_buckets", {{"projectId", "dev-proj"}}), line("gcs_list_buckets")});
  EXPECT_EQ(answers[0], ok({{"authenticated", true},
                            {"project_id", "dev-proj"},
                            {"account", "application-default"},
                            {"error", nullptr},
                            {"buckets",
                             {{{"name", "dev-bucket"}, {"location", "EUROPE-WEST2"}, {"storage_class", "STANDARD"},
                               {"created", "2024-05-01T09:30:00.5Z"}},
                              {{"name", "other-bucket"}, {"location", nullptr}, {"storage_class", nullptr}, {"created", nullptr}}}}}));
  EXPECT_EQ(answers[1], ok({{"authenticated", false},
                            {"project_id", nullptr},
                            {"account", "application-default"},
                            {"error", "Failed to list buckets: no project: pass projectId or set GOOGLE_CLOUD_PROJECT"},
                            {"buckets", nlohmann::json::array()}}));

  cloud().clear_requests();
  ::setenv("GOOGLE_CLOUD_PROJECT", "elsewhere", 1);
  use_key((root_ / "missing.json").string());
  const auto refused = nlohmann::json::parse(lines({line("gcs_list_buckets")})[0])["ok"];
  EXPECT_EQ(refused["authenticated"], false);
  EXPECT_EQ(refused["project_id"], "elsewhere");
  EXPECT_EQ(refused["account"], "application-default");
  EXPECT_EQ(refused["error"], "Authentication failed: no credentials file at " + (root_ / "missing.json").string());
  EXPECT_TRUE(cloud().requests().empty());
}

TEST_F(GcsInvoke, UnusableKeyFilesFailToAuthenticateAndKeepNothing) {
  constexpr std::string_view kAdvice = ". Set GOOGLE_APPLICATION_CREDENTIALS or run 'gcloud auth application-default login'";
  const auto stranger = fakes::make_rsa_key();
  struct Case {
    std::string file;
    std::string error;
  };
  std::ofstream(root_ / "text.json") << "not json";
  std::ofstream(root_ / "nokey.json") << R"({"type":"service_account","client_email":"e@x","token_uri":"https://oauth2.googleapis.com/token"})";
  const std::vector<Case> cases = {
      {(root_ / "text.json").string(), "the credentials file is not JSON: expected ident at line 1 column 2"},
      {(root_ / "nokey.json").string(), "the credentials file has no `private_key` text"},
      {key_file(account_.email, "-----BEGIN PRIVATE KEY-----\nnot base64\n-----END PRIVATE KEY-----\n", "pem.json"),
       "the credentials file's `private_key` is not a PEM private key"},
      {key_file(account_.email, fakes::private_key_pem(stranger.get()), "stranger.json"),
       "400 Bad Request: Invalid JWT Signature."},
  };
  for (const auto& c : cases) {
    use_key(c.file);
    const auto answers = lines({connect("data/"), line("gcs_status")});
    const nlohmann::json refusal = {{"err", "Failed to authenticate: " + c.error + std::string(kAdvice)}};
    EXPECT_EQ(answers[0], refusal.dump());
    EXPECT_EQ(answers[1], kDisconnected);
  }
  EXPECT_TRUE(core::testing::sqlite_rows(data() / "solvaro.db", "SELECT key FROM settings WHERE key LIKE 'gcs%'").empty());
}

}  // namespace
}  // namespace solvaro::testing
