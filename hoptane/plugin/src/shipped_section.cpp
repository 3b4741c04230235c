/*
 * Builds the shipped configuration section as a JSON value, with the keys and the endpoint taken
 * from the updater settings.
 */
#include "hoptane/shipped_section.hpp"

#include "updater_settings.hpp"

namespace hoptane {

core::json::Value shipped_section() {
  using core::json::Array;
  using core::json::Object;
  using core::json::Value;
  namespace settings = updater_settings;
  // The member names must match those `TrustKey` is read by, `keyId` and `publicKey`.
  Value trust_key = Object{{"keyId", settings::sidecar_key_id}, {"publicKey", settings::sidecar_public_key}};
  return Object{
      {"channel", "stable"},
      {"endpoints", Array{Value(settings::update_endpoint)}},
      {"pubkey", settings::update_pubkey},
      {"requireSidecar", true},
      {"trustList", Object{{"keys", Array{std::move(trust_key)}}, {"revoked", Array{}}}},
      {"windows", Object{{"installMode", "passive"}}},
  };
}

}  // namespace hoptane
