// Phase manifests generated through the real program from a seeded database:
// the exact reply, the file byte for byte, an empty phase, a phase compared
// byte for byte, a stamp taken only when the photo carries one, and every
// file of a large job.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/json/reader.hpp"
#include "signed_in_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using solvaro::testing::Ran;
using solvaro::testing::SignedInInvoke;

// Generates phase manifests from rows seeded by SQL and checks both the reply and the file it
// names. Tests add photos with file and their analyses with analysis, and must do so before the
// program runs. The reply is itself JSON carried inside a JSON string, so it is parsed twice: once
// for the outer line and once for its fields. The path in those fields leads to the written
// manifest, whose text is then compared or searched.
class ManifestInvoke : public SignedInInvoke {
 protected:
  // The first job id contains a slash, so the manifest's file name cannot use it unchanged.
  void SetUp() override {
    sign_up({"t1"});
    sql(R"(INSERT INTO jobs (id, tenant_id, address, postcode, customer_name, installation_type, created_at,
           updated_at) VALUES ('J-7/b', 't1', 'a', 'p', 'c', 'solar', 'x', 'x'), ('J2', 't1', 'a', 'p', 'c', 'solar', 'x', 'x');)");
  }

  // A media row of `tenant` for the job and phase, created at `created_at`.
  void file(const std::string& id, const std::string& job, const std::string& phase,
            const std::string& created_at, const std::string& tenant = "t1",
            const std::string& cloud = "NULL") {
    // The numbered placeholders let one value fill several columns: the id also forms the file
    // names and path, and created_at serves as updated_at. The cloud name goes in without quotes,
    // so a caller passes either NULL or a literal with its own quotes.
    sql(fmt::format(
        R"(INSERT INTO media_files (id, tenant_id, user_id, filename, original_filename, file_type,
           mime_type, file_size, file_path, job_id, phase, created_at, updated_at, cloud_filename)
           VALUES ('{0}', '{4}', 'u1', '{0}_1.jpg', 'IMG_{0}.JPG', 'photo', 'image/jpeg', 2048, '{4}/{0}_1.jpg',
           '{1}', '{2}', '{3}', '{3}', {5});)",
        id, job, phase, created_at, tenant, cloud));
  }
  void analysis(const std::string& id, const std::string& file, const std::string& created_at,
                const std::string& data) {
    // The data is placed between single quotes as it stands, so it must not contain an apostrophe.
    sql(fmt::format(
        "INSERT INTO media_analysis (id, media_file_id, profile, analysis_data, created_at, updated_at) "
        "VALUES ('{}', '{}', 'combined', '{}', '{}', '{}');",
        id, file, data, created_at, created_at));
  }

  // Generations of (job, phase) in one program: per call the reply text the
  // page parses and the file it names.
  std::vector<std::pair<std::string, std::string>> generate(
      const std::vector<std::pair<std::string, std::string>>& calls) {
    std::vector<std::string> lines;
    for (const auto& [job, phase] : calls) {
      // Each doubled brace prints as one, so the four at the end close the args and then the line.
      lines.push_back(fmt::format(
          R"({{"cmd":"generate_phase_manifest","args":{{"jobId":"{}","phase":"{}"}}}})", job, phase));
    }
    std::vector<std::pair<std::string, std::string>> replies;
    for (const std::string& line : batch("t1", lines)) {
      const auto answer = core::json::parse(line).value();
      const auto* ok = answer.find("ok");
      // An error answer is returned as the raw line with an empty file text. The replies keep one
      // entry per call, and a failed comparison shows the error.
      if (ok == nullptr || !ok->is_string()) {
        replies.emplace_back(line, "");
        continue;
      }
      const auto fields = core::json::parse(ok->as_string()).value();
      // Files are read after the whole batch has ended, so this is the text each path holds at the
      // end.
      replies.emplace_back(ok->as_string(), SolvaroInvoke::slurp(fields.find("path")->as_string()));
    }
    return replies;
  }
};

