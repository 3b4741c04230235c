// Random identifiers: version-4 UUIDs in the lowercase hyphenated form
// (36 characters) that new records carry.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace core {

// The UUID text of 16 random bytes, with the version (4) and variant (10x)
// bits set over them.
std::string uuid_v4_from_bytes(std::array<std::uint8_t, 16> bytes);

// A new id from the operating system's secure random source.
std::string new_uuid_v4();

// Where the services take new record ids from: new_uuid_v4 unless a test
// sets its own.
using IdSource = std::function<std::string()>;

}  // namespace core
