/*
 * Supplies two independent pieces of a photo's upload: a summary built from its stored analysis,
 * and the photo's bytes. The summary is a plain conversion that cannot report failure, while the
 * reading can fail and then both logs the fault and returns it.
 */
#include "solvaro/media/upload_support.hpp"

#include <fmt/format.h>

#include "core/base/log.hpp"
#include "core/base/read_file.hpp"
#include "solvaro/media/media_paths.hpp"

namespace solvaro::media {

// The device's own summary carries no confidence of its own.
constexpr double kSummaryConfidence = 0.85;

backend::PhotoPreValidation ai_metadata_from_analysis(const AnalysisResult& analysis, std::string analyzed_at) {
  backend::PhotoPreValidation summary{.scene_description = analysis.caption.value_or(""),
                                      .analyzed_at = std::move(analyzed_at),
                                      .model_used = analysis.model_used.value_or("photo-analysis"),
                                      .confidence = kSummaryConfidence,
                                      .is_valid = true};
  // An analysis without tags leaves detected_objects empty; two tags give two objects, each at
  // 0.85.
  for (const auto& tag : analysis.suggested_tags.value_or(std::vector<std::string>{})) {
    summary.detected_objects.push_back({.label = tag, .confidence = kSummaryConfidence});
  }
  return summary;
}

core::Result<std::vector<std::uint8_t>> read_photo_file(const std::filesystem::path& media_dir,
                                                        std::string_view relative, std::string_view label,
                                                        std::ostream& err) {
  // Used for the log lines only; the file is opened through the resolved path below.
  const std::filesystem::path shown = media_dir / relative;
  // Logs the full path on `err`, but returns a message with just the label and the cause.
  auto fault = [&](const std::string& cause) {
    core::console_line(err, "solvaro::media", spdlog::level::warn,
                       fmt::format("⚠️ Media file read error: {} - {}", shown.string(), cause));
    return core::fail(fmt::format("{}: could not read the photo ({})", label, cause));
  };
  auto path = resolve_stored_path(media_dir, relative);
  if (!path) return fault(path.error().message);
  auto read = core::read_file(*path, kMediaFileCap);
  if (!read) return fault(read.error().message);
  // A successful read with no content object means the file does not exist, which gets its own
  // wording; an empty file passes and gives an empty vector.
  if (!*read) {
    core::console_line(err, "solvaro::media", spdlog::level::warn, "🗑️ Media file missing: " + shown.string());
    return core::fail(fmt::format("{}: the photo file is missing from this device and cannot be uploaded", label));
  }
  return std::vector<std::uint8_t>((*read)->begin(), (*read)->end());
}

}  // namespace solvaro::media
