// A user's role in a company. "owner" and "contractor" are older names of
// admin and subcontractor: read, never written. Stored records are read by
// the word table, which refuses other words; a back end's role text goes
// through parse_user_role, which never fails.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/json/words.hpp"

namespace solvaro::auth {

enum class UserRole : std::uint8_t {
  super_admin,
  admin,
  manager,
  sales,
  staff,
  engineer,
  subcontractor,
  customer
};

constexpr auto json_words(const UserRole*) {
  return core::json::word_table<UserRole>({
      {UserRole::super_admin, "super_admin"},
      {UserRole::admin, "admin", "owner"},
      {UserRole::manager, "manager"},
      {UserRole::sales, "sales"},
      {UserRole::staff, "staff"},
      {UserRole::engineer, "engineer"},
      {UserRole::subcontractor, "subcontractor", "contractor"},
      {UserRole::customer, "customer"},
  });
}

// The role a back end reports: the same words as stored records, compared
// byte for byte; anything else, the empty text included, is a customer.
constexpr UserRole parse_user_role(std::string_view text) {
  constexpr auto words = json_words(static_cast<const UserRole*>(nullptr));
  const auto* entry = words.find(text);
  return entry != nullptr ? entry->variant : UserRole::customer;
}

}  // namespace solvaro::auth
