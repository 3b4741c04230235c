/*
 * Finds a fixture kind in a constant table and derives from it the default footprint and the label
 * shown for a fixture. Both derivations use the same search, and each has its own fallback for an
 * unlisted kind: a fixed footprint, or the kind's text with its first character put in upper case
 * through ICU. The table is constant, so calls share no changing state and need no order.
 */
#include "planfold/fixture_catalogue.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace planfold {

namespace {

// Row order is what fixture_kinds() hands out. Keep the array size equal to the number of rows,
// since any shortfall would be filled with blank entries. Height is measured from the underside,
// so a wall unit spans 1450 to 1450 + 720 = 2170 mm above the floor.
constexpr std::array<FixtureKind, 26> catalogue{{
    {"baseunit", "Base unit", 600, 600, 900, 0, true},
    {"wallunit", "Wall unit", 600, 330, 720, 1450, true},
    {"tallunit", "Tall unit", 600, 600, 2100, 0, true},
    {"worktop", "Worktop", 2000, 620, 40, 870, true},
    {"sinkunit", "Sink unit", 600, 600, 900, 0, true},
    {"dishwasher", "Dishwasher", 600, 600, 850, 0, true},
    {"cooker", "Cooker", 600, 600, 900, 0, true},
    {"fridge", "Fridge", 600, 650, 1800, 0, true},
    {"washingmachine", "Washing machine", 600, 600, 850, 0, true},
    {"storage", "Cupboard", 600, 600, 900, 0, true},
    {"wardrobe", "Wardrobe", 1200, 600, 2000, 0, false},
    {"beddouble", "Double bed", 1500, 2000, 550, 0, false},
    {"bedsingle", "Single bed", 900, 1900, 550, 0, false},
    {"bedside", "Bedside table", 450, 450, 550, 0, false},
    {"sofa", "Sofa", 2000, 900, 850, 0, false},
    {"armchair", "Armchair", 850, 850, 850, 0, false},
    {"coffeetable", "Coffee table", 1000, 600, 450, 0, false},
    {"diningtable", "Dining table", 1600, 900, 750, 0, false},
    {"chair", "Chair", 450, 450, 900, 0, false},
    {"tvunit", "TV unit", 1400, 450, 600, 0, false},
    {"fireplace", "Fireplace", 1200, 400, 1100, 0, false},
    {"desk", "Desk", 1400, 700, 750, 0, false},
    {"toilet", "Toilet", 400, 650, 750, 0, false},
    {"basin", "Basin", 500, 400, 850, 0, false},
    {"bath", "Bath", 1700, 750, 550, 0, false},
    {"showertray", "Shower tray", 900, 900, 80, 0, false},
}};

// The default for a kind the catalogue does not list.
constexpr FixtureFootprint unlisted_footprint{600, 600};

// The text with its first character in full upper case ("ß" becomes "SS");
// text that does not start with a valid UTF-8 character is kept as it is.
std::string upper_first(std::string_view text) {
  if (text.empty()) return {};
  std::int32_t i = 0;
  UChar32 c = 0;
  // A UTF-8 character takes at most four bytes, so the decoder needs no more; the cap also keeps
  // the length within 32 bits for long text.
  const auto size = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), 4));
  U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, size, c);
  if (c < 0) return std::string(text);

  UChar source[2] = {};
  std::int32_t source_len = 0;
  UBool error = false;
  U16_APPEND(source, source_len, 2, c, error);
  // Full case mappings grow a character to at most three.
  UChar upper[8] = {};
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t upper_len = u_strToUpper(upper, 8, source, source_len, "", &status);
  char utf8[32] = {};
  std::int32_t utf8_len = 0;
  if (U_SUCCESS(status)) u_strToUTF8(utf8, sizeof utf8, &utf8_len, upper, upper_len, &status);
  if (error || U_FAILURE(status)) return std::string(text);

  // Decoding moved i past the first character, so the rest is copied unchanged from there: for
  // "ßa" i is 2, giving "SS" then "a".
  std::string result(utf8, static_cast<std::size_t>(utf8_len));
  result.append(text.substr(static_cast<std::size_t>(i)));
  return result;
}

}  // namespace

std::span<const FixtureKind> fixture_kinds() {
  return catalogue;
}

// The pointer refers to the static table, so it stays valid for the whole run and must not be
// freed.
const FixtureKind* find_fixture_kind(std::string_view kind) {
  const auto* it = std::ranges::find(catalogue, kind, &FixtureKind::id);
  return it == catalogue.end() ? nullptr : it;
}

FixtureFootprint default_footprint(std::string_view kind) {
  const FixtureKind* entry = find_fixture_kind(kind);
  return entry ? FixtureFootprint{entry->width_mm, entry->depth_mm} : unlisted_footprint;
}

std::string fixture_display_label(const Fixture& fixture) {
  if (fixture.name) return *fixture.name;
  if (const FixtureKind* entry = find_fixture_kind(fixture.kind)) return std::string(entry->title);
  return upper_first(fixture.kind);
}

}  // namespace planfold
