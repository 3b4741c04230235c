// What a release's sidecar means for this installation: enforced only with
// a trust list that holds keys (signature, expiry, replay history, staged
// rollout, minimum version, channel), advisory otherwise.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/semver.hpp"
#include "core/base/time.hpp"
#include "hoptane/sidecar.hpp"
#include "hoptane/sidecar_state.hpp"
#include "hoptane/update_metadata.hpp"
#include "hoptane/updater_error.hpp"

namespace hoptane {

// The release entry the sidecar travels with, as the manifest gave it.
struct SignedFacts {
  std::string version;    // the parsed version's text form
  std::string platform;   // the key the entry was chosen under
  std::string url;        // the entry's address text as given
  std::string signature;  // the entry's installer signature text
};

struct SidecarContext {
  const std::optional<Sidecar>& sidecar;
  std::string_view app;
  std::string_view channel;  // the installation's
  const core::SemVer& running;
  const SidecarState& state;
  const std::optional<TrustList>& trust_list;
  bool require_sidecar = false;
  const SignedFacts& facts;
  core::Timestamp now;
};

namespace sidecar_outcome {
struct Offered {
  SidecarSummary summary;
};
struct HeldBack {
  std::uint64_t bucket = 0;
  std::uint8_t percent = 0;
};
}  // namespace sidecar_outcome
using SidecarOutcome = std::variant<sidecar_outcome::Offered, sidecar_outcome::HeldBack>;

std::expected<SidecarOutcome, UpdaterError> check_sidecar(const SidecarContext& context);

// This installation's bucket (0..99) for a release, making and storing the
// install id when the state folder has none.
std::uint64_t rollout_bucket(const SidecarState& state, std::string_view app, std::string_view version);

// SHA-256 of id, app and version run together; the first 8 bytes big-endian, mod 100.
std::uint64_t bucket_hash(std::string_view install_id, std::string_view app, std::string_view version);

// Whether `running` is below `minimum` (leading lower-case "v" dropped); a
// minimum that is no version compares as text, with a warning.
bool below_minimum_version(const core::SemVer& running, std::string_view minimum);

}  // namespace hoptane
