#include "descriptions.hpp"

#include "solvaro/command/description.hpp"
#include "solvaro/media/gallery_commands.hpp"
#include "solvaro/media/manifest_commands.hpp"
#include "solvaro/media/media_command_table.hpp"
#include "solvaro/media/settings_commands.hpp"
#include "solvaro/media/upload_commands.hpp"

namespace solvaro::media {
namespace {

constexpr command::Description kDescriptions[]{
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
