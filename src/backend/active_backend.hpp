// The company's back end that the signed-in session talks to, kept with the
// registry's spelling of that company's id so a caller working for one
// company is never handed another's provider.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/guarded.hpp"
#include "core/base/result.hpp"
#include "solvaro/backend/backend_provider.hpp"

namespace solvaro {

struct ActiveBackend {
  std::string tenant_id;                     // the registry's spelling
  std::shared_ptr<BackendProvider> provider;  // null: none active
};

using BackendSlot = core::SharedGuarded<ActiveBackend>;

// The active provider, or "Not logged in - no backend provider active".
core::Result<std::shared_ptr<BackendProvider>> current_backend(BackendSlot& slot);
// The active provider when it serves `tenant_id` (ASCII case ignored); the
// same "Not logged in" text when none is active or it serves another company.
core::Result<std::shared_ptr<BackendProvider>> current_backend_for(BackendSlot& slot, std::string_view tenant_id);
// Replaces the active provider; on a poisoned lock nothing changes.
core::Result<void> set_backend(BackendSlot& slot, std::string tenant_id, std::shared_ptr<BackendProvider> provider);
core::Result<void> clear_backend(BackendSlot& slot);

}  // namespace solvaro
