// Which package the running program was installed from. The packager
// rewrites a 27-character marker inside the program file; an unpackaged
// build keeps the marker it was built with and answers Unknown.
#pragma once

#include <cstdint>
#include <string_view>

namespace hoptane {

enum class BundleType : std::uint8_t { Deb, Rpm, AppImage, Msi, Nsis, Unknown };

// "deb", "rpm", "appimage", "msi", "nsis" or "unknown": the form endpoints and platform keys use.
std::string_view bundle_type_key(BundleType type);
// "Deb", "Rpm", "AppImage", "Msi", "Nsis" or "Unknown": the form messages use.
std::string_view bundle_type_title(BundleType type);

// The bundle a marker names; any text but the five packaged markers is Unknown.
BundleType bundle_type_from_marker(std::string_view marker);

// The bundle of this program file.
BundleType current_bundle_type();

}  // namespace hoptane
