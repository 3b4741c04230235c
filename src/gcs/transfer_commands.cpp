/*
 * Moves whole objects between the connected bucket and command arguments or answers. Downloads go
 * through one fetch that adds the caller's failure text, and the commands then reshape the bytes
 * as numbers or Base64. Uploads go through one helper that also serves callers already holding a
 * connection. The commands pass the explorer's gate before any transfer; the shared helpers do
 * not, so a new caller must do that itself.
 */
#include "solvaro/gcs/transfer_commands.hpp"

#include "core/base/base64.hpp"
#include "solvaro/gcs/object_names.hpp"
#include "solvaro/media/media_naming.hpp"
#include "solvaro/gcs/gcs_command_table.hpp"

namespace solvaro::gcs {
namespace {

// By the text after the path's last "."; a path without one has no type.
std::string mime_type_of(std::string_view object_path) {
  // A name such as "photos/roof" gets the generic type here, because there is no extension for the
  // media lookup to read.
  if (object_path.find('.') == std::string_view::npos) return "application/octet-stream";
  return media::mime_type_for_extension(object_path);
}

// The object's bytes, or the client's failure after `context`.
core::Result<std::string> fetch(const GcsExplorer& explorer, std::string_view object_path, std::string_view context) {
  // The return type is spelled out because the two returns differ, one an unexpected error and one
  // a Result, and deduction would fail.
  return explorer.with_connection([&](const GcsConnection& connection) -> core::Result<std::string> {
    auto bytes = connection.client->download(connection.config.bucket_name, object_path);
    if (!bytes) return std::unexpected(bytes.error().context(context));
    return bytes;
  });
}

}  // namespace

core::Result<std::string> download_object_bytes(const GcsExplorer& explorer, std::string_view object_path) {
  return fetch(explorer, object_path, "Failed to download");
}

// Takes the connection and not the explorer, so a caller inside with_connection can build the
// object name and store it through the same connection. The answered address is composed from the
// bucket and name, not read from the service's reply.
core::Result<std::string> upload_object_bytes(const GcsConnection& connection, std::string_view object,
                                              std::string_view bytes, std::string_view content_type) {
  if (auto stored = connection.client->upload(connection.config.bucket_name, object, bytes, content_type); !stored) {
    return std::unexpected(stored.error().context("Failed to upload"));
  }
  return storage_url(connection.config.bucket_name, object);
}

core::Result<std::vector<std::uint8_t>> gcs_download_object(GcsExplorer& explorer, const ObjectPathArgs& args) {
  TRY(explorer.gate());
  const std::string bytes = TRY(download_object_bytes(explorer, args.object_path));
  // Each char converts modulo 256, so a byte held as -1 in a signed char comes out as 255. This
  // makes a second full copy of the object.
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

core::Result<std::string> gcs_get_object_base64(GcsExplorer& explorer, const ObjectPathArgs& args) {
  TRY(explorer.gate());
  const std::string bytes = TRY(download_object_bytes(explorer, args.object_path));
  return core::base64_encode(bytes, core::kBase64Standard);
}

core::Result<std::pair<std::string, std::string>> gcs_get_image_for_analysis(GcsExplorer& explorer,
                                                                             const ObjectPathArgs& args) {
  TRY(explorer.gate());
  // Calls fetch directly because its failure text differs from that of download_object_bytes. The
  // MIME type comes from the path alone; the bytes are not inspected.
  const std::string bytes = TRY(fetch(explorer, args.object_path, "Failed to download object"));
  return std::pair{core::base64_encode(bytes, core::kBase64Standard), mime_type_of(args.object_path)};
}

core::Result<std::string> gcs_upload_object(GcsExplorer& explorer, const UploadObjectArgs& args) {
  TRY(explorer.gate());
  return explorer.with_connection([&](const GcsConnection& connection) -> core::Result<std::string> {
    if (!args.is_base64) return upload_object_bytes(connection, args.object_path, args.data, args.content_type);
    auto decoded = core::base64_decode(args.data, core::kBase64Standard);
    // A decoding failure returns before anything is sent, so it leaves the bucket untouched.
    if (!decoded) return core::fail(core::ErrorKind::invalid_input, "Invalid base64: " + decoded.error().message);
    // A view onto the decoded buffer, not a copy: decoded must outlive the upload call. Empty data
    // gives a view of length zero, which is stored as an empty object.
    const std::string_view bytes(reinterpret_cast<const char*>(decoded->data()), decoded->size());
    return upload_object_bytes(connection, args.object_path, bytes, args.content_type);
  });
}

GCS_TRANSFER_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::gcs
