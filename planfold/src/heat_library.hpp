// The heat library the heat-loss sheet offers: preset U-values by element and
// era, design-temperature regions with their external design temperature,
// and the age bands a survey may state. Fixed data, in the order the sheet
// lists it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace planfold {

// The element a U-value preset is for.
enum class HeatElement : std::uint8_t { wall, ceiling, floor, window, door };
inline constexpr std::array<std::string_view, 5> heat_element_words{"wall", "ceiling", "floor", "window",
                                                                    "door"};

struct UValuePresetRow {
  std::string_view id;
  std::string_view name;
  std::string_view era;
  double w_m2k = 0;  // W/m²K
  HeatElement for_element = HeatElement::wall;
};

struct DesignRegionRow {
  std::string_view id;
  std::string_view name;
  double latitude = 0;   // degrees
  double longitude = 0;  // degrees
  double temp_c = 0;     // external design temperature, °C
};

std::span<const UValuePresetRow> u_value_presets();
std::span<const DesignRegionRow> design_regions();
// "A" to "M", oldest first.
std::span<const std::string_view> age_band_words();

}  // namespace planfold
