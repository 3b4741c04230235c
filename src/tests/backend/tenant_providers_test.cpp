/*
 * Follows a tenant id to its provider: create_backend_provider finds the tenant and builds, and
 * provider_for_tenant puts a cache in front of that. The helpers make small registries whose
 * entries differ in id, address, kind or active flag. The cache tests cover reuse, replacement,
 * failed builds, two builds at once and a poisoned lock. The last test builds a provider for each
 * active tenant and checks that nothing goes out over the network.
 */
#include "solvaro/backend/tenant_providers.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/tests/error_of.hpp"
#include "fake_cloud.hpp"
#include "transported_cloud.hpp"

namespace solvaro {
namespace {

using core::testing::error_of;

TenantEntry cloudflare(std::string id, std::string base = "https://api.acme.test", bool active = true) {
  return {.id = std::move(id),
          .name = "Acme",
          .backend_provider = BackendType::Cloudflare,
          .backend_config = CloudflareConfig{std::move(base), "acme", "secret"},
          .active = active};
}

// The kind can be set apart from the Firebase configuration, which makes the mismatched entries
// the tests need.
TenantEntry firebase(std::string id, BackendType kind = BackendType::Firebase) {
  return {.id = std::move(id),
          .name = "Fire",
          .backend_provider = kind,
          .backend_config = FirebaseConfig{.api_key = "k", .project_id = "fire-project"}};
}

TenantRegistryStore store_of(std::vector<TenantEntry> tenants) {
  TenantRegistryStore store;
  store.registry.tenants = std::move(tenants);
  return store;
}

// Folds both results into one string, the provider's name or the error, so a single table can hold
// successes and refusals.
std::string outcome(const core::Result<std::unique_ptr<BackendProvider>>& built) {
  return built ? std::string((*built)->provider_name()) : built.error().message;
}

constexpr std::string_view kUnknown =
    "We don't recognise that company yet. Check the spelling, or ask us about setting up an account.";

TEST(CreateBackendProvider, ResolvesTheFirstActiveTenantAndItsKind) {
  TenantEntry built_in_moved = cloudflare("solvaro-app", "http://10.0.0.1");  // built-in ids skip the check
  // Order matters here: the inactive "ACME" stands before the active "acme", so a search that
  // stopped at the first matching id would wrongly find no company.
  auto store = store_of({
      cloudflare("ACME", "https://api.acme.test", false),
      firebase("acme"),
      cloudflare("cf"),
      cloudflare("local", "https://192.168.1.10"),
      [] {
        TenantEntry t = firebase("mixed", BackendType::Cloudflare);
        return t;
      }(),
      firebase("vantory-fb", BackendType::Vantory),
      [] {
        TenantEntry t = cloudflare("vantory-cf");
        t.backend_provider = BackendType::Vantory;
        return t;
      }(),
      [] {
        TenantEntry t = cloudflare("fire-cf");
        t.backend_provider = BackendType::Firebase;
        return t;
      }(),
      built_in_moved,
      cloudflare("gone", "https://api.acme.test", false),
  });
  // Ids match whatever their case, but a mismatch error repeats the id as the caller typed it:
  // "MIXED", though the entry is "mixed". Inactive, unknown and empty ids share one message.
  const std::pair<std::string_view, std::string> cases[] = {
      {"acme", "Firebase"},  // the inactive "ACME" before it is passed over
      {"Acme", "Firebase"},
      {"CF", "cloudflare"},
      {"local", "backend address refused: the host is an IP address, not a name"},
      {"MIXED", "Backend configuration mismatch for tenant MIXED. Expected Cloudflare config."},
      {"vantory-fb", "Backend configuration mismatch for tenant vantory-fb. Expected Vantory config."},
      {"vantory-cf", "Backend configuration mismatch for tenant vantory-cf. Expected Vantory config."},
      {"fire-cf", "Backend configuration mismatch for tenant fire-cf. Expected Firebase config."},
      {"SOLVARO-APP", "cloudflare"},
      {"gone", std::string(kUnknown)},
      {"nobody", std::string(kUnknown)},
      {"", std::string(kUnknown)},
  };
  for (const auto& [id, expected] : cases) EXPECT_EQ(outcome(create_backend_provider(store, id)), expected) << id;

  auto found = find_tenant(store, "ACME");
  ASSERT_TRUE(found);
  // The entry comes back with its stored spelling, not the one asked for.
  EXPECT_EQ(found->id, "acme");
  EXPECT_TRUE(found->active);
  EXPECT_FALSE(find_tenant(store, "gone"));
}

TEST(ProviderForTenant, CachesUnderTheLowerCaseIdUntilTheTenantIsReplaced) {
  auto store = store_of({cloudflare("ACME")});
  auto first = provider_for_tenant(store, "acme");
  ASSERT_TRUE(first) << first.error().message;
  // One star opens the result, the other the lock guard. The guard is a temporary, so the read
  // lock is released at the end of this statement, before the next call needs the cache.
  EXPECT_TRUE((**store.provider_cache->read()).contains("acme"));
  EXPECT_EQ(provider_for_tenant(store, "AcMe").value(), *first);

  // Replacing the tenant has to drop the cached provider, or the next call would go on using the
  // Cloudflare one. The new id differs in case from "ACME" and still replaces it.
  upsert_tenant(store, firebase("acme"));
  auto rebuilt = provider_for_tenant(store, "ACME");
  ASSERT_TRUE(rebuilt) << rebuilt.error().message;
  // Comparing addresses is sound because first still owns the old provider, so its memory can't
  // have been reused.
  EXPECT_NE(*rebuilt, *first);
  EXPECT_EQ((*rebuilt)->provider_name(), "Firebase");
  EXPECT_EQ((*first)->provider_name(), "cloudflare");  // the old holder keeps its provider
}

TEST(ProviderForTenant, CachesNoFailureAndTriesAgain) {
  auto store = store_of({cloudflare("acme", "https://10.1.2.3")});
  EXPECT_EQ(error_of(provider_for_tenant(store, "acme")),
            "backend address refused: the host is an IP address, not a name");
  // This is the check that failures aren't kept. The success below wouldn't show it alone, since
  // upsert_tenant also clears what was cached for the id.
  EXPECT_TRUE((**store.provider_cache->read()).empty());
  upsert_tenant(store, cloudflare("acme"));
  EXPECT_TRUE(provider_for_tenant(store, "acme"));
}

TEST(ProviderForTenant, TwoSimultaneousMissesEachKeepTheirProvider) {
  auto store = store_of({cloudflare("acme")});
  // Neither build goes on before both callers have missed the cache; the
  // deadline turns a build under the cache lock into a failure, not a hang.
  std::mutex lock;
  std::condition_variable arrived;
  int building = 0;
  std::map<std::thread::id, const BackendProvider*> built;
  const ProviderBuilder build = [&](const TenantRegistryStore& s, std::string_view id) {
    {
      // The wait needs a unique_lock because it gives up the mutex while waiting. The first caller
      // counts 1 and sleeps; the second counts 2, wakes it, and both go on.
      std::unique_lock guard(lock);
      ++building;
      arrived.notify_all();
      arrived.wait_for(guard, std::chrono::seconds(10), [&] { return building == 2; });
    }
    // Runs without the mutex, so both builds can overlap. The pointer is then filed under the
    // building thread's id, to be matched with what that thread gets back.
    auto provider = create_backend_provider(s, id);
    if (provider) {
      std::lock_guard guard(lock);
      built[std::this_thread::get_id()] = provider->get();
    }
    return provider;
  };
  struct Caller {
    // Starts as a failure, so a thread that never stored its result fails the check with "not
    // run".
    core::Result<std::shared_ptr<BackendProvider>> got = core::fail("not run");
    std::thread::id id;
  };
  Caller callers[2];
  {
    // Each thread fills its own slot, and the closing brace joins both, so the slots and the map
    // can be read below without the lock.
    std::jthread first([&] { callers[0] = {provider_for_tenant(store, "acme", build), std::this_thread::get_id()}; });
    std::jthread second([&] { callers[1] = {provider_for_tenant(store, "ACME", build), std::this_thread::get_id()}; });
  }
  ASSERT_EQ(built.size(), 2U);
  for (const Caller& caller : callers) {
    ASSERT_TRUE(caller.got) << caller.got.error().message;
    // Each caller gets the provider it built itself, even if the other one ended up in the cache.
    EXPECT_EQ(caller.got->get(), built.at(caller.id));
  }
  EXPECT_NE(*callers[0].got, *callers[1].got);
  // The later store stays cached and every later call gets it.
  auto cached = provider_for_tenant(store, "acme");
  ASSERT_TRUE(cached);
  // Which thread stores last isn't fixed, so either provider is accepted. The size check then
  // shows that "acme" and "ACME" share one entry.
  EXPECT_TRUE(*cached == *callers[0].got || *cached == *callers[1].got);
  EXPECT_EQ((**store.provider_cache->read()).size(), 1U);
}

TEST(ProviderForTenant, APoisonedCacheRefusesEveryCall) {
  auto store = store_of({cloudflare("acme")});
  try {
    // The guard needs a name: it must still be held when the exception is thrown, because
    // unwinding through it is what poisons the lock.
    auto held = store.provider_cache->write();
    throw std::runtime_error("failed while holding the cache");
  } catch (const std::runtime_error&) {
  }
  // The tenant itself is valid, so the refusal comes from the cache and not from the build.
  EXPECT_EQ(error_of(provider_for_tenant(store, "acme")),
            "Cache lock error: poisoned lock: another task failed inside");
}

TEST(ProviderForTenant, BuildingEveryTenantsProviderSendsNothing) {
  // Stands before the first provider is built, so a request or connection made during building
  // would be counted.
  test_support::TransportedCloud net;

  auto store = store_of(built_in_tenant_registry().tenants);
  store.registry.tenants.push_back(cloudflare("acme"));
  store.registry.tenants.push_back(cloudflare("other", "https://api.other.test"));
  for (const std::string& id : active_tenant_ids(store)) {
    auto provider = provider_for_tenant(store, id);
    EXPECT_TRUE(provider) << id << ": " << provider.error().message;
  }
  // One cache entry per active tenant shows that every build was stored and that no two ids fell
  // together.
  EXPECT_EQ((**store.provider_cache->read()).size(), active_tenant_ids(store).size());
  EXPECT_EQ(net.cloud.request_count(), 0U);
  // Counted apart from requests, since a connection opened ahead of time would send no request and
  // go unnoticed above.
  EXPECT_EQ(net.cloud.tls_connections(), 0U);
}

}  // namespace
}  // namespace solvaro
