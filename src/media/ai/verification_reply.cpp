/*
 * Reads the reply to a photo verification into an AnalysisResult. The model's text is taken from
 * the reply, its JSON candidate is parsed, and the sections quality, relevance, site and overlay
 * are read in turn. The order matters: the site step comes after the relevance section and may
 * replace its verdict. The closing log line therefore reports the verdicts as they finally stand.
 */
#include "solvaro/media/ai/verification_reply.hpp"

#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "solvaro/media/ai/model_reply.hpp"
#include "solvaro/media/ai/reply_parsing.hpp"

namespace solvaro::media::ai {
namespace {

using core::json::Value;

// Missing and non-boolean values are neither false nor true. Negating is_false therefore gives a
// lenient test and is_true a strict one.
bool is_false(const Value* v) { return v != nullptr && v->is_bool() && !v->as_bool(); }
bool is_true(const Value* v) { return v != nullptr && v->is_bool() && v->as_bool(); }

// Passes null on, so a missing section reads like a missing member and needs no test of its own.
const Value* member(const Value* v, std::string_view key) { return v != nullptr ? v->find(key) : nullptr; }

std::optional<std::string> text_of(const Value* v) {
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return std::string(v->as_string());
}

std::vector<std::string> texts_of(const Value* list) {
  std::vector<std::string> out;
  if (list == nullptr || !list->is_array()) return out;
  for (const Value& v : list->as_array()) {
    if (v.is_string()) out.emplace_back(v.as_string());
  }
  return out;
}

std::optional<double> number_of(const Value* v) {
  if (v == nullptr || !v->is_number()) return std::nullopt;
  return v->to_f64();
}

std::string shown(std::optional<bool> verdict) {
  if (!verdict) return "None";
  return *verdict ? "Some(true)" : "Some(false)";
}

std::string shown(const std::optional<double>& n) {
  return n ? "Some(" + core::json::f64_text(*n) + ")" : "None";
}

std::string shown(const std::optional<std::string>& text) {
  if (!text) return "None";
  std::string out = "Some(";
  core::json::append_string(out, *text);
  return out + ")";
}

// The equipment list is left empty, so a fixed verdict also discards what the relevance section
// had found.
RelevanceAssessment fixed_verdict(bool relevant, bool applicable, std::string reason) {
  return RelevanceAssessment{.is_relevant = relevant, .phase_applicable = applicable, .reason = std::move(reason)};
}

}  // namespace

bool is_pre_install(const std::optional<std::string>& phase) {
  return !phase || phase->empty() || *phase == "pre" || *phase == "pre_install";
}

AnalysisResult read_verification_reply(const Value& reply, bool pre_install, bool relevance_asked,
                                       std::ostream& out) {
  const std::string_view text = ai_reply_text(reply);
  out << "🔍 Photo verification response: " << text << '\n';
  // Without a candidate the whole text goes to the parser, so plain prose ends in the same failure
  // as broken JSON.
  const std::string_view json = extract_json_text(text).value_or(text);
  AnalysisResult result{.profile = "photo_verification",
                        .success = true,
                        .raw_response = std::string(text),
                        .model_used = ai_model_name(reply)};
  auto parsed = core::json::parse(json);
  if (!parsed) {
    result.success = false;
    // The verdicts stay unset, and the closing line logs None for both.
    result.error = "Failed to parse verification response";
  } else {
    const Value* answer = &*parsed;
    if (const Value* quality = answer->find("quality")) {
      // A quality section without a boolean `acceptable` counts as acceptable.
      result.quality_assessment = QualityAssessment{.is_acceptable = !is_false(quality->find("acceptable")),
                                                    .issues = texts_of(quality->find("issues")),
                                                    .reason = text_of(quality->find("reason")).value_or("")};
    }
    if (const Value* relevance = answer->find("relevance")) {
      result.relevance_assessment = RelevanceAssessment{.is_relevant = !is_false(relevance->find("relevant")),
                                                        .phase_applicable = true,
                                                        .found_equipment = texts_of(relevance->find("equipment_visible")),
                                                        .reason = text_of(relevance->find("reason")).value_or("")};
    } else if (!pre_install && relevance_asked) {
      // Reached when the relevance section is missing although it was asked for; if it was not
      // asked for, the verdict stays unset.
      result.relevance_assessment = fixed_verdict(true, true, "Assumed relevant - could not parse response");
    }
    const Value* site = answer->find("site");
    // An implausible site overrides everything, pre-install included: relevant true with plausible
    // false ends as not relevant, with the site's reason. A missing site section does not count as
    // implausible.
    if (is_false(member(site, "plausible"))) {
      std::string reason = text_of(member(site, "reason")).value_or("");
      if (reason.empty()) reason = "Subject does not look like a property or work-site photo";
      result.relevance_assessment = fixed_verdict(false, true, std::move(reason));
    } else if (pre_install) {
      // Before installation the relevance section is overruled as well: even relevant false
      // becomes relevant, with phase_applicable false.
      result.relevance_assessment =
          fixed_verdict(true, false, "Site photo confirmed — pre-install accepts any site conditions");
    }
    const Value* overlay = answer->find("overlay");
    // The stamp needs an explicit true. Passing this test also proves that overlay is not null, so
    // it can be dereferenced below.
    if (is_true(member(overlay, "has_overlay"))) {
      // Kinds are not converted: a latitude given as the string "51.5" is left out, as is a
      // numeric altitude.
      OverlayMetadata stamp{.address = text_of(overlay->find("address")),
                            .postcode = text_of(overlay->find("postcode")),
                            .latitude = number_of(overlay->find("latitude")),
                            .longitude = number_of(overlay->find("longitude")),
                            .gps_accuracy = text_of(overlay->find("gps_accuracy")),
                            .altitude = text_of(overlay->find("altitude")),
                            .compass = text_of(overlay->find("compass")),
                            .installer_name = text_of(overlay->find("installer_name")),
                            .timestamp = text_of(overlay->find("timestamp")),
                            .has_overlay = true};
      // Logged before the stamp is moved into the result.
      out << "📍 Overlay metadata extracted: address=" << shown(stamp.address) << ", coords=("
          << shown(stamp.latitude) << ", " << shown(stamp.longitude) << ")\n";
      result.overlay_metadata = std::move(stamp);
    }
  }
  // Left empty when there is no assessment, so the log tells None apart from Some(false).
  std::optional<bool> quality, relevance;
  if (result.quality_assessment) quality = result.quality_assessment->is_acceptable;
  if (result.relevance_assessment) relevance = result.relevance_assessment->is_relevant;
  out << "🔍 Photo verification complete: quality=" << shown(quality) << ", relevance=" << shown(relevance) << '\n';
  return result;
}

}  // namespace solvaro::media::ai
