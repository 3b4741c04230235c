/*
 * Collects the descriptions of the media commands, from uploads to manifests, in one constant
 * array that the accessor returns as a span.
 */
#include "descriptions.hpp"

#include "solvaro/command/description.hpp"
#include "solvaro/database/analysis_queries.hpp"
#include "solvaro/database/media_queries.hpp"
#include "solvaro/database/media_upload_queries.hpp"
#include "solvaro/database/settings_queries.hpp"
#include "solvaro/database/sync_queries.hpp"
#include "solvaro/media/gallery_commands.hpp"
#include "solvaro/media/manifest_commands.hpp"
#include "solvaro/media/manifest_entry.hpp"
#include "solvaro/media/manifest_paths.hpp"
#include "solvaro/media/media_command_table.hpp"
#include "solvaro/media/media_naming.hpp"
#include "solvaro/media/media_paths.hpp"
#include "solvaro/media/media_store.hpp"
#include "solvaro/media/phase_manifest_file.hpp"
#include "solvaro/media/settings_commands.hpp"
#include "solvaro/media/text_list_json.hpp"
#include "solvaro/media/upload_commands.hpp"

namespace solvaro::media {
namespace {

// The unnamed namespace gives the array internal linkage, so the other modules can use the same
// name without a clash at link time.
constexpr command::Description kDescriptions[]{
    // Entries follow the order of the lists here, then the order within each list.
    MEDIA_UPLOAD_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    MEDIA_GALLERY_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    MEDIA_SETTINGS_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    MEDIA_MANIFEST_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
};

}  // namespace
}  // namespace solvaro::media

namespace solvaro::tools {

std::span<const command::Description> media_descriptions() {
  return solvaro::media::kDescriptions;
}

}  // namespace solvaro::tools
