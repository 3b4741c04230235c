/*
 * Reads the marker held in the program and translates between markers, bundle types and their
 * names. current_bundle_type copies the volatile array into a string, and bundle_type_from_marker
 * checks its length and prefix before looking up the suffix.
 */
#include "hoptane/bundle_type.hpp"

#include <array>
#include <cstddef>
#include <string>

namespace hoptane {

namespace {

constexpr std::string_view kMarkerPrefix = "__SOLVARO_BUNDLE_KIND_V_";
// 24 characters of prefix and 3 of suffix make the 27 that the length check and the copy rely on.
static_assert(kMarkerPrefix.size() + 3 == 27);

struct Mark {
  std::string_view suffix;
  BundleType type;
};
constexpr std::array<Mark, 5> kMarks{{{"DEB", BundleType::Deb},
                                      {"RPM", BundleType::Rpm},
                                      {"APP", BundleType::AppImage},
                                      {"MSI", BundleType::Msi},
                                      {"NSS", BundleType::Nsis}}};

// The packager finds this text in the program file and rewrites its last
// three letters; the compiler must read it at run time, never fold it.
volatile const char kMarker[28] = "__SOLVARO_BUNDLE_KIND_V_UNK";

}  // namespace

std::string_view bundle_type_key(BundleType type) {
  // Indexed by the enum's value, so the order must follow BundleType's declaration, here and in
  // bundle_type_title.
  static constexpr std::array<std::string_view, 6> keys{"deb", "rpm", "appimage", "msi", "nsis", "unknown"};
  return keys[static_cast<std::size_t>(type)];
}

std::string_view bundle_type_title(BundleType type) {
  static constexpr std::array<std::string_view, 6> titles{"Deb", "Rpm", "AppImage", "Msi", "Nsis", "Unknown"};
  return titles[static_cast<std::size_t>(type)];
}

BundleType bundle_type_from_marker(std::string_view marker) {
  if (marker.size() != 27 || !marker.starts_with(kMarkerPrefix)) return BundleType::Unknown;
  for (const Mark& mark : kMarks) {
    if (marker.substr(kMarkerPrefix.size()) == mark.suffix) return mark.type;
  }
  // The built-in suffix "UNK" has no entry in kMarks and ends here.
  return BundleType::Unknown;
}

BundleType current_bundle_type() {
  // 27 leaves out the array's closing null, which would fail the length check.
  std::string marker(27, '\0');
  for (std::size_t i = 0; i < marker.size(); ++i) marker[i] = kMarker[i];
  return bundle_type_from_marker(marker);
}

}  // namespace hoptane
