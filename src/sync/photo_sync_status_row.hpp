// How far one media file of a job got on its way to the cloud.
#pragma once

#include <optional>
#include <string>

namespace solvaro {

struct PhotoSyncStatusRow {
  std::string id;
  bool synced = false;                    // the file has an upload time
  std::optional<std::string> last_error;  // refusal text, else the greatest queue error

  friend bool operator==(const PhotoSyncStatusRow&, const PhotoSyncStatusRow&) = default;
};

}  // namespace solvaro
