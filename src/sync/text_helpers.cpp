#include "solvaro/sync/text_helpers.hpp"

#include <utility>
#include <variant>

#include "core/base/utf8.hpp"
#include "core/json/reader.hpp"
#include "registry_settings.hpp"

namespace solvaro::sync {
namespace {

template <class Field>
core::Result<std::string> session_field(SessionSlot& session, Field field) {
  auto slot = session.read();
  if (!slot) return std::unexpected(slot.error());
  const auto& held = **slot;
  if (!held) return core::fail("Not authenticated");
  return (*held).*field;
}

// The trimmed text of a JSON string that is not only white space.
std::optional<std::string> text_candidate(const core::json::Value* value) {
  if (value == nullptr || !value->is_string()) return std::nullopt;
  std::string_view trimmed = core::trim_white_space(value->as_string());
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace

core::Result<std::string> current_tenant_id(SessionSlot& session) {
  return session_field(session, &auth::AuthSession::tenant_id);
}

core::Result<std::string> current_user_id(SessionSlot& session) {
  return session_field(session, &auth::AuthSession::user_id);
}

std::string error_text_from_body(std::string_view body, std::string_view fallback) {
  std::string_view trimmed = core::trim_white_space(body);
  if (auto parsed = core::json::parse(trimmed)) {
    if (!parsed->is_object()) return std::string(fallback);
    const core::json::Value* error = parsed->find("error");
    const core::json::Value* nested = error != nullptr && error->is_object() ? error->find("message") : nullptr;
    for (const core::json::Value* candidate : {parsed->find("message"), nested, error}) {
      if (auto text = text_candidate(candidate)) return *std::move(text);
    }
    return std::string(fallback);
  }
  if (!trimmed.empty() && trimmed.size() <= 300 && trimmed.front() != '<') return std::string(trimmed);
  return std::string(fallback);
}

std::optional<std::string> evidence_api_base(std::optional<TenantEntry> tenant) {
  if (!tenant) return std::nullopt;
  const auto* firebase = std::get_if<FirebaseConfig>(&tenant->backend_config);
  if (firebase == nullptr) return std::nullopt;
  return effective_evidence_api_base(*firebase);
}

std::string default_evidence_api_base(std::optional<std::string> base) {
  if (base) return *std::move(base);
  return std::string(registry_settings::default_evidence_api_base);
}

core::Result<std::vector<std::uint8_t>> analysis_error_text(
    std::expected<std::vector<std::uint8_t>, std::error_code> read) {
  if (!read) return core::fail("Failed to read file: " + read.error().message());
  return *std::move(read);
}

}  // namespace solvaro::sync
