// What a job installs. "insulation" is an older name of loft insulation: it is
// read, never written.
#pragma once

#include <cstdint>

#include "core/json/words.hpp"

namespace solvaro::jobs {

enum class InstallationType : std::uint8_t {
  solar,
  heat_pump,
  hybrid_heat_pump,
  electric_storage_heater,
  dmev,
  ventilation,
  loft_insulation,
  ev_charger,
  air_conditioning,
};

constexpr auto json_words(const InstallationType*) {
  return core::json::word_table<InstallationType>({
      {InstallationType::solar, "solar"},
      {InstallationType::heat_pump, "heat_pump"},
      {InstallationType::hybrid_heat_pump, "hybrid_heat_pump"},
      {InstallationType::electric_storage_heater, "electric_storage_heater"},
      {InstallationType::dmev, "dmev"},
      {InstallationType::ventilation, "ventilation"},
      {InstallationType::loft_insulation, "loft_insulation", "insulation"},
      {InstallationType::ev_charger, "ev_charger"},
      {InstallationType::air_conditioning, "air_conditioning"},
  });
}

}  // namespace solvaro::jobs
