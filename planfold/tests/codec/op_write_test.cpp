// Journal entries as written, byte for byte, and every operation read back
// unchanged from what was written.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "core/json/writer.hpp"
#include "planfold/codec/op_codec.hpp"
#include "planfold/codec/op_schema.hpp"
#include "sample_ops.hpp"

namespace planfold {
namespace {

// Neither NaN nor infinity has a JSON number form, so the cases below expect null for both. They
// stay out of the round-trip test, where NaN would fail the == check because it does not equal
// itself.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Goes through the JSON value that entry_value builds, the same value the round-trip test decodes,
// so the two tests cover one path. No layout is passed, which gives the text without spaces that
// the cases spell out.
std::string entry_text(std::int64_t at_ms, const Op& op) {
  return core::json::to_text(entry_value(at_ms, op));
}

// Keys come out sorted by name, whatever order the operation declares them in, and this holds
// inside nested objects too. The cill case shows it: built as projection 40, overhang 30,
// material, it is written as material, overhang_mm, projection_mm.
TEST(EntryWriter, WritesOneFlatObjectInKeyOrder) {
  // Every optional member is given, so name, height_mm (500) and elevation_mm (10) appear in the
  // first add_fixture case. The second case leaves them out and their keys vanish, while the
  // rotation is still written as 0.0.
  const Fixture full{"f1", "bath", "Tub", 1, 2, 1700, 750, 90.0, 500, 10};
  // Several cases come in pairs that differ in one respect. An absent roof drops its key, but a
  // present, empty Roof writes {}. An absent air_changes is left out, but an infinite design
  // temperature is present and writes null. Empty layers and fixtures lists are still written as
  // []. The largest Index must print as 18446744073709551615, which a detour through a double
  // would round. Fixture and ceiling opening members lie directly in the entry, not under a key of
  // their own.
  const struct {
    Op op;
    std::string_view text;
  } cases[] = {
      {op::AddWall{"r1", 3000, 90.0},
       R"({"at_ms":7,"length_mm":3000,"op":"add_wall","room_id":"r1","source":"keypad","turn_deg":90.0})"},
      {op::AddWall{"r1", 3000, 90.0, MeasureSource::disto, "d1"},
       R"({"at_ms":7,"length_mm":3000,"op":"add_wall","reading":"d1","room_id":"r1","source":"disto","turn_deg":90.0})"},
      {op::SetWallLength{"r1", 2, 2500},
       R"({"at_ms":7,"length_mm":2500,"op":"set_wall_length","room_id":"r1","wall_idx":2})"},
      {op::SetWallAdjacency{"r1", 0, "party"},
       R"({"adjacency":"party","at_ms":7,"op":"set_wall_adjacency","room_id":"r1","wall_idx":0})"},
      {op::SetRoomHeat{"r1", 21.0, 1.5},
       R"({"air_changes":1.5,"at_ms":7,"design_temp_c":21.0,"op":"set_room_heat","room_id":"r1"})"},
      {op::SetHeatDesign{}, R"({"at_ms":7,"op":"set_heat_design"})"},
      {op::SetHeatDesign{-3.5, "cibse", "C"},
       R"({"age_band":"C","at_ms":7,"external_source":"cibse","external_temp_c":-3.5,"op":"set_heat_design"})"},
      {op::SetRoof{.part = 255}, R"({"at_ms":7,"op":"set_roof","part":255})"},
      {op::SetRoof{.part = 1, .roof = Roof{}}, R"({"at_ms":7,"op":"set_roof","part":1,"roof":{}})"},
      {op::SetRoof{.part = 1, .roof = Roof{.pitch_deg = 35.0, .void_ = "loft"}},
       R"({"at_ms":7,"op":"set_roof","part":1,"roof":{"pitch_deg":35.0,"void":"loft"}})"},
      {op::SetWallLayers{"r1", 0, {}},
       R"({"at_ms":7,"layers":[],"op":"set_wall_layers","room_id":"r1","wall_idx":0})"},
      {op::SetCeilingLayers{"r1", {Layer{"brick", 102, false, std::nullopt, kNaN}}},
       R"({"at_ms":7,"layers":[{"framing_fraction":null,"material":"brick","proposed":false,"thickness_mm":102}],"op":"set_ceiling_layers","room_id":"r1"})"},
      {op::AddFixtureRun{"r1", {}}, R"({"at_ms":7,"fixtures":[],"op":"add_fixture_run","room_id":"r1"})"},
      {op::AddFixture{"r1", full},
       R"({"at_ms":7,"depth_mm":750,"elevation_mm":10,"fixture_id":"f1","height_mm":500,"kind":"bath","name":"Tub","op":"add_fixture","room_id":"r1","rotation_deg":90.0,"width_mm":1700,"x_mm":1,"y_mm":2})"},
      {op::AddFixture{"r1", Fixture{"f1", "bath", std::nullopt, 1, 2, 1700, 750}},
       R"({"at_ms":7,"depth_mm":750,"fixture_id":"f1","kind":"bath","op":"add_fixture","room_id":"r1","rotation_deg":0.0,"width_mm":1700,"x_mm":1,"y_mm":2})"},
      {op::AddCeilingOpening{"r1", CeilingOpening{CeilingOpeningKind::hatch, 600, 700}},
       R"({"at_ms":7,"height_mm":700,"kind":"hatch","op":"add_ceiling_opening","room_id":"r1","width_mm":600})"},
      {op::DeleteWall{"", std::numeric_limits<Index>::max()},
       R"({"at_ms":7,"op":"delete_wall","room_id":"","wall_idx":18446744073709551615})"},
      {op::SetRoomStorey{"r1", -1}, R"({"at_ms":7,"op":"set_room_storey","room_id":"r1","storey":-1})"},
      {op::SetWallTurn{"r1", 0, kNaN},
       R"({"at_ms":7,"op":"set_wall_turn","room_id":"r1","turn_deg":null,"wall_idx":0})"},
      {op::PlaceRoom{"r1", -kInf, 0, 0},
       R"({"at_ms":7,"op":"place_room","room_id":"r1","rotation_deg":null,"tx_mm":0,"ty_mm":0})"},
      {op::SetRoomHeat{"r1", kInf, std::nullopt},
       R"({"at_ms":7,"design_temp_c":null,"op":"set_room_heat","room_id":"r1"})"},
      {op::AttachPhoto{"r1", "m1"}, R"({"at_ms":7,"media_id":"m1","op":"attach_photo","room_id":"r1"})"},
      {op::AttachPhoto{"r1", "m1", Geostamp{.taken_at_ms = 5}},
       R"({"at_ms":7,"geostamp":{"taken_at_ms":5},"media_id":"m1","op":"attach_photo","room_id":"r1"})"},
      {op::SetCill{"r1", 0, std::nullopt, Cill{40, 30, "oak"}},
       R"({"at_ms":7,"cill":{"material":"oak","overhang_mm":30,"projection_mm":40},"op":"set_cill","opening_idx":0,"room_id":"r1"})"},
      {op::SetUValue{"r1", FabricTarget{FabricTarget::Opening{2}}, UValue{1.4, "p"}},
       R"({"at_ms":7,"op":"set_u_value","room_id":"r1","target":{"element":"opening","opening_idx":2},"u_value":{"preset":"p","w_m2k":1.4}})"},
      {op::DeleteOpening{"r1", no_index, "o1"},
       R"({"at_ms":7,"op":"delete_opening","opening_id":"o1","opening_idx":18446744073709551615,"room_id":"r1"})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(entry_text(7, c.op), c.text);
  }
  // The table uses a single positive time, so a negative one is checked here to show that the sign
  // is kept.
  EXPECT_EQ(entry_text(-5, op::SetHeatDesign{}), R"({"at_ms":-5,"op":"set_heat_design"})");
}

// Records written directly keep their declaration order, unlike the sorted keys of a whole entry.
TEST(RecordWriter, WritesMembersInDeclarationOrderLeavingAbsentOnesOut) {
  using core::json::to_text;
  EXPECT_EQ(to_text(Geostamp{}), "{}");
  EXPECT_EQ(to_text(Geostamp{.taken_at_ms = 12}), R"({"taken_at_ms":12})");
  EXPECT_EQ(to_text(Roof{}), "{}");
  // The empty list of slope walls is left out along with the absent eaves height, whereas a wall's
  // empty layers list in an entry is written as [].
  EXPECT_EQ(to_text(CeilingShape{.kind = "flat"}), R"({"kind":"flat"})");
  EXPECT_EQ(to_text(CeilingShape{"sloped", 1200, std::nullopt, {2, 3}}),
            R"({"kind":"sloped","eaves_height_mm":1200,"slope_wall_idxs":[2,3]})");
  // A plain bool is written even when false; only the optional note and framing fraction
  // disappear.
  EXPECT_EQ(to_text(Layer{"brick", 102}), R"({"material":"brick","thickness_mm":102,"proposed":false})");
  // A present optional holding NaN keeps its key and writes null, so it can be told apart from an
  // absent one.
  EXPECT_EQ(
      to_text(Layer{"wool", 100, true, "loft", kNaN}),
      R"({"material":"wool","thickness_mm":100,"proposed":true,"note":"loft","framing_fraction":null})");
  // Projection comes before overhang here, the reverse of their order in the set_cill entry above.
  EXPECT_EQ(to_text(Cill{40, 30}), R"({"projection_mm":40,"overhang_mm":30})");
  EXPECT_EQ(to_text(CeilingOpening{CeilingOpeningKind::dormer, 1, 2, "n"}),
            R"({"kind":"dormer","width_mm":1,"height_mm":2,"note":"n"})");
  // The element word comes first and tells which alternative is held. Ceiling and floor have no
  // members to add after it.
  EXPECT_EQ(to_text(FabricTarget{FabricTarget::Ceiling{}}), R"({"element":"ceiling"})");
  EXPECT_EQ(to_text(FabricTarget{FabricTarget::Floor{}}), R"({"element":"floor"})");
  // The opening's id is not given, so only its index follows the element word.
  EXPECT_EQ(to_text(FabricTarget{FabricTarget::Opening{4}}), R"({"element":"opening","opening_idx":4})");
  EXPECT_EQ(to_text(FabricTarget{FabricTarget::Wall{1}}), R"({"element":"wall","wall_idx":1})");
  EXPECT_EQ(to_text(UValue{0.3}), R"({"w_m2k":0.3})");
  EXPECT_EQ(
      to_text(Fixture{"f1", "bed", std::nullopt, -1, 2, 900, 1900}),
      R"({"fixture_id":"f1","kind":"bed","x_mm":-1,"y_mm":2,"width_mm":900,"depth_mm":1900,"rotation_deg":0.0})");
  // Enumerators are written as words, not as their numbers, and a list keeps the order given.
  EXPECT_EQ(to_text(std::vector{WallFeatureKind::chimney_breast, WallFeatureKind::niche}),
            R"(["chimney_breast","niche"])");
  EXPECT_EQ(to_text(std::vector{CloseMethod::snap, CloseMethod::closing_run, CloseMethod::bowditch}),
            R"(["snap","closing_run","bowditch"])");
}

// An operation written as its array form: the tag, then each field of the
// entry in declaration order.
core::json::Value array_form(const core::json::Value& entry, const Op& op) {
  // For a wall of 3000 mm turning 90 degrees, read from d1, the result is add_wall, r1, 3000,
  // 90.0, disto, d1.
  core::json::Array elements{core::json::Value(op_name(op))};
  std::visit(
      [&](const auto& each) {
        // The order must come from the record's names, because the entry's own keys are sorted and
        // would put length_mm before room_id.
        for (std::string_view name : core::json::record_of<std::remove_cvref_t<decltype(each)>>.names()) {
          const core::json::Value* member = entry.find(name);
          // An absent member still takes a place, filled by a default Value, since elements are
          // told apart by position and a gap would shift every later field.
          elements.push_back(member ? *member : core::json::Value());
        }
      },
      op);
  return core::json::Value(std::move(elements));
}

TEST(OpRoundTrip, EveryVariantReadsBackAsWritten) {
  for (bool filled : {true, false}) {
    // One SampleOps serves the whole pass. Its counter runs on from operation to operation, so
    // their strings and most numbers differ, and a mix-up between fields shows as inequality.
    testing::SampleOps samples(filled);
    for (std::size_t i = 0; i < op_count; ++i) {
      const Op op = samples.make(i);
      SCOPED_TRACE(fmt::format("{} {}", op_names[i], filled ? "filled" : "bare"));
      const core::json::Value entry = entry_value(42, op);
      // Both sources must accept what the writer produces and give back the same operation.
      for (OpSource source : {OpSource::interface, OpSource::journal}) {
        auto back = decode_op(entry, source);
        // Stops the test on a decoding error, because the next line dereferences the result.
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_TRUE(*back == op);
      }
      // Takes the longer way through indented text and the parser, so number and string formatting
      // are covered as well as the value tree.
      auto from_text =
          decode_op(*core::json::parse_payload(core::json::to_text(entry, core::json::Layout::pretty)));
      ASSERT_TRUE(from_text) << from_text.error().message;
      EXPECT_TRUE(*from_text == op);

      // A flattened operation keeps its payload outside the record's listed fields, so array_form
      // would miss it.
      const bool has_array_form = std::visit(
          [](const auto& each) { return !op::is_flattened<std::remove_cvref_t<decltype(each)>>; }, op);
      // Bare samples are skipped, as their absent fields would turn into placeholder elements.
      if (filled && has_array_form) {
        auto from_array = decode_op(array_form(entry, op));
        ASSERT_TRUE(from_array) << from_array.error().message;
        EXPECT_TRUE(*from_array == op);
      }
    }
  }
}

}  // namespace
}  // namespace planfold