TEST_F(ManifestInvoke, APhaseManifestHoldsItsFilesNewestFirstWithTheirOldestAnalyses) {
  // Only m1 and m2 belong in the manifest. Each of m3 to m6 differs from them in one respect,
  // namely the phase's letter case, the phase, the job or the company, and all four are newer, so
  // a missing filter would put one of them first.
  file("m1", "J-7/b", "post_install", "2025-06-01T10:00:00+00:00", "t1", "'J7_PIC_P_1.jpg'");
  file("m2", "J-7/b", "post_install", "2025-06-01T11:00:00+00:00");
  file("m3", "J-7/b", "Post_install", "2025-06-01T12:00:00+00:00");
  file("m4", "J-7/b", "pre_install", "2025-06-01T12:00:00+00:00");
  file("m5", "J2", "post_install", "2025-06-01T12:00:00+00:00");
  file("m6", "J-7/b", "post_install", "2025-06-01T12:00:00+00:00", "t2");
  // The newer analysis's verdicts lose to the older one's where both speak.
  analysis("a1", "m1", "2025-06-01T10:05:00+00:00",
           R"({"profile":"combined","success":true,"caption":"Inverter, first look",)"
           R"("quality_assessment":{"is_acceptable":false,"issues":["blur"],"reason":"Blurred"},)"
           R"("overlay_metadata":{"address":"12 Mill Lane","postcode":"LS6 2AB","latitude":53.82,)"
           R"("longitude":-1.57,"installer_name":"Sam","has_overlay":true}})");
  // This newer analysis of m1 calls the photo acceptable where a1 did not, and is the only one to
  // judge relevance. That separates a field where the older one wins from a field it leaves open.
  analysis(
      "a2", "m1", "2025-06-01T10:10:00+00:00",
      R"({"profile":"combined","success":true,"caption":"Inverter","suggested_tags":["inverter","loft"],)"
      R"("detected_objects":[{"label":"inverter","confidence":0.5,"box_2d":[1,2,3,4]}],)"
      R"("quality_assessment":{"is_acceptable":true,"issues":[],"reason":"Sharp"},)"
      R"("relevance_assessment":{"is_relevant":true,"phase_applicable":true,"expected_equipment":[],)"
      R"("found_equipment":["inverter"],"missing_equipment":[],"reason":"Shown"},)"
      R"("overlay_metadata":{"address":"not stamped","has_overlay":false},"raw_response":"kept out"})");
  // The newest analysis of m1 is not JSON at all; it must be passed over without failing the
  // manifest.
  analysis("a3", "m1", "2025-06-01T10:20:00+00:00", "not an analysis");
  // A stamp the photo does not carry leaves the overlay empty.
  analysis("a4", "m2", "2025-06-01T11:05:00+00:00",
           R"({"profile":"combined","success":true,"overlay_metadata":{"address":"x","has_overlay":false}})");

  // Started directly and not through the shorter helpers, because the exit status and the error
  // stream are checked as well.
  const Ran ran = run({"--session", (root_ / "t1.session").string(), "generate_phase_manifest",
                       R"({"jobId":"J-7/b","phase":"post_install"})"});
  ASSERT_EQ(ran.status, 0) << ran.out << ran.err;
  // Copied into a string at once, since the parsed document is a temporary that is gone after this
  // statement.
  const std::string reply(core::json::parse(ran.out).value().as_string());
  std::smatch stamp;
  // The time in the name is not known beforehand, so the name is found by its shape: the slash of
  // J-7/b turned into an underscore, then eight digits and six. It is an assertion because the
  // path below is built from the match.
  ASSERT_TRUE(std::regex_search(reply, stamp, std::regex("J-7_b_post_install__[0-9]{8}_[0-9]{6}\\.json")))
      << reply;
  const fs::path path = data() / "media" / "manifests" / "t1" / stamp.str();
  // Two photos are counted. None passes quality, since a1's older verdict on m1 is negative and m2
  // has none; one is relevant, through a2.
  EXPECT_EQ(reply,
            fmt::format(R"({{"filename":"{}","path":"{}","photos_passing_quality":0,"photos_relevant":1,)"
                        R"("success":true,"total_photos":2}})",
                        stamp.str(), path.string()));
  EXPECT_NE(ran.err.find("📋 Generated phase manifest: " + path.string() + " (2 photos)"), std::string::npos)
      << ran.err;

  const std::string text = SolvaroInvoke::slurp(path);
  std::smatch generated;
  // The time is read from the manifest itself so that it can be put into the golden text.
  ASSERT_TRUE(std::regex_search(text, generated, std::regex("\"generated_at\": \"([^\"]+)\"")));
  std::string golden = SolvaroInvoke::slurp(std::string(TEST_SOURCE_DIR) +
                                            "/../../src/tests/media/golden_generated_manifest.json");
  // The marker is six characters long and stands twice in the golden file. Each pass replaces the
  // first one left, so a golden file with fewer than two would make replace throw.
  for (int twice = 0; twice < 2; ++twice) golden.replace(golden.find("${NOW}"), 6, generated[1].str());
  EXPECT_EQ(text, golden);
}

TEST_F(ManifestInvoke, EmptyPhasesCaseAndLargeJobs) {
  // The phase's one file is the oldest of 501.
  file("m1", "J2", "post_install", "2025-06-01T10:00:00+00:00");
  // The recursive query counts from 1 to 500 and makes the ids n1 to n500. All are newer than m1,
  // so any cap on the newest files of the job would push m1 out.
  sql(R"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)
         INSERT INTO media_files (id, tenant_id, user_id, filename, original_filename, file_type, mime_type,
           file_size, file_path, job_id, phase, created_at, updated_at)
         SELECT 'n' || i, 't1', 'u1', 'f', 'f', 'photo', 'image/jpeg', 1, 't1/f', 'J2', 'pre_install',
           '2025-07-01T00:00:00+00:00', 'x' FROM n;)");
  // The first phase differs from the second only in its capital, which makes it the empty one.
  const auto replies = generate({{"J2", "Post_install"}, {"J2", "post_install"}, {"J2", "pre_install"}});
  ASSERT_EQ(replies.size(), 3u);
  const auto& [empty_reply, empty_file] = replies[0];
  EXPECT_TRUE(empty_reply.ends_with(
      R"("photos_passing_quality":0,"photos_relevant":0,"success":true,"total_photos":0})"))
      << empty_reply;
  // An empty phase still writes a file, with the list closed on the same line and no newline after
  // the last brace.
  EXPECT_TRUE(empty_file.ends_with("  \"photos_relevant\": 0,\n  \"photos\": []\n}")) << empty_file;
  EXPECT_TRUE(replies[1].first.ends_with(R"("total_photos":1})")) << replies[1].first;
  EXPECT_NE(replies[1].second.find("\"file_id\": \"m1\""), std::string::npos);
  // All 500 are counted, so the listing is not cut to a page.
  EXPECT_TRUE(replies[2].first.ends_with(R"("total_photos":500})")) << replies[2].first;

  // The session is required before the phase matters; "p" holds no files for this job.
  EXPECT_EQ(call("", "generate_phase_manifest", R"({"jobId":"J2","phase":"p"})"), "err Not authenticated");
}

}  // namespace
