// The media library's slice of the command table.
// It lists each file's commands and declares their runners, and holds no
// request record or body: the table the application merges compiles without
// them, and each file of commands includes it to define its runners.
#pragma once

#include <array>

#include "solvaro/command/command_entry.hpp"

namespace solvaro::media {

#define MEDIA_UPLOAD_COMMANDS(X)                \
  X(upload_media_file, task, upload_media_file) \
  X(upload_media_file_base64, task, upload_media_file_base64)
MEDIA_UPLOAD_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kUploadCommands{MEDIA_UPLOAD_COMMANDS(SOLVARO_COMMAND_ENTRY)};

#define MEDIA_GALLERY_COMMANDS(X)                                   \
  X(list_media_files, task, list_media_files)                       \
  X(get_media_file, task, get_media_file)                           \
  X(update_media_file, task, update_media_file)                     \
  X(toggle_media_favorite, task, toggle_media_favorite)             \
  X(update_media_cloud_filename, task, update_media_cloud_filename) \
  X(delete_media_file, task, delete_media_file)                     \
  X(get_media_file_path, task, get_media_file_path)
MEDIA_GALLERY_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kGalleryCommands{MEDIA_GALLERY_COMMANDS(SOLVARO_COMMAND_ENTRY)};

#define MEDIA_SETTINGS_COMMANDS(X)                            \
  X(set_compression_settings, task, set_compression_settings) \
  X(get_compression_settings, task, get_compression_settings) \
  X(get_media_stats, task, get_media_stats)
MEDIA_SETTINGS_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kSettingsCommands{MEDIA_SETTINGS_COMMANDS(SOLVARO_COMMAND_ENTRY)};

#define MEDIA_MANIFEST_COMMANDS(X)                          \
  X(generate_phase_manifest, task, generate_phase_manifest) \
  X(get_phase_manifest, task, get_phase_manifest)           \
  X(list_job_manifests, task, list_job_manifests)
MEDIA_MANIFEST_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kManifestCommands{MEDIA_MANIFEST_COMMANDS(SOLVARO_COMMAND_ENTRY)};

inline constexpr auto kCommands =
    command::merge_command_tables(kUploadCommands, kGalleryCommands, kSettingsCommands, kManifestCommands);

}  // namespace solvaro::media
