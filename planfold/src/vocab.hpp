// The words the survey engine gives meaning to. Free-text fields keep what
// the user entered; a word not listed here is stored and shown, nothing else.
// Each field is compared one way: by word match (trimmed, ASCII case
// ignored) or exactly (bytes equal).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "planfold/model.hpp"

namespace planfold {

// Far-side words of walls, ceilings and floors (word match).
inline constexpr std::string_view external_word = "external";
inline constexpr std::string_view ground_word = "ground";
inline constexpr std::string_view unheated_word = "unheated";
inline constexpr std::string_view party_word = "party";
inline constexpr std::string_view heated_word = "heated";

// White space as Unicode defines it, removed from both ends of UTF-8 text.
std::string_view trim_view(std::string_view text);
std::string trimmed_text(std::string_view text);
// True when the text holds nothing but white space (or nothing at all).
bool is_blank(std::string_view text);

// The stored text, trimmed, equals the lower-case ASCII word ignoring ASCII case.
bool word_matches(std::string_view stored, std::string_view word);

// Exactly one byte from "A" to "M".
bool is_age_band(std::string_view text);

// The kind a style word belongs to (exact comparison), or none when unknown.
std::optional<OpeningKind> opening_kind_for_style(std::string_view style);

bool is_known_roof_covering(std::string_view covering);
bool is_flat_roof_covering(std::string_view covering);
std::optional<double> minimum_pitch_deg(std::string_view covering);

// Build-up catalogue templates: layers as (material, thickness) rows.
struct LayerRow {
  std::string_view material;
  std::int64_t thickness_mm = 0;
};

struct WallTemplate {
  std::span<const LayerRow> rows;  // inside to outside
};

struct RoofTemplate {
  std::string_view structure;
  std::string_view covering;
  std::string_view underlay;
  std::string_view shape;
  std::string_view void_;
  std::string_view insulation_at;
  double pitch_deg = 0.0;
  std::span<const LayerRow> ceiling_layers;  // the ceiling under the roof
};

std::vector<Layer> layers_from_rows(std::span<const LayerRow> rows);
std::vector<Layer> wall_template_layers(const WallTemplate& wall);
std::int64_t wall_template_thickness_mm(const WallTemplate& wall);
std::vector<Layer> roof_template_layers(const RoofTemplate& roof);
// Copies the template's texts and pitch unchecked; access, insulation
// thickness and note are absent.
Roof roof_from_template(const RoofTemplate& roof);

}  // namespace planfold
