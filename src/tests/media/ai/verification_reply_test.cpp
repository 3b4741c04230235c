// The verification reply's rules: the quality verdict, the relevance verdict
// by site, phase and installation type, and the capture stamp.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "solvaro/media/ai/verification_reply.hpp"

namespace solvaro::media::ai {
namespace {

// A proxy reply whose answer text is `answer`.
core::json::Value reply_of(std::string_view answer) {
  // The literal stops right after the colon because append_string writes the quotes as well as the
  // escapes. That lets an answer that is itself JSON, or spans several lines, arrive as one text
  // value.
  std::string text = R"({"candidates":[{"content":{"parts":[{"text":)";
  core::json::append_string(text, answer);
  text += "}]}}]}";
  return core::json::parse(text).value();
}

// The phase reaches the reader only as the pre-install flag and the type only as present or
// absent, so "solar" stands for any type. The log lines are dropped here; the last test checks
// them.
AnalysisResult verify(std::string_view answer, const std::optional<std::string>& phase,
                      const std::optional<std::string>& type) {
  std::ostringstream lines;
  return read_verification_reply(reply_of(answer), is_pre_install(phase), type.has_value(), lines);
}

// An absent phase, an empty one, "pre" and "pre_install" all count as pre-install.
TEST(PhotoVerification, PreInstallIsNoPhaseOrExactlyPre) {
  for (const auto& phase : {std::optional<std::string>(), std::optional<std::string>(""),
                                                 std::optional<std::string>("pre"), std::optional<std::string>("pre_install")}) {
    EXPECT_TRUE(is_pre_install(phase)) << phase.value_or("(none)");
  }
  // Letter case and the underscore matter: "PRE" and "pre-install" are treated as ordinary phases,
  // which is why "PRE" gets the assumed verdict in the table below.
  for (const std::string phase : {"PRE", "Pre_install", "pre-install", "mid_install"}) {
    EXPECT_FALSE(is_pre_install(phase)) << phase;
  }
}

// The rows pin an order of precedence. An implausible site wins over everything, even pre-install
// or a reply that says relevant. Next, pre-install confirms the photo whatever the reply says.
// Otherwise a given type yields the reply's own verdict, or the assumed one if the reply has none,
// and without a type there is no verdict.
TEST(PhotoVerification, TheRelevanceVerdictFollowsSitePhaseAndType) {
  const RelevanceAssessment assumed{.is_relevant = true, .phase_applicable = true,
                                    .reason = "Assumed relevant - could not parse response"};
  const RelevanceAssessment confirmed{.is_relevant = true, .phase_applicable = false,
                                      .reason = "Site photo confirmed — pre-install accepts any site conditions"};
  // This reason is the fallback for an empty site reason; a non-empty one such as "A cat." is
  // passed on instead.
  const RelevanceAssessment implausible{.is_relevant = false, .phase_applicable = true,
                                        .reason = "Subject does not look like a property or work-site photo"};
  // The equipment list in the reply also holds the number 2, which is skipped because only texts
  // are kept.
  const RelevanceAssessment from_reply{.is_relevant = false, .phase_applicable = true,
                                       .found_equipment = {"inverter"}, .reason = "r"};
  struct Case {
    std::string answer;
    std::optional<std::string> phase;
    std::optional<std::string> type;
    // Empty means that no relevance assessment is expected at all, which differs from one that
    // says not relevant.
    std::optional<RelevanceAssessment> verdict;
  };
  const std::string no_relevance = R"({"site": {"plausible": true}})";
  const std::string says_no = R"({"relevance": {"relevant": false, "equipment_visible": ["inverter", 2], "reason": "r"}})";
  // The row with plausible given as the text "false" shows that only a boolean false marks a site
  // as implausible.
  const Case cases[] = {
      {says_no, "post_install", "solar", from_reply},
      {no_relevance, "post_install", "solar", assumed},
      {no_relevance, "mid_install", std::nullopt, std::nullopt},
      {no_relevance, std::nullopt, "solar", confirmed},
      {no_relevance, "PRE", "solar", assumed},
      {says_no, "pre_install", "solar", confirmed},
      {R"({"relevance": {"relevant": true}, "site": {"plausible": false, "reason": ""}})", "post_install", "solar",
       implausible},
      {R"({"site": {"plausible": false, "reason": "A cat."}})", "pre", std::nullopt,
       RelevanceAssessment{.is_relevant = false, .phase_applicable = true, .reason = "A cat."}},
      {R"({"site": {"plausible": "false"}})", "mid", "solar", assumed},
      {"[]", "mid", std::nullopt, std::nullopt},
      {"[]", "pre", std::nullopt, confirmed},
  };
  for (const auto& c : cases) {
    const AnalysisResult r = verify(c.answer, c.phase, c.type);
    // Even the answer "[]" succeeds: it parses as JSON, and the sections it lacks are simply
    // treated as not given.
    EXPECT_TRUE(r.success) << c.answer;
    EXPECT_EQ(r.relevance_assessment, c.verdict) << c.answer << " " << c.phase.value_or("(none)");
    EXPECT_EQ(r.profile, "photo_verification");
    // The replies built by reply_of name no model, so this is the default; a reply with modelUsed
    // keeps its own name, as the last test shows.
    EXPECT_EQ(r.model_used, "photo-analysis");
  }
}

// Only a boolean false rejects a photo. The text "false", or a quality value that is not an
// object, still gives an acceptable verdict, while a missing quality key gives none. Issues that
// are not texts are dropped.
TEST(PhotoVerification, QualityIsGenerousWhereTheReplyIsVague) {
  struct Case {
    std::string answer;
    std::optional<QualityAssessment> quality;
  };
  const Case cases[] = {
      {R"({"quality": {"acceptable": false, "issues": ["blurry", 3, "too_dark"], "reason": "Soft."}})",
       QualityAssessment{false, {"blurry", "too_dark"}, "Soft."}},
      {R"({"quality": {"acceptable": "false"}})", QualityAssessment{true, {}, ""}},
      {R"({"quality": 7})", QualityAssessment{true, {}, ""}},
      {R"({"site": {}})", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(verify(c.answer, "mid", std::nullopt).quality_assessment, c.quality) << c.answer;
}

TEST(PhotoVerification, TheCaptureStampNeedsHasOverlayTrue) {
  // The answer sits in a Markdown code fence, which must be removed before parsing. Values of the
  // wrong kind do not come through: latitude is a text and altitude a number. The integer -4
  // becomes -4.0, and the empty timestamp is kept as an empty text.
  const AnalysisResult r = verify(R"(```json
{"overlay": {"has_overlay": true, "address": "1 Lane", "latitude": "54.1", "longitude": -4, "altitude": 67,
             "compass": "239°SW", "timestamp": ""}}
```)",
                                  "mid", std::nullopt);
  EXPECT_EQ(r.overlay_metadata, (OverlayMetadata{.address = "1 Lane", .longitude = -4.0, .compass = "239°SW",
                                                 .timestamp = "", .has_overlay = true}));
  // The flag must be a boolean true; neither the text "true" nor an address beside a false flag
  // produces a stamp.
  EXPECT_FALSE(verify(R"({"overlay": {"has_overlay": "true"}})", "mid", std::nullopt).overlay_metadata);
  EXPECT_FALSE(verify(R"({"overlay": {"has_overlay": false, "address": "x"}})", "mid", std::nullopt).overlay_metadata);
}

TEST(PhotoVerification, AnUnreadableAnswerIsAResultNotAFailure) {
  std::ostringstream lines;
  // This reply has no candidates, so the answer text is empty and cannot be parsed.
  const auto reply = core::json::parse(R"({"modelUsed": "m"})").value();
  const AnalysisResult r = read_verification_reply(reply, false, true, lines);
  EXPECT_EQ(r, (AnalysisResult{.profile = "photo_verification", .success = false,
                               .error = "Failed to parse verification response", .raw_response = "",
                               .model_used = "m"}));
  // Both lines are written on failure too, with None for each missing verdict.
  EXPECT_EQ(lines.str(), "🔍 Photo verification response: \n"
                         "🔍 Photo verification complete: quality=None, relevance=None\n");

  std::ostringstream stamp;
  // An empty quality object counts as acceptable, hence Some(true). The coordinates are logged
  // although only the latitude is known. The check searches for a fragment because the log also
  // echoes the answer before it.
  read_verification_reply(reply_of(R"({"quality": {}, "overlay": {"has_overlay": true, "address": "A", "latitude": 54.5}})"),
                          false, false, stamp);
  EXPECT_NE(stamp.str().find("📍 Overlay metadata extracted: address=Some(\"A\"), coords=(Some(54.5), None)\n"
                             "🔍 Photo verification complete: quality=Some(true), relevance=None\n"),
            std::string::npos)
      << stamp.str();
}

}  // namespace
}  // namespace solvaro::media::ai
