// Small routines the cloud commands share: the session guard, the choice of
// the evidence API base and the wording of a failed photo read.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/base/guarded.hpp"
#include "core/base/result.hpp"
#include "solvaro/auth/auth_session.hpp"
#include "solvaro/directory/tenant_records.hpp"

namespace solvaro::sync {

using SessionSlot = core::SharedGuarded<std::optional<auth::AuthSession>>;

// A copy of the signed-in tenant's (user's) id; "Not authenticated" when
// nobody is signed in, the lock's text when the slot is poisoned.
core::Result<std::string> current_tenant_id(SessionSlot& session);
core::Result<std::string> current_user_id(SessionSlot& session);

// The base address of the evidence API: a Firebase tenant's own, when set;
// nothing for no tenant or a Cloudflare one. An empty base counts as unset.
std::optional<std::string> evidence_api_base(std::optional<TenantEntry> tenant);
// The given base, or the built-in default.
std::string default_evidence_api_base(std::optional<std::string> base);

// A photo read for the AI verification, worded for the page.
core::Result<std::vector<std::uint8_t>> analysis_error_text(
    std::expected<std::vector<std::uint8_t>, std::error_code> read);

}  // namespace solvaro::sync
