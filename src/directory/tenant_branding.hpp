// A company's branding as the page receives it: the reply of
// `get_tenant_branding` and the `branding` of a session. Colours are CSS
// hexadecimal texts ("#22c55e").
#pragma once

#include <optional>
#include <string>

#include "core/json/record.hpp"

namespace solvaro {

struct TenantBranding {
  std::string company_name;
  std::string primary_color;
  std::string secondary_color;
  std::string accent_color;
  std::optional<std::string> logo_url;
  std::optional<std::string> favicon_url;
  std::optional<std::string> custom_css;
  friend bool operator==(const TenantBranding&, const TenantBranding&) = default;
};

constexpr auto json_record(const TenantBranding*) {
  using core::json::field;
  using T = TenantBranding;
  return core::json::record<T>("TenantBranding", field("company_name", &T::company_name),
                               field("primary_color", &T::primary_color),
                               field("secondary_color", &T::secondary_color),
                               field("accent_color", &T::accent_color), field("logo_url", &T::logo_url),
                               field("favicon_url", &T::favicon_url), field("custom_css", &T::custom_css));
}

// The product's own branding, for a company that has none: a new record each call.
inline TenantBranding default_branding() {
  return {.company_name = "Solvaro",
          .primary_color = "#22c55e",
          .secondary_color = "#1f2937",
          .accent_color = "#f59e0b",
          .logo_url = std::nullopt,
          .favicon_url = std::nullopt,
          .custom_css = std::nullopt};
}

}  // namespace solvaro
