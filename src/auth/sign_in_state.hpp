// What the sign-in and session commands are handed: the slots of who is
// signed in, the tenant registry with its provider cache, the active back
// end, the folder of the remembered identity, the clock and where progress
// lines go. Each slot is its own lock, held only for short synchronous
// sections, never across a request and never two at once.
#pragma once

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stop_token>
#include <string_view>

#include "core/base/clock.hpp"
#include "core/base/guarded.hpp"
#include "core/base/result.hpp"
#include "core/base/time.hpp"
#include "core/net/client_factory.hpp"
#include "solvaro/auth/auth_session.hpp"
#include "solvaro/auth/session_guard.hpp"
#include "solvaro/backend/active_backend.hpp"
#include "solvaro/directory/offline_identity.hpp"
#include "solvaro/directory/tenant_registry_store.hpp"

namespace solvaro::auth {

using IdentitySlot = core::SharedGuarded<std::optional<OfflineIdentity>>;
using RegistrySlot = core::SharedGuarded<TenantRegistryStore>;

struct SignInState {
  std::filesystem::path app_data_dir;
  std::shared_ptr<SessionSlot> session;
  std::shared_ptr<IdentitySlot> offline_identity;
  std::shared_ptr<RegistrySlot> registry;
  std::shared_ptr<BackendSlot> backend;
  std::shared_ptr<const core::Clock> clock = std::make_shared<core::SystemClock>();
  std::ostream* out = &std::cout;  // progress and success lines
  std::ostream* err = &std::cerr;  // labelled lines of the token roads, warnings
  // Every client of the sign-in and back-end calls. Its quit is the
  // program's: requests in flight end at once and long work stops between
  // its steps, leaving what is queued for the next start.
  core::net::ClientFactory http;
};

// Writes one whole line; lines of sign-ins running at once never mix.
void say(std::ostream& to, std::string_view line);

// Keeps the session and remembers its user offline: the session slot first
// (a poisoned slot fails and nothing changes), then, holding the identity
// lock, the identity file (a failure only warns on `err`) and the identity
// slot (skipped when poisoned).
core::Result<void> store_session(SignInState& state, AuthSession session, core::Timestamp now);

// Forgets who is signed in: the session slot first (a poisoned slot fails
// and nothing changes), then the identity slot (skipped when poisoned) and,
// still holding its lock, the identity file ("Failed to forget the offline
// sign-in: {}" when it stays). The active back end is not touched.
core::Result<void> clear_session(SignInState& state);

// A copy of the active company's registry entry, or none; the registry's
// read lock is held for the lookup only.
core::Result<std::optional<TenantEntry>> find_company(SignInState& state, std::string_view company_id);

// The company's provider from the registry's cache (built on a miss) under
// the registry's read lock. The outer result fails on a poisoned registry,
// the inner one with the builder's own text.
core::Result<core::Result<std::shared_ptr<BackendProvider>>> company_provider(SignInState& state,
                                                                              std::string_view company_id);

}  // namespace solvaro::auth
