/*
 * Applies the sidecar rules to a release and answers offered, held back or refused.
 * `check_sidecar` goes from trust to policy: signature, expiry, replay against the stored sequence
 * history, staged rollout, and last the history update. The order matters, because later steps act
 * on fields that the signature check has vouched for, and the history is raised only for a release
 * that is offered. The install id and the history live in the state folder; without one, buckets
 * come from a per-process id and no history is kept.
 */
#include "hoptane/sidecar_policy.hpp"

#include <map>
#include <mutex>
#include <utility>

#include "core/base/hmac.hpp"
#include "core/base/log.hpp"
#include "core/base/read_file.hpp"
#include "core/json/reader.hpp"
#include "hoptane/release_wire.hpp"
#include "hoptane/sidecar_signature.hpp"

namespace hoptane {

namespace {

namespace ue = updater_error;

const auto& sidecar_log() {
  static const auto log = core::logger("hoptane::sidecar");
  return log;
}

// A history file holds a few short lines per release; far more is not one.
constexpr std::size_t kHistoryCap = 1u << 20;

// A missing file, a failed read and a file over the cap all give an empty result, which the
// callers treat as having no history.
std::optional<std::string> read_text(const std::filesystem::path& path) {
  auto text = core::read_file(path, kHistoryCap);
  if (!text) return std::nullopt;
  return *std::move(text);
}

// One lock per history file, held from the replay check to the history
// write, so two checks cannot both pass against the same old history.
std::mutex& history_lock(const std::filesystem::path& path) {
  static std::mutex guard;
  static std::map<std::filesystem::path, std::mutex> locks;
  std::lock_guard lock(guard);
  // `guard` covers only this lookup. The returned reference stays valid after it is released
  // because map nodes do not move and no entry is erased.
  return locks[path];
}

// `bucket` is empty when no rollout was evaluated, either because the sidecar has none or because
// it was not verified.
SidecarSummary summary_of(const Sidecar& sidecar, bool verified, std::optional<std::uint64_t> bucket) {
  SidecarSummary summary;
  summary.verified = verified;
  summary.channel = sidecar.channel;
  summary.sequence = sidecar.sequence;
  summary.critical = sidecar.critical;
  if (sidecar.rollout) summary.rollout_percent = sidecar.rollout->percent;
  summary.bucket = bucket;
  summary.key_id = sidecar.sig.key_id;
  summary.expires = sidecar.expires;
  summary.minimum_version = sidecar.minimum_version;
  return summary;
}

}  // namespace

// The version is part of the hash, so an installation can fall in a different bucket for each
// release instead of always being among the last. The first eight digest bytes form a big-endian
// number: bytes ending in 01 2D with zeros before them give 301, hence bucket 1. Changing the
// order of the parts would reshuffle the buckets.
std::uint64_t bucket_hash(std::string_view install_id, std::string_view app, std::string_view version) {
  std::string message(install_id);
  message += app;
  message += version;
  const core::Sha256Digest digest = core::sha256(std::string_view(message));
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) value = (value << 8) | digest[i];
  return value % 100;
}

// A new id is used only once it has been stored. If storing fails, the per-process id takes its
// place, so repeated checks in one run get the same bucket rather than drawing a new one each
// time.
std::uint64_t rollout_bucket(const SidecarState& state, std::string_view app, std::string_view version) {
  if (!state.folder) return bucket_hash(process_install_id(), app, version);
  if (std::optional<std::string> id = read_install_id(*state.folder)) return bucket_hash(*id, app, version);
  const std::string id = new_install_id();
  const std::filesystem::path path = *state.folder / kInstallIdFile;
  if (core::Result<void> stored = persist_state_file(path, id); !stored) {
    sidecar_log()->warn(
        "could not persist the updater install id at {}: {}; using a per-process id, so staged-rollout buckets will "
        "not be stable across launches",
        path.string(), stored.error().message);
    return bucket_hash(process_install_id(), app, version);
  }
  return bucket_hash(id, app, version);
}

// An equal version is not below the minimum. If the minimum is not valid SemVer, the texts are
// compared character by character: running "1.4.0" is below "1.5" because '4' sorts before '5'.
bool below_minimum_version(const core::SemVer& running, std::string_view minimum) {
  std::string_view text = minimum;
  while (text.starts_with('v')) text.remove_prefix(1);
  if (core::Result<core::SemVer> parsed = core::parse_semver(text)) return running < *parsed;
  sidecar_log()->warn("sidecar `minimumVersion` {} is not valid semver", core::log_text(minimum));
  return running.text() < text;
}

