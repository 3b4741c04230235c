/*
 * Renders a registry through its field tables as indented JSON.
 */
#include "solvaro/directory/tenant_records_json.hpp"

namespace solvaro {

std::string tenant_registry_text(const TenantRegistry& registry) {
  return core::json::to_text(registry, core::json::Layout::pretty);
}

}  // namespace solvaro
