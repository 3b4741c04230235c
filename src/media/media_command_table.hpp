// The media library's slice of the command table.
#pragma once

#include "solvaro/command/command.hpp"
#include "solvaro/media/gallery_commands.hpp"
#include "solvaro/media/manifest_commands.hpp"
#include "solvaro/media/settings_commands.hpp"
#include "solvaro/media/upload_commands.hpp"

namespace solvaro::media {

inline constexpr auto kCommands =
    command::merge_command_tables(kUploadCommands, kGalleryCommands, kSettingsCommands, kManifestCommands);

}  // namespace solvaro::media