std::expected<SidecarOutcome, UpdaterError> check_sidecar(const SidecarContext& context) {
  using sidecar_outcome::HeldBack;
  using sidecar_outcome::Offered;
  // Without a sidecar the result depends on `require_sidecar` alone: an error when it is set,
  // otherwise an offer with no sidecar details.
  if (!context.sidecar) {
    if (context.require_sidecar) return std::unexpected(ue::SidecarRequired{});
    sidecar_log()->debug("manifest carries no `zk` sidecar; nothing to verify");
    return Offered{};
  }
  const Sidecar& sidecar = *context.sidecar;
  const SignedFacts& facts = context.facts;
  const SignedPayload payload = build_signed_payload(std::string(context.app), facts.version, facts.platform,
                                                     facts.url, facts.signature, sidecar);
  if (!context.trust_list || context.trust_list->keys.empty()) {
    // Nothing could verify the sidecar: taking it unverified would defeat `requireSidecar`.
    if (context.require_sidecar) return std::unexpected(ue::SidecarUnverified{});
    sidecar_log()->debug(
        "manifest carries a `zk` sidecar but no trust list is configured; treating it as advisory "
        "(channel/sequence/expiry/rollout not enforced)");
    return Offered{summary_of(sidecar, false, std::nullopt)};
  }
  // This must precede every use of the sidecar's expiry, sequence, rollout and channel, since
  // until it passes those values are only claims.
  if (auto verified = verify_sidecar_signature(*context.trust_list, payload, sidecar.sig, context.now); !verified) {
    return std::unexpected(ue::SidecarRefused{verified.error()});
  }
  // Two separate outcomes: an expiry that cannot be evaluated is refused with its own error, not
  // taken as unexpired.
  const std::expected<bool, SidecarError> expired = sidecar_is_expired(sidecar, context.now);
  if (!expired) return std::unexpected(ue::SidecarRefused{expired.error()});
  if (*expired) {
    return std::unexpected(ue::SidecarRefused{sidecar_error::ReleaseExpired{
        *sidecar.expires, core::format_rfc3339_offset(core::OffsetDateTime{context.now, 0}).value_or("")}});
  }

  const std::string key = sequence_key(context.app, sidecar.channel);
  std::optional<std::filesystem::path> history_path;
  // Declared outside the `if` so that the lock lasts until the function returns, through the
  // rollout decision and the write below.
  std::unique_lock<std::mutex> history_guard;
  if (context.state.folder) {
    history_path = *context.state.folder / kSequencesFile;
    history_guard = std::unique_lock(history_lock(*history_path));
    if (std::optional<std::string> text = read_text(*history_path)) {
      if (std::optional<SequenceHistory> history = SequenceHistory::from_text(*text)) {
        // Only a lower sequence is a replay. With 7 accepted, 6 is refused but 7 passes, so the
        // same release can be offered again at the next check.
        if (const auto accepted = history->accepted(key); accepted && sidecar.sequence < *accepted) {
          return std::unexpected(ue::SequenceReplayed{sidecar.channel, *accepted, sidecar.sequence});
        }
      } else {
        // Parsed again only to find a reason for the log; the check then goes on as if nothing had
        // been accepted before.
        const core::Result<core::json::Value> parsed = core::json::parse_payload(*text);
        sidecar_log()->warn("ignoring unreadable updater sequence history at {}: {}", history_path->string(),
                            parsed ? std::string("not a JSON object") : parsed.error().message);
      }
    }
  }

  // A mandatory release skips the rollout limit but none of the refusals above.
  const bool mandatory = sidecar.critical || (sidecar.minimum_version &&
                                              below_minimum_version(context.running, *sidecar.minimum_version));
  std::optional<std::uint64_t> bucket;
  if (sidecar.rollout) {
    bucket = rollout_bucket(context.state, context.app, facts.version);
    // At 25 percent, buckets 0 to 24 pass and 25 to 99 wait; 0 holds everyone back unless the
    // release is mandatory. Returning here leaves the history untouched, so a release that was not
    // offered does not raise the accepted sequence.
    if (*bucket >= sidecar.rollout->percent && !mandatory) return HeldBack{*bucket, sidecar.rollout->percent};
  }
  if (sidecar.channel != context.channel) {
    sidecar_log()->warn(
        "the release was published to channel `{}` but this installation follows `{}`; offering it anyway because "
        "its signature is valid",
        core::log_text(sidecar.channel), core::log_text(context.channel));
  }
  if (history_path) {
    // Starts empty when the file is missing or unreadable, so the write below replaces unreadable
    // content with a fresh history.
    SequenceHistory history;
    if (std::optional<std::string> text = read_text(*history_path)) {
      history = SequenceHistory::from_text(*text).value_or(SequenceHistory{});
    }
    const auto accepted = history.accepted(key);
    // The stored sequence only rises, and an equal one causes no write. A failed write is logged
    // and the release is still offered.
    if (!accepted || *accepted < sidecar.sequence) {
      history.set(key, sidecar.sequence);
      if (core::Result<void> stored = persist_state_file(*history_path, history.text()); !stored) {
        sidecar_log()->warn(
            "could not persist the updater sequence history at {}: {}; replay protection is unavailable until it "
            "can be written",
            history_path->string(), stored.error().message);
      }
    }
  }
  return Offered{summary_of(sidecar, true, bucket)};
}

}  // namespace hoptane
