// A user's role in a company. "owner" and "contractor" are older names of
// admin and subcontractor: read, never written. Sign-in maps the identity
// service's role text by its own rule; this word table is for stored records.
#pragma once

#include <cstdint>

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

}  // namespace solvaro::auth
