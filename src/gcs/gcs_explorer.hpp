// The cloud storage explorer: a developer tool over one Cloud Storage
// bucket, present in every build and working only in a development build.
//
// Its one piece of state is the connection: the storage client and the
// bucket and prefix it serves, kept together in one slot behind a
// read-write lock, so a command never pairs a new client with an old bucket.
// Bucket-bound commands hold the slot for reading until their storage work
// is answered; `gcs_connect` and `gcs_disconnect` replace it for writing and
// so wait for them. Nothing fills the slot at start: not connected until a
// `gcs_connect` succeeds, and a failed one leaves the earlier connection.
#pragma once

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/clock.hpp"
#include "core/base/guarded.hpp"
#include "core/base/result.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/gcs/credentials.hpp"
#include "solvaro/gcs/storage_client.hpp"

namespace solvaro::gcs {

inline constexpr std::string_view kReleaseBuildRefusal =
    "The cloud storage explorer is only available in desktop development builds";
inline constexpr std::string_view kNotConnected = "Not connected to GCS";

// Whether this program was built as a development build.
bool development_build();

struct GcsConfig {
  std::string bucket_name;
  std::optional<std::string> prefix;  // joined to what follows it as it stands
};

struct GcsConnection {
  std::shared_ptr<const StorageClient> client;
  GcsConfig config;
};

using ConnectionSlot = core::SharedGuarded<std::optional<GcsConnection>>;

struct GcsExplorer {
  bool enabled = false;  // a development build: `development_build()`
  std::shared_ptr<core::Guarded<Database>> db;  // where the last connection is noted
  std::shared_ptr<const core::Clock> clock = std::make_shared<core::SystemClock>();
  Environment env = process_environment;  // where the credentials are found
  core::net::ClientFactory http;
  std::ostream* out = &std::cout;         // progress lines
  std::shared_ptr<ConnectionSlot> connection = std::make_shared<ConnectionSlot>();

  // Refuses every command of a release build, before it does anything.
  [[nodiscard]] core::Result<void> gate() const;
  void say(std::string_view line) const;

  // Runs `work` on the connection, held for reading until it returns;
  // fails with "Not connected to GCS" when there is none.
  template <class F>
  auto with_connection(F&& work) const -> decltype(work(std::declval<const GcsConnection&>())) {
    auto held = TRY(connection->read());
    if (!*held) return core::fail(core::ErrorKind::invalid_input, std::string(kNotConnected));
    return work(**held);
  }
};

}  // namespace solvaro::gcs
