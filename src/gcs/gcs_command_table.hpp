// The cloud storage explorer's slice of the command table.
// It lists each file's commands and declares their runners, and holds no
// request record or body: the table the application merges compiles without
// them, and each file of commands includes it to define its runners.
#pragma once

#include <array>

#include "solvaro/command/command_entry.hpp"

namespace solvaro::gcs {

#define GCS_CONNECTION_COMMANDS(X)        \
  X(gcs_connect, task, gcs_connect)       \
  X(gcs_status, task, gcs_status)         \
  X(gcs_disconnect, task, gcs_disconnect)
GCS_CONNECTION_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kConnectionCommands{GCS_CONNECTION_COMMANDS(SOLVARO_COMMAND_ENTRY)};

#define GCS_LISTING_COMMANDS(X)               \
  X(gcs_list_buckets, task, gcs_list_buckets) \
  X(gcs_list_objects, task, gcs_list_objects)
GCS_LISTING_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kListingCommands{GCS_LISTING_COMMANDS(SOLVARO_COMMAND_ENTRY)};

#define GCS_TRANSFER_COMMANDS(X)                                  \
  X(gcs_download_object, task, gcs_download_object)               \
  X(gcs_get_object_base64, task, gcs_get_object_base64)           \
  X(gcs_get_image_for_analysis, task, gcs_get_image_for_analysis) \
  X(gcs_upload_object, task, gcs_upload_object)
GCS_TRANSFER_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kTransferCommands{GCS_TRANSFER_COMMANDS(SOLVARO_COMMAND_ENTRY)};

#define GCS_TRAINING_COMMANDS(X)                                  \
  X(gcs_upload_training_data, task, gcs_upload_training_data)     \
  X(gcs_save_analysis_result, task, gcs_save_analysis_result)     \
  X(gcs_load_analysis_result, task, gcs_load_analysis_result)
GCS_TRAINING_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kTrainingCommands{GCS_TRAINING_COMMANDS(SOLVARO_COMMAND_ENTRY)};

inline constexpr auto kCommands =
    command::merge_command_tables(kConnectionCommands, kListingCommands, kTransferCommands, kTrainingCommands);

}  // namespace solvaro::gcs
