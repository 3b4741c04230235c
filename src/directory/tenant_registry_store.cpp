/*
 * Keeps the tenant list that lookups and updates work on. Loading either reseeds the file from the
 * compiled-in companies or merges a current file with them; both paths end in a store whose
 * registry holds each built-in id. Lookups then scan the list in order and return copies, so a
 * caller's result survives later changes. Updates alter the list in memory and erase the matching
 * cached provider, which is why both use the same case folding.
 */
#include "solvaro/directory/tenant_registry_store.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <mutex>

#include <fmt/format.h>

#include "core/base/atomic_file.hpp"
#include "core/base/log.hpp"
#include "core/base/read_file.hpp"
#include "core/base/utf8.hpp"
#include "registry_settings.hpp"
#include "solvaro/directory/address_checks.hpp"
#include "solvaro/directory/tenant_records_json.hpp"

namespace solvaro {
namespace {

// Both built-in companies sign in through the same Google project.
OAuthTenantConfig built_in_oauth() {
  // The Apple and Microsoft client ids stay unset.
  OAuthTenantConfig oauth;
  oauth.google_client_id = std::string(registry_settings::google_client_id);
  oauth.google_ios_client_id = std::string(registry_settings::google_ios_client_id);
  oauth.google_desktop_client_id = std::string(registry_settings::google_desktop_client_id);
  oauth.google_desktop_client_secret = std::string(registry_settings::google_desktop_client_secret);
  return oauth;
}

TenantBrandingConfig branding(std::string primary) {
  TenantBrandingConfig branding;
  branding.primary_color = std::move(primary);
  branding.secondary_color = "#16a34a";
  branding.accent_color = "#10B981";
  return branding;
}

TenantEntry morvel_direct() {
  FirebaseConfig firebase;
  firebase.api_key = std::string(registry_settings::firebase_api_key);
  firebase.project_id = "halvern-v3";
  // Needs project_id first: auth_domain is unset at this point, so it becomes "halvern-v3" plus
  // the configured suffix. The storage bucket is derived the same way.
  firebase.auth_domain = effective_auth_domain(firebase);
  firebase.storage_bucket = effective_storage_bucket(firebase);
  return TenantEntry{
      .id = "morvel-direct",
      .name = "Morvel Direct",
      .backend_provider = BackendType::Firebase,
      .backend_config = std::move(firebase),
      .branding = branding("#22c55e"),
      .oauth = built_in_oauth(),
      .active = true,
  };
}

TenantEntry solvaro_app() {
  return TenantEntry{
      .id = "solvaro-app",
      .name = "Solvaro App",
      .backend_provider = BackendType::Cloudflare,
      .backend_config =
          CloudflareConfig{std::string(registry_settings::admin_api_base), "solvaro-app", std::nullopt},
      .branding = branding("#15803d"),
      .oauth = built_in_oauth(),
      .active = true,
  };
}

// Finds inactive entries too. The pointer refers into the given vector, so it is valid only while
// that vector lives and is not changed.
const TenantEntry* find_by_id(const std::vector<TenantEntry>& tenants, std::string_view id) {
  auto it = std::ranges::find_if(tenants, [id](const TenantEntry& t) { return same_tenant_id(t.id, id); });
  return it == tenants.end() ? nullptr : &*it;
}

// File companies that claim a built-in id get the compiled-in back end back;
// the others must pass the address check or are left out for this run.
TenantRegistry merge_with_built_in(TenantRegistry file, std::ostream& log) {
  TenantRegistry built_in = built_in_tenant_registry();
  std::vector<TenantEntry> kept;
  for (auto& tenant : file.tenants) {
    if (const TenantEntry* own = find_by_id(built_in.tenants, tenant.id)) {
      // Name, branding and the active flag stay as the file has them, so a built-in company
      // switched off there remains off. The values are copied, not moved, because the file may
      // list the same id twice and the loop below still needs the originals.
      tenant.backend_provider = own->backend_provider;
      tenant.backend_config = own->backend_config;
      tenant.oauth = own->oauth;
    } else if (auto checked = check_backend_addresses(tenant.backend_config); !checked) {
      core::console_line(log, "solvaro::registry", spdlog::level::warn,
                         fmt::format("[registry] leaving out tenant {} from the registry file: {}", tenant.id,
                                     checked.error().message));
      continue;
    }
    kept.push_back(std::move(tenant));
  }
  // Missing built-ins go to the end, leaving the file's order intact: a file listing "x" and
  // "solvaro-app" yields "x", "solvaro-app", "morvel-direct". A switched-off built-in counts as
  // present and is not added a second time.
  for (auto& own : built_in.tenants)
    if (!find_by_id(kept, own.id)) kept.push_back(std::move(own));
  file.tenants = std::move(kept);
  return file;
}

// The registry holds keys and secrets.
constexpr auto kOwnerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
// The registry file holds a handful of companies; far more is no registry.
constexpr std::size_t kRegistryFileCap = 4 * 1024 * 1024;

// The file is written before the registry is returned, so a failed write fails the whole load
// instead of starting with defaults that were not saved.
core::Result<TenantRegistry> reseed(const std::filesystem::path& path) {
  TenantRegistry registry = built_in_tenant_registry();
  TRY(save_tenant_registry(registry, path));
  return registry;
}

}  // namespace

TenantRegistry built_in_tenant_registry() {
  TenantRegistry registry;
  // TenantRegistry starts with version "1.0". Without this line the seeded file would count as
  // superseded and be reseeded at every start.
  registry.version = std::string(kTenantRegistryVersion);
  registry.tenants.push_back(morvel_direct());
  registry.tenants.push_back(solvaro_app());
  return registry;
}

core::Result<TenantRegistryStore> load_tenant_registry(const std::filesystem::path& app_data_dir,
                                                       std::ostream& log) {
  TenantRegistryStore store;
  store.file_path = app_data_dir / kTenantRegistryFileName;
  const auto& path = store.file_path;

  // An empty optional means there is no file, which is the normal first start. A read error is
  // passed on instead, so an existing file that cannot be read is not overwritten.
  const std::optional<std::string> text = TRY(core::read_file(path, kRegistryFileCap));
  if (!text) {
    store.registry = TRY(reseed(path));
    return store;
  }
  // Invalid UTF-8 ends the load and leaves the file as it is, whereas text that does not parse as
  // a registry is replaced below.
  if (!core::is_valid_utf8(*text)) return core::fail("stream did not contain valid UTF-8");
  auto file = core::json::from_text<TenantRegistry>(*text);
  if (!file) {
    core::console_line(log, "solvaro::registry", spdlog::level::warn,
                       fmt::format("[registry] on-disk registry is unreadable ({}), reseeding from defaults",
                                   file.error().message));
    store.registry = TRY(reseed(path));
  } else if (file->version != kTenantRegistryVersion) {
    // Versions are compared for equality, not order, so a file marked "1.4" is reseeded just like
    // one marked "1.2". Whatever the old file held is replaced, including companies that are not
    // built in.
    core::console_line(
        log, "solvaro::registry", spdlog::level::info,
        fmt::format("[registry] on-disk registry v{} superseded by v{}, reseeding from defaults",
                    file->version, kTenantRegistryVersion));
    store.registry = TRY(reseed(path));
  } else {
    store.registry = merge_with_built_in(std::move(*file), log);
  }
  return store;
}

core::Result<void> save_tenant_registry(const TenantRegistry& registry, const std::filesystem::path& path) {
  return core::write_file_atomically(path, tenant_registry_text(registry), kOwnerOnly,
                                     core::FailureWording::cause_only);
}

// Ids keep their stored spelling, and repeated ones are not removed.
std::vector<std::string> active_tenant_ids(const TenantRegistryStore& store) {
  std::vector<std::string> ids;
  for (const auto& tenant : store.registry.tenants)
    if (tenant.active) ids.push_back(tenant.id);
  return ids;
}

std::optional<TenantEntry> find_tenant(const TenantRegistryStore& store, std::string_view tenant_id) {
  for (const TenantEntry& tenant : store.registry.tenants) {
    // An inactive entry does not end the search; a later active one with the same id can still
    // match.
    if (tenant.active && same_tenant_id(tenant.id, tenant_id)) return tenant;
  }
  return std::nullopt;
}

bool is_built_in_tenant(std::string_view id) {
  // The temporary registry lives until the end of this expression, so the pointer may be compared
  // with null but must not be kept.
  return find_by_id(built_in_tenant_registry().tenants, id) != nullptr;
}

void upsert_tenant(TenantRegistryStore& store, TenantEntry entry) {
  // Taken before the entry is moved into the list, after which its id can no longer be relied on.
  std::string key = tenant_cache_key(entry.id);
  auto& tenants = store.registry.tenants;
  // The active flag is ignored, so a switched-off entry is replaced rather than joined by a second
  // one with the same id.
  auto it =
      std::ranges::find_if(tenants, [&](const TenantEntry& t) { return same_tenant_id(t.id, entry.id); });
  if (it != tenants.end())
    *it = std::move(entry);
  else
    tenants.push_back(std::move(entry));

  // A poisoned cache answers no one again, so there is nothing to drop.
  if (auto cache = store.provider_cache->write()) (*cache)->erase(key);
}

}  // namespace solvaro
