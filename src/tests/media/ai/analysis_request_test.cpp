// What the AI model is sent, byte for byte: each profile's envelope, the
// verification's with and without an installation type, and the connection
// test, against golden files; the schemas are in the order they are written.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "solvaro/media/ai/analysis_prompt.hpp"
#include "solvaro/media/ai/model_request.hpp"

namespace solvaro::media::ai {
namespace {

// Reads in binary so that line ends are compared as stored. One final line feed is dropped, so a
// golden file may end with a newline that the envelope lacks. A missing file is reported by name
// and gives an empty string; gtest's ASSERT macros cannot be used in a function that returns a
// value.
std::string golden(const std::string& name) {
  std::ifstream in(std::string(TEST_SOURCE_DIR) + "/media/ai/golden/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The data is the Base64 text of the eight-byte PNG signature, which the stored-bytes test below
// encodes itself.
InlineImage tiny() { return {.mime_type = "image/png", .data = std::string("iVBORw0KGgo=")}; }

// "Combined" with a capital is not a known profile and has a golden file of its own, whose name
// differs from the known one's only in case.
TEST(AnalysisRequest, EveryProfileSendsItsGoldenEnvelope) {
  for (const std::string profile : {"combined", "segmentation", "auto_classify", "text_extraction",
                                    "object_detection", "scene_description", "Combined"}) {
    const std::string sent = ai_proxy_envelope(build_analysis_request(build_analysis_prompt(profile), tiny()));
    EXPECT_EQ(sent, golden("analysis_" + profile + ".json")) << profile;
    // Guards the golden file too: a text that matches but is not valid JSON would still fail.
    EXPECT_TRUE(core::json::parse(sent)) << profile;
  }
}

// The flag given to the schema must agree with the prompt: true with an installation type, false
// without one.
TEST(AnalysisRequest, VerificationSendsItsGoldenEnvelope) {
  const auto with_type = build_verification_request(build_verification_prompt("Solar", "mid_install"),
                                                    build_verification_schema(true), tiny());
  EXPECT_EQ(ai_proxy_envelope(with_type), golden("verification_solar_mid_install.json"));
  const auto without = build_verification_request(build_verification_prompt(std::nullopt, "post_install"),
                                                  build_verification_schema(false), tiny());
  EXPECT_EQ(ai_proxy_envelope(without), golden("verification_no_type.json"));
  EXPECT_EQ(ai_proxy_envelope(connection_test_request()), golden("connection_test.json"));
}

// An image holds either raw bytes or text that is already Base64, and both must give the same
// envelope. The 8 bytes become 12 characters: two groups of three give 8, and the last two bytes
// give 3 and a "=".
TEST(AnalysisRequest, StoredBytesAreEncodedAsThePagesTextIsSent) {
  const std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto prompt = build_analysis_prompt("combined");
  EXPECT_EQ(ai_proxy_envelope(build_analysis_request(prompt, {.mime_type = "image/png", .data = bytes})),
            ai_proxy_envelope(build_analysis_request(prompt, tiny())));
  // The page's text is sent as it is, escaped where JSON needs it.
  const auto odd = ai_proxy_envelope(build_analysis_request(prompt, {.mime_type = "a\"b", .data = std::string("x\"y")}));
  EXPECT_NE(odd.find(R"({"inline_data":{"data":"x\"y","mime_type":"a\"b"}})"), std::string::npos) << odd;
}

// Held in the order they are written: reading in the payload form (keys
// sorted) and writing again gives the same text.
TEST(AnalysisRequest, SchemasAreCompactAndInKeyOrder) {
  std::vector<std::string> schemas{build_verification_schema(true), build_verification_schema(false)};
  for (const std::string profile :
       {"combined", "segmentation", "auto_classify", "object_detection", "scene_description"}) {
    // Read without a check, so only profiles that have a schema belong in the list;
    // text_extraction has none and is left out.
    schemas.emplace_back(*build_analysis_prompt(profile).response_schema);
  }
  for (const auto& schema : schemas) {
    // The round trip gives the same text only if the keys are already sorted and there is no white
    // space between tokens, so a schema edited by hand has to keep both.
    auto value = core::json::parse_payload(schema);
    ASSERT_TRUE(value) << schema;
    EXPECT_EQ(core::json::to_text(*value), schema);
  }
}

// Profile names match exactly, so a capital or a leading space is enough to miss. The whole struct
// is compared, which means no schema and no other setting may be filled in. An empty name leaves
// the prompt ending in "Profile: " with its space.
TEST(AnalysisRequest, ProfilesOutsideTheTableAskForFreeText) {
  for (const std::string profile : {"Combined", " combined", "classification", "detection", ""}) {
    const AnalysisPrompt prompt = build_analysis_prompt(profile);
    EXPECT_EQ(prompt, (AnalysisPrompt{.prompt = "Analyze this image. Profile: " + profile})) << profile;
  }
  EXPECT_TRUE(build_analysis_prompt("segmentation").disable_thinking);
  EXPECT_FALSE(build_analysis_prompt("text_extraction").response_schema);
}

TEST(VerificationPrompt, HintsFollowTheInstallationTypeAndPhaseTables) {
  const std::string solar = phase_equipment_hint("solar", "");
  EXPECT_TRUE(solar.starts_with("solar PV installation (may include:")) << solar;
  EXPECT_TRUE(solar.ends_with("\n   Phase: installation documentation"));
  // The type is matched without regard to case, and "mid" is another name for "mid_install".
  EXPECT_EQ(phase_equipment_hint("Solar", "mid_install"),
            phase_equipment_hint("solar", "mid"));
  EXPECT_TRUE(phase_equipment_hint("x", "mid_install").ends_with("IN PROGRESS (partial installation, work being done)"));
  EXPECT_EQ(phase_equipment_hint("ESH", ""), phase_equipment_hint("electric_storage_heaters", ""));
  EXPECT_TRUE(phase_equipment_hint("esh", "").starts_with("electric storage heater installation"));
  // Near misses of known names, such as a missing plural or a hyphen, must fall back to the
  // general wording.
  for (const std::string other : {"electric_storage_heater", "loft_insulation", "heat-pump", "air_source_heat_pump"}) {
    EXPECT_TRUE(phase_equipment_hint(other, "").starts_with("renewable energy installation\n")) << other;
  }
  // Unlike the type, the phase is matched exactly: "PRE" in capitals is not recognised.
  for (const std::string phase : {"PRE", " pre_install", "pre-install"}) {
    EXPECT_TRUE(phase_equipment_hint("solar", phase).ends_with("Phase: installation documentation")) << phase;
  }
}

// An empty type still counts as a type. Only nullopt removes the relevance section, and the
// "relevance" key of the expected answer with it.
TEST(VerificationPrompt, TheRelevanceSectionComesWithAnyInstallationType) {
  const std::string none = build_verification_prompt(std::nullopt, "pre_install");
  const std::string empty = build_verification_prompt("", std::nullopt);
  EXPECT_EQ(none.find("2. JOB RELEVANCE CHECK:"), std::string::npos);
  EXPECT_EQ(none.find("\"relevance\""), std::string::npos);
  // The run of line feeds is what remains where the section is left out.
  EXPECT_NE(none.find("(1-2 sentences)\n\n\nSITE CHECK"), std::string::npos);
  EXPECT_TRUE(none.ends_with("work-site photo\"\n  }\n}"));
  EXPECT_NE(empty.find("This photo is for: renewable energy installation\n   Phase: installation documentation\n"),
            std::string::npos);
  EXPECT_TRUE(empty.ends_with("the solar installation\"\n  }\n}"));
  // The lengths differ by 47 + 790 + 213 = 1050 bytes plus the hint, so rewording text that only a
  // typed prompt has means updating this sum.
  EXPECT_EQ(empty.size(), none.size() + 47 + 790 + 213 + phase_equipment_hint("", "").size());
}

}  // namespace
}  // namespace solvaro::media::ai
