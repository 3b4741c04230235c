/*
 * Builds the catalogue replies from two sources: planfold's own tables for fixtures, heat figures
 * and house archetypes, and the roof and wall tables held here. A roof or wall row pairs the
 * surveyor's texts with a planfold template. The texts pass through one shared copy step, while
 * planfold turns the template into a roof, a thickness or a list of layers. The layer arrays come
 * first because the rows name them. No function here changes shared state, so they can be called
 * in any order, and a row added to a table, with its count raised, reaches the reply with no other
 * change.
 */
#include "solvaro/survey/catalogues.hpp"

#include <array>
#include <string_view>

#include "planfold/fixture_catalogue.hpp"
#include "planfold/stamp.hpp"
#include "planfold/vocab.hpp"

namespace solvaro::survey {
namespace {

using planfold::LayerRow;

// The texts a surveyor reads beside a build-up.
struct Notes {
  // The rows fill these six texts by position, and all six have one type, so two swapped in a row
  // still compile and are shown under the wrong heading. Copying them out goes by name.
  std::string_view id;
  std::string_view label;
  // Free text for a reader, such as "pre-1940s" or "any conversion". No code here parses it, so it
  // cannot serve as a year to sort or compare by.
  std::string_view era;
  // Copied out like the other texts and not used as a filter here, so one reply holds the uk, es
  // and any rows together.
  std::string_view region;  // "uk", "es" or "any"
  std::string_view identify;
  std::string_view caution;
};

// The rows leave out the braces around the notes: the first six texts fill them, and the braced
// group that follows fills the template. A seventh field in Notes would claim that group, so each
// row has to change with the struct.
struct RoofRow {
  Notes notes;
  planfold::RoofTemplate roof;
};

// A wall template is given its layers and nothing else. The thickness is worked out from it when
// the catalogue is built, so no second figure has to be kept in step with the layers.
struct WallRow {
  Notes notes;
  planfold::WallTemplate wall;
};

// Layers run from the room side outwards, which is upwards for a flat roof, with thicknesses in
// millimetres. The tile, slate, sheet or coating is not a layer in any of the roof arrays; the
// roof row names it as a word.
constexpr LayerRow kCutRafterPlainTileLayers[]{{"plaster", 15}, {"timber_joist", 100}};
constexpr LayerRow kTrussedRafterConcreteTileLayers[]{{"plasterboard", 12}, {"timber_joist", 100}};
constexpr LayerRow kSlateTorchedLayers[]{{"plaster", 20}, {"timber_joist", 100}};
// Ceiling first, then structure, compression slab and screed: 15 + 250 + 50 + 60 gives 375 mm. The
// order has to follow the real build-up, since the position in the array is all that says which
// layer lies above which.
constexpr LayerRow kViguetasBovedillasAzoteaLayers[]{
    {"plaster", 15}, {"beam_and_block", 250}, {"concrete", 50}, {"screed", 60}};
constexpr LayerRow kCatalanaTejaArabeLayers[]{{"plaster", 15}, {"beam_and_block", 250}};
// The insulation comes after the deck board, which puts it above the deck, and that is what makes
// this a warm deck. Listed before the board, the same four layers would describe a different roof.
constexpr LayerRow kWarmDeckEpdmLayers[]{
    {"plasterboard", 12}, {"timber_joist", 200}, {"deck_board", 18}, {"insulation", 120}};
constexpr LayerRow kColdDeckBitumenLayers[]{{"plasterboard", 12}, {"timber_joist", 150}};
// Insulation is a layer here because it follows the slope, matching the word "rafter" in the row.
// The warm deck is the other roof with that word, and the only other roof array that lists
// insulation.
constexpr LayerRow kRoomInRoofLayers[]{{"plasterboard", 12}, {"insulation", 100}, {"timber_joist", 150}};
// 13 of plaster and 215 of brick make 228 mm, the nine inches of the label. The 13 inch wall below
// differs in the brick alone: 13 + 328 gives 341 mm.
constexpr LayerRow kSolidBrick9Layers[]{{"plaster", 13}, {"brick", 215}};
constexpr LayerRow kSolidBrick13Layers[]{{"plaster", 13}, {"brick", 328}};
// The gap is a layer of its own, at the 50 mm the row's text calls typical: 13 + 100 + 50 + 102
// gives 265 mm.
constexpr LayerRow kCavityEarlyLayers[]{{"plaster", 13}, {"block", 100}, {"cavity", 50}, {"brick", 102}};
// The fill takes the place of the cavity layer instead of standing beside it: 13 + 100 + 75 + 102
// gives 290 mm. Keeping both would count the gap twice.
constexpr LayerRow kCavityFilledLayers[]{{"plaster", 13}, {"block", 100}, {"insulation", 75}, {"brick", 102}};
// 12 + 89 + 50 + 102 gives 253 mm, just 12 mm less than the unfilled cavity wall, so thickness is
// a poor way to tell them apart. The gap stays a cavity layer because it drains and must not be
// filled.
constexpr LayerRow kTimberFrameBrickCladLayers[]{
    {"plasterboard", 12}, {"timber_frame", 89}, {"cavity", 50}, {"brick", 102}};
constexpr LayerRow kNoFinesConcreteLayers[]{{"plaster", 13}, {"no_fines_concrete", 200}, {"render", 20}};
constexpr LayerRow kStoneRubbleUkLayers[]{{"plaster", 20}, {"stone", 500}};
constexpr LayerRow kStoneRubbleEsLayers[]{{"plaster", 20}, {"rubble_stone", 600}, {"render", 20}};
// Block occurs twice, once for each leaf, so a material word does not identify a layer within a
// wall; its position does. The total, 15 + 70 + 50 + 115 + 15, is 265 mm, the same as the unfilled
// cavity wall.
constexpr LayerRow kHollowBlockCamaraEsLayers[]{
    {"plaster", 15}, {"block", 70}, {"cavity", 50}, {"block", 115}, {"render", 15}};
constexpr LayerRow kModernFullFillLayers[]{
    {"plasterboard", 12}, {"aircrete", 100}, {"insulation", 100}, {"brick", 102}};

constexpr std::array<RoofRow, 8> kRoofs{{
    {"cut_rafter_plain_tile",
     "Cut rafter, plain clay tile",
     "pre-1940s",
     "uk",
     "Rafters cut on site and birdsmouthed over purlins, with a ridge board and no diagonal webs — an open "
     "triangular space you can stand up in. Plain clay tiles are small, about 265 by 165, flat, and "
     "double-lapped so every course shows two tiles deep. Rosemary is the common trade name for them.",
     "Plain tiles want 35 degrees and a lot of these roofs are shallower after a re-cover with something "
     "heavier. Underlay is often absent, and where 1F felt was added it will be perished and torn along the "
     "eaves. A cut roof is the convertible one — the purlins carry the load, not the ceiling joists — but "
     "only a structural scheme says so on the day.",
     {"timber_rafter", "clay_plain_tile", "none", "gabled", "unboarded", "ceiling", 40.0,
      kCutRafterPlainTileLayers}},
    {"trussed_rafter_concrete_tile",
     "Trussed rafter, concrete interlocking tile",
     "1965 onwards",
     "uk",
     "W-shaped webs filling the whole roof space, thin timbers — 35 to 47 mm — at 600 centres, joined with "
     "toothed gang-nail plates rather than cut joints. You cannot walk across it. Interlocking concrete "
     "tiles are large, ribbed down one edge, and single-lapped.",
     "NEVER cut, notch or drill a truss, and never take a web out to make room for a board. The whole frame "
     "is one engineered unit and every member is doing something. This loft is not convertible without a "
     "designed scheme, and boarding it for storage loads a ceiling designed to carry insulation and "
     "plasterboard and nothing else.",
     {"timber_truss", "concrete_interlocking_tile", "bituminous_felt", "gabled", "unboarded", "ceiling", 30.0,
      kTrussedRafterConcreteTileLayers}},
    {"slate_torched",
     "Slate, torched, no underlay",
     "pre-1900s",
     "uk",
     "Slates nailed straight to battens with lime mortar buttered along the underside from inside the loft — "
     "that is torching, and where it has fallen away you can see daylight at the verges and along the laps.",
     "There is nothing between the slate and the loft but the slate. Wind-driven rain and fine snow get in "
     "and always have; the loft is designed to be draughty enough to dry out again. Insulating at rafter "
     "level here, or over-sealing the eaves, stops that drying and rots the rafters from behind. Deal with "
     "the barrier before anyone quotes a warm roof.",
     {"timber_rafter", "slate", "torching", "gabled", "unboarded", "ceiling", 35.0, kSlateTorchedLayers}},
    {"viguetas_bovedillas_azotea",
     "Viguetas y bovedillas, azotea",
     "1950s onwards",
     "es",
     "From below, regular concrete ribs a foot or so apart with a hollow ceramic or polystyrene infill "
     "arching between them, then a thin compression slab over the top. Above, a screed laid to falls and a "
     "waterproof coating — usually a rubberised paint, often more than one colour where it has been redone.",
     "A liquid-applied coating is maintenance, not a membrane: five to ten years, and it goes at the "
     "upstands, the outlets and the parapet junction first, never in the middle. The real killer is ponding "
     "— check the falls before quoting anything that stands on the roof, because a mount that dams a puddle "
     "turns a tired coating into a leak.",
     {"beam_and_block", "liquid_applied", "none", "flat", "none", "none", 2.0,
      kViguetasBovedillasAzoteaLayers}},
    {"catalana_teja_arabe",
     "Cubierta a la catalana, teja árabe",
     "traditional",
     "es",
     "Curved clay tiles — canal and cobija, one channel and one cover — on a light deck of thin rasilla "
     "tiles, carried on little pierced brick walls standing on a flat deck. Those walls are tabiques "
     "palomeros, pigeon walls, and the ventilated chamber between the two decks is the whole point of the "
     "design.",
     "The chamber is doing real work in summer: it is a shaded, cross-ventilated buffer, and sealing it or "
     "packing it with insulation removes the shading and traps moisture in a space that was built to "
     "breathe. Access is often a hatch on the roof rather than a ceiling hatch inside, so somebody has to "
     "get up there to see any of it.",
     {"tabiques_palomeros", "spanish_curved_tile", "none", "gabled", "unboarded", "none", 30.0,
      kCatalanaTejaArabeLayers}},
    {"warm_deck_epdm",
     "Warm deck, EPDM",
     "2000s onwards",
     "any",
     "One black rubber sheet across the whole field with no laps in it, welted or trimmed at the edges. The "
     "insulation is ABOVE the deck, so from inside the room the ceiling is tight to the joists with no void "
     "and no vents anywhere.",
     "It is only a warm deck if ALL the insulation is above the deck. A warm deck that has had extra quilt "
     "stuffed between the joists underneath is a hybrid, and the dew point lands inside the deck where "
     "nobody can see it rotting.",
     {"timber_joist_flat", "epdm", "rigid_board", "flat", "none", "rafter", 2.0, kWarmDeckEpdmLayers}},
    {"cold_deck_bitumen",
     "Cold deck, bitumen felt",
     "1960s–1990s",
     "uk",
     "Three layers of felt bonded in bitumen, usually with chippings or a solar-reflective paint over. "
     "Insulation between the joists with a void above it, so there should be vents in the soffit or the "
     "fascia at both ends.",
     "Cold decks need 50 mm of cross-ventilation right through and almost never have it — a garage or "
     "extension roof done on the cheap has vents at one end or none. The deck rots from above and the first "
     "anyone sees is staining on the ceiling below, by which point the deck is going. Not a construction "
     "anyone should be building new.",
     {"timber_joist_flat", "bitumen_felt", "none", "flat", "unboarded", "ceiling", 2.0,
      kColdDeckBitumenLayers}},
    {"room_in_roof",
     "Converted loft, insulation at rafter",
     "any conversion",
     "any",
     "Sloping ceilings running down to dwarf walls a metre or so high, with a flat ceiling between them at "
     "the top. Behind each dwarf wall is a triangular eaves void, usually with a small door into it and full "
     "of somebody's boxes and the cold water tank.",
     "The commonest defect in the trade: the insulation follows the slope, stops dead at the dwarf wall, and "
     "the flat bit of ceiling behind the dwarf wall — which is the ceiling of the room below, now open to a "
     "cold void — is left bare. Look behind the dwarf wall on every conversion. Measure the eaves height "
     "while you are there: at or under 1.8 m this is a room in the roof, above it RdSAP calls it an ordinary "
     "storey.",
     {"timber_rafter", "concrete_interlocking_tile", "bituminous_felt", "gabled", "habitable", "rafter", 40.0,
      kRoomInRoofLayers}},
}};

// The count follows the same rule as for the roofs. The braces around each layer array are the
// wall template's own, and the array named there must belong to the row's id, because nothing ties
// the two together except this line.
constexpr std::array<WallRow, 10> kWalls{{
    {"solid_brick_9",
     "Solid brick, 9 inch",
     "pre-1920s",
     "uk",
     "Brickwork shows HEADERS — short ends — in the bond. English bond alternates whole courses of headers; "
     "Flemish alternates header and stretcher within a course. Headers are the bricks tying the two "
     "half-leaves together, so a wall showing them has no cavity to tie across.",
     "Often painted or rendered on the street elevation, which hides the bond. Check a gable or the rear "
     "before deciding.",
     {kSolidBrick9Layers}},
    {"solid_brick_13",
     "Solid brick, 13 inch",
     "pre-1920s, larger houses",
     "uk",
     "As 9 inch but a leaf and a half thick — measure at a reveal rather than assuming. Common on "
     "three-storey and higher-status terraces, and on the lower storeys of tall buildings where the wall "
     "thickens as it goes down.",
     "Thickness can change per storey on the same elevation. RdSAP wants it assessed per elevation per "
     "storey for stone and thick brick, and treats a variation over 100 mm as a different wall.",
     {kSolidBrick13Layers}},
    {"cavity_early",
     "Cavity, unfilled",
     "1930s–1970s",
     "uk",
     "Stretcher bond only — every brick shows its long face, no headers anywhere. Two leaves tied with metal "
     "ties instead of bricks, which is what removes the headers. A 50 mm gap is typical of the period.",
     "This is the one worth getting right: an unfilled cavity is the cheapest insulation win there is, and a "
     "wall wrongly recorded as solid never gets offered it.",
     {kCavityEarlyLayers}},
    {"cavity_filled",
     "Cavity, filled",
     "1980s onwards, or retrofitted",
     "uk",
     "Stretcher bond, plus evidence of fill: drill patterns in the mortar perps on a retrofit, usually a "
     "grid of 22 mm plugs. A guarantee in the homeowner's paperwork is better evidence than the wall.",
     "A filled cavity looks identical to an unfilled one from inside. Do not record fill from the era alone.",
     {kCavityFilledLayers}},
    {"timber_frame_brick_clad",
     "Timber frame, brick clad",
     "1970s onwards",
     "uk",
     "Looks like a cavity wall from the street and is not one. Tells: the outer leaf is a cladding rather "
     "than structure, so window reveals are often deeper than the brick; a hollow sound and a shallow fixing "
     "depth on the inner face; visible frame in the loft above the wall line; sometimes a vapour barrier "
     "behind the plasterboard.",
     "NEVER inject cavity fill into this. The gap is a drainage cavity that keeps water off the frame, and "
     "filling it bridges water to the timber and rots the structure. This is the one survey answer whose "
     "consequence is structural rather than a wrong number — verify at a reveal or in the loft, and record "
     "what the evidence was.",
     {kTimberFrameBrickCladLayers}},
    {"no_fines_concrete",
     "No-fines concrete",
     "1945–1970s, system built",
     "uk",
     "Poured concrete with the sand left out, so the surface is open and pebbly under any render. Wimpey and "
     "Laing estates of the period. Usually rendered rather than faced, with no bond to read at all.",
     "Not a cavity, and not fillable. Treat as solid for insulation purposes and expect EWI to be the only "
     "fabric option.",
     {kNoFinesConcreteLayers}},
    {"stone_rubble_uk",
     "Stone, rubble",
     "pre-1900s",
     "uk",
     "Irregular stone with wide mortar joints, usually thick and variable. Measure at a reveal on EACH "
     "elevation — a rubble wall is rarely the same thickness the whole way round.",
     "RdSAP wants the thickness assessed per elevation and per storey, and a variation over 100 mm makes it "
     "a different wall. One figure for the house will be wrong somewhere.",
     {kStoneRubbleUkLayers}},
    {"stone_rubble_es",
     "Piedra / rubble stone",
     "traditional",
     "es",
     "Whatever was in the field, laid in lime. Quartz, granite and fieldstone in the same wall, 500–700 "
     "thick, often with a thick lime render inside and out. Thickness varies within one elevation, not "
     "merely between them.",
     "Do not carry a UK figure across. Measure at every reveal you can reach and note what you actually saw "
     "in the layer note — this is the case the free-text note exists for.",
     {kStoneRubbleEsLayers}},
    {"hollow_block_camara_es",
     "Hollow block + cámara",
     "1960s–1990s",
     "es",
     "Two leaves of hollow clay block with an air chamber between them. Standard Spanish construction of the "
     "period; the inner leaf is usually a thin partition block and the outer a thicker perforated one.",
     "The chamber is often unventilated and sometimes partly filled with rubble from construction. Do not "
     "assume it is a clean cavity that can be injected.",
     {kHollowBlockCamaraEsLayers}},
    {"modern_full_fill",
     "Modern, full fill",
     "2000s onwards",
     "any",
     "Aircrete or dense block inner leaf with the cavity fully filled at build time. Wide cavity — 100 mm or "
     "more — because the insulation is doing the work rather than the masonry.",
     "",
     {kModernFullFillLayers}},
}};

// Info appears only as the return type, so the compiler cannot deduce it and callers must name it,
// as in with_notes<WallTemplateInfo>(row.notes). It suits any type that can be default constructed
// and has these six members, which spares the roof and wall lists a copy each.
template <class Info>
Info with_notes(const Notes& notes) {
  // Only the six texts are set below. The roof, the layers and the thickness are still at their
  // defaults on return, and the caller has to fill them.
  Info info;
  info.id = notes.id;
  info.label = notes.label;
  info.era = notes.era;
  info.region = notes.region;
  info.identify = notes.identify;
  info.caution = notes.caution;
  return info;
}

}  // namespace

// Lists each kind planfold knows, kitchen units included; the kitchen flag goes along with the
// sizes, so a reader of the list can separate them.
std::vector<FixtureKindInfo> fixture_kind_catalogue() {
  std::vector<FixtureKindInfo> kinds;
  for (const planfold::FixtureKind& kind : planfold::fixture_kinds()) {
    // Filled by position, with four sizes side by side: width, depth, height, then elevation. A
    // change to the order of the fields in FixtureKindInfo has to be made here too, or one size
    // may be reported as another.
    kinds.push_back({std::string(kind.id), std::string(kind.title), kind.width_mm, kind.depth_mm,
                     kind.height_mm, kind.elevation_mm, kind.kitchen});
  }
  return kinds;
}

// Gathers three independent lists into one reply. They are not joined by any key here, so an age
// band does not point at a preset or a region.
HeatLibrary heat_library() {
  HeatLibrary library;
  for (const planfold::UValuePresetRow& row : planfold::u_value_presets()) {
    // The order is that of the fields in UValuePreset. The element stays an enum value here and
    // becomes a word only through the JSON record.
    library.u_presets.push_back(
        {std::string(row.id), std::string(row.name), std::string(row.era), row.w_m2k, row.for_element});
  }
  for (const planfold::DesignRegionRow& row : planfold::design_regions()) {
    // Latitude, longitude and temperature are three doubles in a row, so a swapped pair would
    // compile without complaint. Keep them in the order WeatherRegion declares.
    library.regions.push_back(
        {std::string(row.id), std::string(row.name), row.latitude, row.longitude, row.temp_c});
  }
  // emplace_back builds the string in place from the view. push_back would not compile here,
  // because a string_view does not turn into a std::string implicitly.
  for (std::string_view band : planfold::age_band_words()) library.age_bands.emplace_back(band);
  return library;
}

std::vector<ArchetypeInfo> archetype_catalogue() {
  std::vector<ArchetypeInfo> archetypes;
  for (const planfold::HouseArchetype& house : planfold::house_archetypes) {
    // The attachment is sent as planfold's word for it rather than as a number, so reordering the
    // values behind it would not change what a reader of the reply sees.
    archetypes.push_back({std::string(house.id), std::string(house.label), house.is_flat,
                          std::string(planfold::word(house.attachment))});
  }
  return archetypes;
}

std::vector<RoofTemplateInfo> roof_template_catalogue() {
  std::vector<RoofTemplateInfo> roofs;
  for (const RoofRow& row : kRoofs) {
    // emplace_back returns a reference to the new element, and the remaining fields are filled in
    // through it. The next emplace_back may move the vector's storage, so the reference must not
    // be kept beyond this pass of the loop.
    RoofTemplateInfo& info = roofs.emplace_back(with_notes<RoofTemplateInfo>(row.notes));
    // The roof and its ceiling layers are two separate results from the same template, so an edit
    // to the row reaches both.
    info.roof = planfold::roof_from_template(row.roof);
    info.ceiling_layers = planfold::roof_template_layers(row.roof);
  }
  return roofs;
}

std::vector<WallTemplateInfo> wall_template_catalogue() {
  std::vector<WallTemplateInfo> walls;
  for (const WallRow& row : kWalls) {
    WallTemplateInfo& info = walls.emplace_back(with_notes<WallTemplateInfo>(row.notes));
    // Thickness and layers both come from row.wall, so the figure and the list shown beside it
    // cannot be edited apart.
    info.thickness_mm = planfold::wall_template_thickness_mm(row.wall);
    info.layers = planfold::wall_template_layers(row.wall);
  }
  return walls;
}

}  // namespace solvaro::survey
