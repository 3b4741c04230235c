// The JSON forms of the survey records nested in rooms and operations, and
// the words of the survey enumerations: one field table per record drives
// its writers (compact text, journal entries) and its readers.
//
// Absent optional members are left out when written, never written as null;
// a CeilingShape with no slope walls leaves `slope_wall_idxs` out.
//
// `FabricTarget` is tagged by its "element" member and is read only as
// buffered content (the member of an operation), where the tag may also be
// the variant's index 0 to 3.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/json/content.hpp"
#include "core/json/record.hpp"
#include "core/json/shape.hpp"
#include "core/json/words.hpp"
#include "planfold/model.hpp"
#include "planfold/ops.hpp"

namespace planfold {

namespace codec_detail {

// A word table built from a model word list, variant i taking word i.
template <class E, std::size_t N>
constexpr core::json::WordTable<E, N> words_in_order(const std::array<std::string_view, N>& words) {
  core::json::WordTable<E, N> table{};
  for (std::size_t i = 0; i < N; ++i) table.entries[i] = {static_cast<E>(i), words[i]};
  return table;
}

}  // namespace codec_detail

constexpr auto json_words(const MeasureSource*) {
  return codec_detail::words_in_order<MeasureSource>(measure_source_words);
}
constexpr auto json_words(const OpeningKind*) {
  return codec_detail::words_in_order<OpeningKind>(opening_kind_words);
}
constexpr auto json_words(const WallFeatureKind*) {
  return codec_detail::words_in_order<WallFeatureKind>(wall_feature_kind_words);
}
constexpr auto json_words(const CloseMethod*) {
  return codec_detail::words_in_order<CloseMethod>(close_method_words);
}
constexpr auto json_words(const CeilingOpeningKind*) {
  return codec_detail::words_in_order<CeilingOpeningKind>(ceiling_opening_kind_words);
}

// The "element" tag of a FabricTarget, in the order of its alternatives.
enum class FabricElement : std::uint8_t { wall, opening, ceiling, floor };
constexpr auto json_words(const FabricElement*) {
  return core::json::word_table<FabricElement>({{FabricElement::wall, FabricTarget::Wall::word},
                                                {FabricElement::opening, FabricTarget::Opening::word},
                                                {FabricElement::ceiling, FabricTarget::Ceiling::word},
                                                {FabricElement::floor, FabricTarget::Floor::word}});
}

// Slope walls and other index lists: each element a "usize".
struct IndexList {
  template <class S>
  static core::Result<std::vector<Index>> read(S& in) {
    if (TRY(in.next()) != core::json::Next::array)
      return core::json::detail::invalid_kind<S, std::vector<Index>>(in, "a sequence");
    std::vector<Index> out;
    auto cursor = TRY(in.begin_array());
    while (TRY(in.next_element(cursor))) out.push_back(TRY(core::json::Usize::read(in)));
    return out;
  }
  static void write(core::json::Writer& out, const std::vector<Index>& v) {
    out.begin_array();
    for (Index i : v) out.integer(i);
    out.end_array();
  }
  static core::json::Shape shape(core::json::Shapes& /*named*/) {
    return core::json::Shape{.kind = core::json::ShapeKind::list,
                             .parts = {core::json::Shape{.kind = core::json::ShapeKind::number}}};
  }
};

constexpr auto json_record(const Cill*) {
  using core::json::field;
  return core::json::record<Cill>("Cill", field("projection_mm", &Cill::projection_mm),
                                  field("overhang_mm", &Cill::overhang_mm),
                                  field("material", &Cill::material).defaulted().omit_if_none());
}

constexpr auto json_record(const Layer*) {
  using core::json::field;
  return core::json::record<Layer>(
      "Layer", field("material", &Layer::material), field("thickness_mm", &Layer::thickness_mm),
      field("proposed", &Layer::proposed).defaulted(), field("note", &Layer::note).defaulted().omit_if_none(),
      field("framing_fraction", &Layer::framing_fraction).defaulted().omit_if_none());
}

constexpr auto json_record(const CeilingShape*) {
  using core::json::field;
  return core::json::record<CeilingShape>(
      "CeilingShape", field("kind", &CeilingShape::kind),
      field("eaves_height_mm", &CeilingShape::eaves_height_mm).defaulted().omit_if_none(),
      field("flat_width_mm", &CeilingShape::flat_width_mm).defaulted().omit_if_none(),
      field("slope_wall_idxs", &CeilingShape::slope_wall_idxs).as<IndexList>().defaulted().omit_if_empty());
}

constexpr auto json_record(const CeilingOpening*) {
  using core::json::field;
  return core::json::record<CeilingOpening>("CeilingOpening", field("kind", &CeilingOpening::kind),
                                            field("width_mm", &CeilingOpening::width_mm),
                                            field("height_mm", &CeilingOpening::height_mm),
                                            field("note", &CeilingOpening::note).defaulted().omit_if_none());
}

constexpr auto json_record(const Roof*) {
  using core::json::field;
  return core::json::record<Roof>("Roof", field("structure", &Roof::structure).defaulted().omit_if_none(),
                                  field("covering", &Roof::covering).defaulted().omit_if_none(),
                                  field("underlay", &Roof::underlay).defaulted().omit_if_none(),
                                  field("shape", &Roof::shape).defaulted().omit_if_none(),
                                  field("pitch_deg", &Roof::pitch_deg).defaulted().omit_if_none(),
                                  field("void", &Roof::void_).defaulted().omit_if_none(),
                                  field("access", &Roof::access).defaulted().omit_if_none(),
                                  field("insulation_at", &Roof::insulation_at).defaulted().omit_if_none(),
                                  field("insulation_mm", &Roof::insulation_mm).defaulted().omit_if_none(),
                                  field("note", &Roof::note).defaulted().omit_if_none());
}

constexpr auto json_record(const UValue*) {
  using core::json::field;
  return core::json::record<UValue>("UValue", field("w_m2k", &UValue::w_m2k),
                                    field("preset", &UValue::preset).defaulted().omit_if_none());
}

// All three may be null but, in the array form, none may be left off.
constexpr auto json_record(const Geostamp*) {
  using core::json::field;
  return core::json::record<Geostamp>("Geostamp", field("lat", &Geostamp::lat).omit_if_none(),
                                      field("lon", &Geostamp::lon).omit_if_none(),
                                      field("taken_at_ms", &Geostamp::taken_at_ms).omit_if_none());
}

constexpr auto json_record(const Fixture*) {
  using core::json::field;
  return core::json::record<Fixture>(
      "Fixture", field("fixture_id", &Fixture::fixture_id), field("kind", &Fixture::kind),
      field("name", &Fixture::name).defaulted().omit_if_none(), field("x_mm", &Fixture::x_mm),
      field("y_mm", &Fixture::y_mm), field("width_mm", &Fixture::width_mm),
      field("depth_mm", &Fixture::depth_mm), field("rotation_deg", &Fixture::rotation_deg).defaulted(),
      field("height_mm", &Fixture::height_mm).defaulted().omit_if_none(),
      field("elevation_mm", &Fixture::elevation_mm).defaulted().omit_if_none());
}

// The fields of the two FabricTarget alternatives that carry any; read from
// the target's own object, or from its array after the tag.
constexpr auto json_record(const FabricTarget::Wall*) {
  using core::json::field;
  return core::json::record<FabricTarget::Wall>(
      "variant FabricTarget::Wall", field("wall_idx", &FabricTarget::Wall::wall_idx).as<core::json::Usize>());
}
constexpr auto json_record(const FabricTarget::Opening*) {
  using core::json::field;
  return core::json::record<FabricTarget::Opening>(
      "variant FabricTarget::Opening",
      field("opening_idx", &FabricTarget::Opening::opening_idx).as<core::json::Usize>(),
      field("opening_id", &FabricTarget::Opening::opening_id).defaulted().omit_if_none());
}

}  // namespace planfold

template <>
struct core::json::Codec<planfold::FabricTarget> {
  // Buffered content only: the tag may be an index there.
  static core::Result<planfold::FabricTarget> read(ContentSource& in);
  static void write(Writer& out, const planfold::FabricTarget& v);
};
