/*
 * Turns tenant, job and phase text into manifest paths under two cleaning rules: a kept manifest's
 * name loses only a few reserved characters, a generated one keeps little but ASCII letters and
 * digits. phase_manifest_path builds on manifest_folder and passes its failure on.
 */
#include "solvaro/media/manifest_paths.hpp"

#include <cstddef>

#include "core/base/utf8.hpp"

namespace solvaro::media {
namespace fs = std::filesystem;
namespace {

bool is_kept_in_generated_name(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'-';
}

// Job id or phase as a generated name carries it.
std::string generated_name_part(std::string_view text) {
  std::string part;
  part.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const auto c = core::decode_utf8(text, i);
    // decode_utf8 moves i on, so `at` still marks the character's first byte. A kept character is
    // ASCII and that byte is all of it; "é1", three bytes, becomes "_1".
    part += c && is_kept_in_generated_name(*c) ? text[at] : '_';
  }
  return part;
}

}  // namespace

std::string sanitize_path_component(std::string_view text) {
  std::string clean(text);
  for (char& c : clean) {
    // Working byte by byte cannot split a UTF-8 character, since the bytes of a multi-byte one are
    // all 0x80 or above.
    if (std::string_view(R"("*/:<>?\|)").find(c) != std::string_view::npos) c = '_';
  }
  return clean;
}

core::Result<fs::path> manifest_folder(const fs::path& base, std::string_view tenant_id) {
  const std::string folder = sanitize_path_component(tenant_id);
  // Checked after cleaning, because the cleaned text names the folder: "a/b" is "a_b" by now and
  // passes, while ".." survives cleaning and would climb out of "manifests".
  if (folder.empty() || folder == "." || folder == ".." || folder.find('\0') != std::string::npos) {
    return core::fail("Invalid tenant id for media storage");
  }
  return base / "manifests" / folder;
}

core::Result<fs::path> phase_manifest_path(const fs::path& base, std::string_view tenant_id, std::string_view job_id,
                                           std::string_view phase) {
  return TRY(manifest_folder(base, tenant_id)) /
         (sanitize_path_component(job_id) + "_" + sanitize_path_component(phase) + ".json");
}

std::string timestamped_manifest_file_name(std::string_view job_id, std::string_view phase,
                                           std::string_view time_text) {
  // time_text goes in uncleaned, so the caller must pass text fit for a file name.
  return generated_name_part(job_id) + "_" + generated_name_part(phase) + "__" + std::string(time_text) + ".json";
}

}  // namespace solvaro::media
