/*
 * Recognises the survey's words and turns catalogue templates into model values. Roof covering
 * lookups go through the word match, which trims Unicode white space and folds ASCII case, while
 * style words and age bands are compared as they stand. The tables are constant and nothing else
 * is shared, so calls can come in any order.
 */
#include "planfold/vocab.hpp"

#include <array>

namespace planfold {

namespace {

// Length of the Unicode white-space character at the start of `text`, or 0.
// The White_Space property: U+0009..000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000..200A, U+2028, U+2029, U+202F, U+205F, U+3000.
std::size_t space_at_front(std::string_view t) {
  // The cast matters where char is signed: a byte such as 0xC2 would otherwise be negative and
  // match none of the constants.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
  if (t.empty()) return 0;
  if (b(0) == 0x20 || (b(0) >= 0x09 && b(0) <= 0x0D)) return 1;
  if (t.size() >= 2 && b(0) == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
  if (t.size() < 3) return 0;
  // Packs three raw UTF-8 bytes, not the code point: U+3000 is stored as E3 80 80 and so compares
  // as 0xE38080.
  const unsigned code = (b(0) << 16) | (b(1) << 8) | b(2);
  const bool space = code == 0xE19A80                           // U+1680
                     || (code >= 0xE28080 && code <= 0xE2808A)  // U+2000..200A
                     || code == 0xE280A8 || code == 0xE280A9    // U+2028, U+2029
                     || code == 0xE280AF || code == 0xE2819F    // U+202F, U+205F
                     || code == 0xE38080;                       // U+3000
  return space ? 3 : 0;
}

// Length of the white-space character that ends `text`, or 0.
std::size_t space_at_back(std::string_view t) {
  // Tries tails of one to three bytes, and the space must fill the whole tail. For text ending in
  // U+00A0 the lone byte A0 fails, then C2 A0 gives 2. A tail of a space and a letter gives 1, not
  // 2, and is rejected.
  for (std::size_t len = 1; len <= 3 && len <= t.size(); ++len) {
    const std::string_view tail = t.substr(t.size() - len);
    if (space_at_front(tail) == len) return len;
  }
  return 0;
}

constexpr char fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct StyleEntry {
  std::string_view style;
  OpeningKind kind;
};
constexpr std::array<StyleEntry, 12> style_table{{
    {"single", OpeningKind::door},
    {"double", OpeningKind::door},
    {"sliding", OpeningKind::door},
    {"pocket", OpeningKind::door},
    {"folding", OpeningKind::door},
    {"french", OpeningKind::door},
    {"garage", OpeningKind::door},
    {"fixed", OpeningKind::window},
    {"casement", OpeningKind::window},
    {"sash", OpeningKind::window},
    {"bay", OpeningKind::window},
    {"louvre", OpeningKind::window},
}};

struct Covering {
  std::string_view word;
  double minimum_pitch_deg;
};
constexpr std::array<Covering, 8> pitched_coverings{{
    {"slate", 25.0},
    {"thatch", 45.0},
    {"metal_sheet", 5.0},
    {"clay_pantile", 30.0},
    {"clay_plain_tile", 35.0},
    {"fibre_cement_sheet", 10.0},
    {"spanish_curved_tile", 26.0},
    {"concrete_interlocking_tile", 17.5},
}};
constexpr std::array<std::string_view, 6> flat_coverings{
    "bitumen_felt", "mastic_asphalt", "epdm", "single_ply", "grp", "liquid_applied"};
// Every flat covering needs at least this fall.
constexpr double flat_minimum_pitch_deg = 1.0;

}  // namespace

// Each loop ends when the length found is 0, which empty text also gives. The result points into
// the caller's text and must not outlive it.
std::string_view trim_view(std::string_view text) {
  while (const std::size_t n = space_at_front(text)) text.remove_prefix(n);
  while (const std::size_t n = space_at_back(text)) text.remove_suffix(n);
  return text;
}

std::string trimmed_text(std::string_view text) {
  return std::string(trim_view(text));
}

bool is_blank(std::string_view text) {
  return trim_view(text).empty();
}

// Only the stored side is trimmed, so " Slate " matches "slate" but a padded `word` would not
// match.
bool word_matches(std::string_view stored, std::string_view word) {
  const std::string_view text = trim_view(stored);
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (fold(text[i]) != fold(word[i])) return false;
  }
  return true;
}

bool is_age_band(std::string_view text) {
  return text.size() == 1 && text[0] >= 'A' && text[0] <= 'M';
}

std::optional<OpeningKind> opening_kind_for_style(std::string_view style) {
  for (const StyleEntry& entry : style_table) {
    if (entry.style == style) return entry.kind;
  }
  return std::nullopt;
}

bool is_flat_roof_covering(std::string_view covering) {
  for (std::string_view word : flat_coverings) {
    if (word_matches(covering, word)) return true;
  }
  return false;
}

bool is_known_roof_covering(std::string_view covering) {
  return minimum_pitch_deg(covering).has_value();
}

// The one lookup behind both pitch and recognition: "Slate" gives 25, "grp" gives 1, and an
// unknown covering gives none rather than a default.
std::optional<double> minimum_pitch_deg(std::string_view covering) {
  for (const Covering& entry : pitched_coverings) {
    if (word_matches(covering, entry.word)) return entry.minimum_pitch_deg;
  }
  if (is_flat_roof_covering(covering)) return flat_minimum_pitch_deg;
  return std::nullopt;
}

// Keeps the order of the rows, which for walls runs from inside to outside.
std::vector<Layer> layers_from_rows(std::span<const LayerRow> rows) {
  std::vector<Layer> layers;
  layers.reserve(rows.size());
  for (const LayerRow& row : rows) {
    Layer& layer = layers.emplace_back();
    layer.material = row.material;
    layer.thickness_mm = row.thickness_mm;
  }
  return layers;
}

std::vector<Layer> wall_template_layers(const WallTemplate& wall) {
  return layers_from_rows(wall.rows);
}

std::int64_t wall_template_thickness_mm(const WallTemplate& wall) {
  std::int64_t total = 0;
  for (const LayerRow& row : wall.rows) total += row.thickness_mm;
  return total;
}

std::vector<Layer> roof_template_layers(const RoofTemplate& roof) {
  return layers_from_rows(roof.ceiling_layers);
}

// The ceiling layers are not carried over; they come from roof_template_layers. A template that
// leaves its pitch at the default yields a set pitch of 0, not an absent one.
Roof roof_from_template(const RoofTemplate& roof) {
  Roof made;
  made.structure = roof.structure;
  made.covering = roof.covering;
  made.underlay = roof.underlay;
  made.shape = roof.shape;
  made.pitch_deg = roof.pitch_deg;
  made.void_ = roof.void_;
  made.insulation_at = roof.insulation_at;
  return made;
}

}  // namespace planfold
