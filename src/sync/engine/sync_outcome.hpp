// What the push decided for one row of the sync queue.
#pragma once

#include <optional>
#include <string>
#include <variant>

namespace solvaro::sync {

namespace outcome {
struct Uploaded {};  // sent and recorded: the row goes, the upload counts
struct Dropped {};   // nothing left to do: the row goes
struct Failed {      // this attempt failed: the row counts it
  std::string message;
};
// The drain ends here, this row and the rest untouched: the upload service
// asked to wait (no message), or the session can no longer send (its text).
struct Stopped {
  std::optional<std::string> session_message;
};
struct Refused {  // the office refused the job's photos for good
  std::string job_id;
  std::string message;
};
}  // namespace outcome

using SyncItemOutcome =
    std::variant<outcome::Uploaded, outcome::Dropped, outcome::Failed, outcome::Stopped, outcome::Refused>;

}  // namespace solvaro::sync
