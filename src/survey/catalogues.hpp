// The fixed catalogues the plan editor offers: fixture kinds, the heat
// library, house archetypes, and the roof and wall build-ups with the notes
// that help a surveyor recognise them. Each call builds a fresh list from the
// constant tables, in table order; nothing reads a survey or the database.
#pragma once

#include <string>
#include <vector>

#include "core/json/record.hpp"
#include "planfold/heat_library.hpp"
#include "solvaro/survey/survey_results.hpp"

namespace solvaro::survey {

struct UValuePreset {
  std::string id;
  std::string name;
  std::string era;
  double w_m2k = 0;
  planfold::HeatElement for_element = planfold::HeatElement::wall;
};

struct WeatherRegion {
  std::string id;
  std::string name;
  double latitude = 0;
  double longitude = 0;
  double temp_c = 0;
};

struct HeatLibrary {
  std::vector<UValuePreset> u_presets;
  std::vector<WeatherRegion> regions;
  std::vector<std::string> age_bands;
};

std::vector<FixtureKindInfo> fixture_kind_catalogue();
HeatLibrary heat_library();
std::vector<ArchetypeInfo> archetype_catalogue();
std::vector<RoofTemplateInfo> roof_template_catalogue();
std::vector<WallTemplateInfo> wall_template_catalogue();

constexpr auto json_record(const UValuePreset*) {
  using core::json::field;
  return core::json::record<UValuePreset>(
      "UValuePreset", field("id", &UValuePreset::id), field("name", &UValuePreset::name),
      field("era", &UValuePreset::era), field("w_m2k", &UValuePreset::w_m2k),
      field("for_element", &UValuePreset::for_element));
}

constexpr auto json_record(const WeatherRegion*) {
  using core::json::field;
  return core::json::record<WeatherRegion>(
      "WeatherRegion", field("id", &WeatherRegion::id), field("name", &WeatherRegion::name),
      field("latitude", &WeatherRegion::latitude), field("longitude", &WeatherRegion::longitude),
      field("temp_c", &WeatherRegion::temp_c));
}

constexpr auto json_record(const HeatLibrary*) {
  using core::json::field;
  return core::json::record<HeatLibrary>("HeatLibrary", field("u_presets", &HeatLibrary::u_presets),
                                         field("regions", &HeatLibrary::regions),
                                         field("age_bands", &HeatLibrary::age_bands));
}

}  // namespace solvaro::survey

namespace planfold {

constexpr auto json_words(const HeatElement*) {
  return codec_detail::words_in_order<HeatElement>(heat_element_words);
}

}  // namespace planfold
