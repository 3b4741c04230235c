/*
 * Decides whether a fetched release becomes an `Update` for this installation. `evaluate_release`
 * compares versions first, then picks a download entry through `platform_candidates` and
 * `release_entry`, and last hands the chosen entry's facts to `check_sidecar`. An empty optional
 * means there is nothing to offer now, while an error means the release was refused or has no
 * usable entry. An `Update` is filled only after all three stages pass, and it carries copies of
 * the updater's settings for the later download and install.
 */
#include "hoptane/release_evaluation.hpp"

#include <utility>

#include "core/base/log.hpp"
#include "hoptane/sidecar_policy.hpp"

namespace hoptane {

namespace ue = updater_error;

// The more specific key comes first because the first match wins. With arch "x86_64" the last key
// is "windows-x86_64", and it is the only one when the bundle type is unknown.
std::vector<std::string> platform_candidates(const Updater& updater) {
  const std::string os_arch = "windows-" + updater.arch;
  std::vector<std::string> keys;
  if (updater.bundle_type != BundleType::Unknown) {
    keys.push_back(os_arch + "-" + std::string(bundle_type_key(updater.bundle_type)));
  }
  keys.push_back(os_arch);
  return keys;
}

std::expected<ReleaseManifestPlatform, UpdaterError> release_entry(const RemoteRelease& release,
                                                                   std::string_view key) {
  // The key is ignored here, so a `Dynamic` release matches the first candidate tried, and that
  // candidate becomes the platform given to the sidecar check.
  if (const auto* dynamic = std::get_if<Dynamic>(&release.data)) return dynamic->platform;
  const auto& platforms = std::get<Static>(release.data).platforms;
  if (const auto entry = platforms.find(std::string(key)); entry != platforms.end()) return entry->second;
  return std::unexpected(ue::PlatformMissing{std::string(key)});
}

std::expected<std::optional<Update>, UpdaterError> evaluate_release(const Updater& updater,
                                                                    const RemoteRelease& release,
                                                                    const core::json::Value& raw_json,
                                                                    std::string_view target) {
  const auto log = core::logger("hoptane::updater");
  const std::string version = release.version.text();

  // A comparator decides alone, and its refusal is a quiet "no update". Without one, and with
  // downgrades not allowed, an older release is an error: 1.2.0 offered to a running 1.3.0 gives
  // `Downgrade`, while 1.3.0 gives an empty result.
  if (updater.version_comparator) {
    if (!(*updater.version_comparator)(updater.current_version, release)) return std::nullopt;
  } else if (updater.config.allow_downgrades) {
    if (release.version == updater.current_version) return std::nullopt;
  } else {
    const auto order = release.version <=> updater.current_version;
    if (order < 0) return std::unexpected(ue::Downgrade{version, updater.current_version.text()});
    if (order == 0) return std::nullopt;
  }

  std::string key;
  std::optional<ReleaseManifestPlatform> entry;
  // An explicit target is looked up once with no fallback, so a missing entry fails with
  // `PlatformMissing` instead of trying the platform keys.
  if (updater.target) {
    key = *updater.target;
    entry = TRY(release_entry(release, key));
  } else {
    const std::vector<std::string> candidates = platform_candidates(updater);
    for (const std::string& candidate : candidates) {
      log->debug("searching for updater target '{}' in release data", candidate);
      if (auto found = release_entry(release, candidate)) {
        key = candidate;
        entry = std::move(*found);
        break;
      }
    }
    if (!entry) return std::unexpected(ue::FallbackPlatformsMissing{candidates});
  }

  // Read once, so that every time comparison in the sidecar check uses the same instant.
  const core::Timestamp now = updater.clock->now();
  // The sidecar signs the address text as the manifest gave it, so `raw_url` goes in here and not
  // the parsed `url`, whose text form may differ.
  const SignedFacts facts{version, key, entry->raw_url, entry->signature};
  const SidecarContext context{release.zk,
                               updater.app_name,
                               updater.config.channel,
                               updater.current_version,
                               *updater.sidecar_state,
                               updater.config.trust_list,
                               updater.config.require_sidecar,
                               facts,
                               now};
  // A refusal leaves as an error through TRY; being held back by a staged rollout is not a failure
  // and ends as "no update".
  const SidecarOutcome outcome = TRY(check_sidecar(context));
  if (const auto* held = std::get_if<sidecar_outcome::HeldBack>(&outcome)) {
    log->info("release {} is staged at {}% and this installation is in bucket {}; not offering it yet", version,
              held->percent, held->bucket);
    return std::nullopt;
  }

  Update update;
  update.zk = std::get<sidecar_outcome::Offered>(outcome).summary;
  update.headers = updater.headers;
  update.current_version = updater.current_version.text();
  update.version = version;
  // This is the caller's `target`, which may differ from `key`, the platform key the entry was
  // found under.
  update.target = std::string(target);
  update.download_url = entry->url;
  update.signature = entry->signature;
  update.extract_path = updater.extract_path;
  update.config = updater.config;
  update.app_name = updater.app_name;
  update.installer_args = updater.installer_args;
  update.current_exe_args = updater.current_exe_args;
  update.restart_after_install = updater.restart_after_install;
  update.on_before_exit = updater.on_before_exit;
  update.configure_client = updater.configure_client;
  update.http = updater.http;
  update.sidecar_state = updater.sidecar_state;
  update.body = release.notes;
  update.store_url = entry->store_url;
  update.proxy = updater.proxy;
  update.no_proxy = updater.no_proxy;
  update.timeout = updater.timeout;
  update.date = release.pub_date;
  update.raw_json = raw_json;
  return update;
}

}  // namespace hoptane
