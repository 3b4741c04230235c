/*
 * Holds the reference tables as compile-time arrays and hands them out as read-only spans. Nothing
 * is computed or copied on a call: the arrays last for the whole program, so a caller may keep a
 * span, or the text views inside its rows, for as long as it likes. The order of the rows is the
 * order callers see.
 */
#include "planfold/heat_library.hpp"

namespace planfold {
namespace {

using enum HeatElement;

// Rows fill the struct by position: id, name, era, U-value, element. The three texts share a type,
// so swapping two of them still compiles. The array size must be changed along with the rows: too
// many fail to compile, but too few leave blank rows at the end with a U-value of 0.
constexpr std::array<UValuePresetRow, 26> kPresets{{
    {"wall-solid-brick", "Solid brick, uninsulated", "pre-1919", 2.1, wall},
    {"wall-solid-stone", "Solid stone, uninsulated", "pre-1919", 1.7, wall},
    {"wall-cavity-empty", "Cavity, unfilled", "1920–1975", 1.6, wall},
    {"wall-cavity-filled", "Cavity, retrofit filled", "any, post-fill", 0.5, wall},
    {"wall-cavity-insulated", "Cavity, built insulated", "1990–2002", 0.45, wall},
    {"wall-modern", "Insulated cavity, modern", "2003–2010", 0.35, wall},
    {"wall-current", "Insulated, current standard", "2011 onward", 0.28, wall},
    {"wall-internal-insulated", "Solid wall, internally insulated", "retrofit", 0.45, wall},
    {"roof-none", "Loft, no insulation", "pre-1965", 2.3, ceiling},
    {"roof-100", "Loft, ~100 mm insulation", "1966–1990", 0.4, ceiling},
    {"roof-200", "Loft, ~200 mm insulation", "1991–2002", 0.2, ceiling},
    {"roof-270", "Loft, 270 mm or more", "2003 onward", 0.16, ceiling},
    {"roof-flat-none", "Flat roof, uninsulated", "any", 2.3, ceiling},
    {"roof-flat-insulated", "Flat roof, insulated", "modern", 0.25, ceiling},
    {"floor-suspended", "Suspended timber, uninsulated", "pre-1976", 0.7, floor},
    {"floor-solid", "Solid, uninsulated", "pre-1976", 0.7, floor},
    {"floor-insulated", "Insulated floor", "1990 onward", 0.25, floor},
    {"floor-current", "Insulated, current standard", "2011 onward", 0.18, floor},
    {"glz-single", "Single glazed", "pre-1980", 4.8, window},
    {"glz-double-old", "Double glazed, early", "1980–2002", 3.1, window},
    {"glz-double", "Double glazed", "2003–2010", 2, window},
    {"glz-double-lowe", "Double glazed, low-E", "2011 onward", 1.6, window},
    {"glz-triple", "Triple glazed", "modern", 1, window},
    {"door-timber", "Solid timber", "any", 3, door},
    {"door-glazed", "Half-glazed", "any", 3.1, door},
    {"door-insulated", "Insulated composite or uPVC", "modern", 1.8, door},
}};

// The three numbers are latitude, longitude and temperature, in that order, and a mix-up would
// compile unnoticed. Longitudes west of Greenwich are negative, so East Anglia is the one positive
// entry. As above, a size larger than the row count would leave blank regions at 0 °C.
constexpr std::array<DesignRegionRow, 19> kRegions{{
    {"sw-england", "South West England", 50.38, -4.14, -1.3},
    {"southern-england", "Southern England", 50.9, -1.4, -2},
    {"se-england", "South East England", 51.15, -0.18, -2.4},
    {"thames-valley", "London and Thames Valley", 51.51, -0.13, -2},
    {"severn-valley", "Severn Valley", 51.45, -2.59, -1.9},
    {"east-anglia", "East Anglia", 52.63, 1.3, -2.6},
    {"midlands", "The Midlands", 52.48, -1.9, -3.4},
    {"wales", "Wales", 52.41, -4.08, -2.6},
    {"west-pennines", "West Pennines", 53.48, -2.24, -2.8},
    {"east-pennines", "East Pennines", 53.8, -1.55, -3.5},
    {"isle-of-man", "Isle of Man", 54.15, -4.48, -1.6},
    {"ni", "Northern Ireland", 54.6, -5.93, -2.2},
    {"nw-england", "North West England", 54.89, -2.94, -3},
    {"ne-england", "North East England", 54.98, -1.61, -3.4},
    {"borders", "The Borders", 55.62, -2.81, -3.6},
    {"west-scotland", "West Scotland", 55.86, -4.25, -2.7},
    {"east-scotland", "East Scotland", 55.95, -3.19, -3.4},
    {"ne-scotland", "North East Scotland", 57.15, -2.1, -3.4},
    {"highlands", "The Highlands", 57.48, -4.22, -4.3},
}};

// The default design temperatures in heat.cpp compare against the letters K, L and M directly, so
// renaming or adding bands here does not change which houses count as newer.
constexpr std::array<std::string_view, 13> kAgeBands{"A", "B", "C", "D", "E", "F", "G",
                                                     "H", "I", "J", "K", "L", "M"};

}  // namespace

std::span<const UValuePresetRow> u_value_presets() {
  return kPresets;
}

std::span<const DesignRegionRow> design_regions() {
  return kRegions;
}

std::span<const std::string_view> age_band_words() {
  return kAgeBands;
}

}  // namespace planfold
