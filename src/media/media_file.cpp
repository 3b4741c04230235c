/*
 * Converts a media file record to JSON text and back; text that cannot be read gives an error
 * result.
 */
#include "solvaro/media/media_file.hpp"

namespace solvaro {

std::string serialize_media_file(const MediaFile& file) {
  return core::json::to_text(file);
}

core::Result<MediaFile> media_file_from_json(std::string_view text) {
  return core::json::from_text<MediaFile>(text);
}

}  // namespace solvaro
