/*
 * Binds the general JSON reader and writer to the manifest records, whose field lists in the
 * header decide what is written and read.
 */
#include "solvaro/media/phase_manifest.hpp"

namespace solvaro {

std::string serialize_phase_manifest(const PhaseManifest& manifest) {
  return core::json::to_text(manifest, core::json::Layout::pretty);
}

core::Result<PhaseManifest> phase_manifest_from_json(std::string_view text) {
  return core::json::from_text<PhaseManifest>(text);
}

core::Result<ManifestIdOnly> manifest_id_only_from_json(std::string_view text) {
  return core::json::from_text<ManifestIdOnly>(text);
}

}  // namespace solvaro
