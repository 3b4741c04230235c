/*
 * Fixes how the survey commands read their JSON arguments, down to the exact error text. Each case
 * names a record and gives an argument object; readers() picks the typed reader, which calls
 * read_arg and answers one string, either the record written back or the error. Three case tables
 * feed the same parameterised test, and a plain test covers answers that are easier to check in
 * part. Since successes are written back in full, the cases also show which members have defaults
 * and what those defaults are.
 */
#include "solvaro/survey/request_records.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "core/json/command_args.hpp"
#include "core/json/reader.hpp"

namespace solvaro::survey {
namespace {

using core::json::Payload;

// Reads `args` (an argument object) the way the command does and answers
// "ok " with the record written back, or the text the page receives.
template <class T>
std::string read_arg(const char* command, const char* key, const std::string& args) {
  // Text that is not valid JSON is a mistake in the case itself, so it gets a prefix of its own
  // and cannot pass for an answer of the argument reader.
  auto value = core::json::parse_payload(args);
  if (!value) return "bad fixture: " + value.error().message;
  Payload payload{*std::move(value)};
  // The command and key only name the argument: the key selects the member of the payload, and
  // both go into the front of an error message.
  auto read = core::json::arg<T>(command, key, payload);
  // The test is on whether reading succeeded, not on the value read. When T is an optional, an
  // absent value is still a success and comes out as "ok null".
  return read ? "ok " + core::json::to_text(*read) : read.error().message;
}

// One row of a table. The string fields are whole texts, compared without any tolerance for
// spacing or key order.
struct Case {
  // Has to be a key of readers(), because the lookup uses at() and throws on an unknown name.
  const char* record;
  // The complete argument object with its outer key, such as {"walk":{}}, and not just the value
  // under that key. This lets a case leave the key out altogether.
  std::string args;
  std::string expected;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Case. Without it a failing case would be printed as raw bytes instead of its record and
// arguments.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.record << " " << c.args;
}

using ReadAs = std::function<std::string(const std::string&)>;
// Maps a record name to a function that reads that type, which lets one table mix records of
// different types. The map is built on the first call and then shared, so the returned reference
// stays valid for the rest of the run.
const std::map<std::string, ReadAs>& readers() {
  static const std::map<std::string, ReadAs> map{
      {"ShotRequest",
       [](const std::string& a) {
         return read_arg<planfold::ShotRequest>("survey_laser_shot", "request", a);
       }},
      {"LaserWalkSession",
       [](const std::string& a) {
         // The walk and the sheet are two arguments of the same command, so only the key in the
         // error message tells them apart.
         return read_arg<planfold::LaserWalkSession>("survey_sheet_turn", "walk", a);
       }},
      {"SheetTurn",
       [](const std::string& a) { return read_arg<planfold::SheetTurn>("survey_sheet_turn", "sheet", a); }},
      {"DragPoints",
       [](const std::string& a) { return read_arg<planfold::DragPoints>("survey_move_fixture", "drag", a); }},
      {"RunRequest",
       [](const std::string& a) {
         return read_arg<planfold::RunRequest>("survey_add_fixture_run", "run", a);
       }},
      {"MeasureSource",
       [](const std::string& a) {
         // The one argument read as an optional: null and a missing key both give an empty value.
         // For the shot and the run, by contrast, a missing key is an error that names the command
         // and the key.
         return read_arg<std::optional<planfold::MeasureSource>>("survey_set_wall_length", "source", a);
       }},
      {"FixtureAxis",
       [](const std::string& a) {
         return read_arg<planfold::FixtureAxis>("survey_set_fixture_size", "axis", a);
       }},
  };
  return map;
}

// Holds no state; it only fixes the parameter type, so that the three tables below can share one
// test body.
class RequestRecords : public ::testing::TestWithParam<Case> {};

TEST_P(RequestRecords, ReadAsTheCommandReadsIt) {
  const Case& c = GetParam();
  EXPECT_EQ(readers().at(c.record)(c.args), c.expected);
}

// A minimal editor state and sheet, spliced into the shot cases.
const std::string kEditor = R"({"sheet_mode":"wall","editable":true,"busy":false,"active_field":"width"})";
// Only deg is given, so a shot that is read back shows flipped filled in as false.
const std::string kSheet = R"({"deg":90})";
// The members are pasted straight after the sheet, so they must begin with a comma or be empty. An
// empty string gives a request without metres, which the table uses for the missing field case.
std::string shot(const std::string& members) {
  return R"({"request":{"editor":)" + kEditor + R"(,"sheet":)" + kSheet + members + "}}";
}
// Pastes extra inside the editor object, again with a leading comma. A key that the editor already
// has then appears twice, and the later one counts: adding "sheet_mode":{"heat":null} after
// "sheet_mode":"wall" reads as heat. The cases use this to replace one member of an otherwise
// valid editor.
std::string shot_editor(const std::string& extra) {
  return R"({"request":{"metres":2,"sheet":{"deg":90},"editor":{"sheet_mode":"wall","editable":true,"busy":false,"active_field":"width")" +
         extra + "}}}";
}
// The fixed start of each error, one per argument. A case adds only the reason, so a change to the
// wrapping text is made here and not in every row.
const std::string kShotBad = "invalid args `request` for command `survey_laser_shot`: ";
const std::string kRunBad = "invalid args `run` for command `survey_add_fixture_run`: ";
const std::string kDragBad = "invalid args `drag` for command `survey_move_fixture`: ";
const std::string kSheetBad = "invalid args `sheet` for command `survey_sheet_turn`: ";
const std::string kWalkBad = "invalid args `walk` for command `survey_sheet_turn`: ";
// The whole list of sheet modes in the order the reader prints them; adding or reordering a mode
// changes this text.
const std::string kFourteen =
    "one of `empty`, `wall`, `wallEdit`, `ceiling`, `detail`, `library`, `arm`, `opening`, `radiator`, "
    "`place`, `heat`, `fixture`, `furnish`, `run`";

// The first case shows the defaults: with only metres, editor and sheet given, flags come back
// false, wall_count 0, lists empty and the rest null. Records may also come as arrays in member
// order. A short array reports the position of the first member that has no default: four elements
// stop at editor, position 4, and seven stop at sheet, position 7. An array that is too long
// reports its real length, so ten elements for nine members give 10. A default covers a missing
// member only, so null for walk or busy is still refused.
INSTANTIATE_TEST_SUITE_P(
    Shots, RequestRecords,
    ::testing::Values(
        Case{
            "ShotRequest", shot(R"(,"metres":2.5)"),
            R"(ok {"metres":2.5,"vertical":false,"bearing_deg":null,"screen_side":null,)"
            R"("editor":{"sheet_mode":"wall","editable":true,"busy":false,"covered":false,"ring_closed":false,)"
            R"("wall_count":0,"selected_wall":null,"selected_wall_mm":null,"active_field":"width","fixture_field":null},)"
            R"("walk":{"last_bearing_deg":null,"room_side":null,"picked":null,"chosen_hand":null},)"
            R"("wall_turns_deg":[],"sheet":{"deg":90.0,"flipped":false},"bearings":false})"},
        Case{"ShotRequest", shot(R"(,"metres":"2.5")"),
             kShotBad + R"(invalid type: string "2.5", expected f64)"},
        Case{"ShotRequest", shot(R"(,"metres":3,"walk":null)"),
             kShotBad + "invalid type: null, expected struct LaserWalkSession"},
        Case{"ShotRequest", shot(R"(,"metres":3,"wall_turns_deg":[90,-90.5,"x"])"),
             kShotBad + R"(invalid type: string "x", expected f64)"},
        Case{"ShotRequest", shot(""), kShotBad + "missing field `metres`"},
        Case{"ShotRequest", R"({"request":{"metres":1}})", kShotBad + "missing field `editor`"},
        Case{"ShotRequest", R"({"request":[]})",
             kShotBad + "invalid length 0, expected struct ShotRequest with 9 elements"},
        Case{"ShotRequest", R"({"request":[1,false,null,null]})",
             kShotBad + "invalid length 4, expected struct ShotRequest with 9 elements"},
        Case{"ShotRequest", R"({"request":[1,false,null,null,)" + kEditor + R"(,{},[]]})",
             kShotBad + "invalid length 7, expected struct ShotRequest with 9 elements"},
        Case{"ShotRequest", R"({"request":[1,false,null,null,)" + kEditor + R"(,[],[],[45],true,0]})",
             kShotBad + "invalid length 10, expected fewer elements in array"},
        Case{"ShotRequest", R"({"request":null})",
             kShotBad + "invalid type: null, expected struct ShotRequest"},
        Case{"ShotRequest", R"({})", kShotBad + "command survey_laser_shot missing required key request"},
        Case{"ShotRequest", shot_editor(R"(,"active_field":null)"),
             kShotBad + "invalid type: null, expected string or map"},
        Case{"ShotRequest", shot_editor(R"(,"sheet_mode":"walledit")"),
             kShotBad + "unknown variant `walledit`, expected " + kFourteen},
        Case{"ShotRequest", shot_editor(R"(,"sheet_mode":{"heat":1})"),
             kShotBad + "invalid type: integer `1`, expected unit"},
        Case{"ShotRequest", shot_editor(R"(,"sheet_mode":{"heat":null,"wall":null})"),
             kShotBad + "invalid value: map, expected map with a single key"},
        Case{"ShotRequest", shot_editor(R"(,"sheet_mode":7)"),
             kShotBad + "invalid type: integer `7`, expected string or map"},
        Case{"ShotRequest", shot_editor(R"(,"wall_count":-1)"),
             kShotBad + "invalid value: integer `-1`, expected usize"},
        Case{"ShotRequest", shot_editor(R"(,"selected_wall":2.5)"),
             kShotBad + "invalid type: floating point `2.5`, expected usize"},
        Case{"ShotRequest", shot_editor(R"(,"busy":null)"),
             kShotBad + "invalid type: null, expected a boolean"}));

// The parts of a shot that are read right: compared on the written record.
TEST(RequestRecords, ShotReadsEnumerationsInBothFormsAndNullOptionals) {
  // An enumeration may be a plain word or an object whose single key is the word and whose value
  // is null. Both forms are written back as the plain word, so {"heat":null} comes out as "heat".
  const std::string read = readers().at("ShotRequest")(shot_editor(
      R"(,"sheet_mode":{"heat":null},"selected_wall_mm":-250,"selected_wall":3,"fixture_field":null)"));
  EXPECT_NE(read.find(R"("sheet_mode":"heat")"), std::string::npos) << read;
  // A wall index must not be negative, but a wall length may be, so -250 passes through reading
  // untouched. Refusing such a length is not the reader's job.
  EXPECT_NE(read.find(R"("selected_wall":3,"selected_wall_mm":-250)"), std::string::npos) << read;
  EXPECT_NE(read.find(R"("fixture_field":null)"), std::string::npos) << read;
  // An explicit null for an optional member is accepted and written back as null, just like
  // leaving the member out.
  const std::string unselected =
      readers().at("ShotRequest")(shot_editor(R"(,"selected_wall":null,"selected_wall_mm":null)"));
  EXPECT_NE(unselected.find(R"("selected_wall":null,"selected_wall_mm":null)"), std::string::npos)
      << unselected;

  // Three elements fill sheet_mode, editable and busy. The next five members, covered to
  // selected_wall_mm, have defaults, so reading goes on to active_field at position 8 and stops
  // there. The 8 is that position and not the length of the array.
  const std::string context_of_three = R"({"request":[1,false,null,null,["wall",true,false],{},[],[90]]})";
  EXPECT_EQ(readers().at("ShotRequest")(context_of_three),
            kShotBad + "invalid length 8, expected struct ShotContext with 10 elements");
  // With busy missing as well, reading stops at position 2, because busy has no default. The outer
  // array is the same as above and still has eight elements, which shows that the number belongs
  // to the inner record.
  const std::string context_of_two = R"({"request":[1,false,null,null,["wall",true],{},[],[90]]})";
  EXPECT_EQ(readers().at("ShotRequest")(context_of_two),
            kShotBad + "invalid length 2, expected struct ShotContext with 10 elements");
}

// Every member of a walk may be missing, so an empty object is a complete one. Unknown keys such
// as other and extra are skipped, at the top as well as inside picked. A picked wall given at all
// must be whole: {"wall_idx":1} lacks hand, and the array [1] stops at position 1. Words are
// matched by exact case, so Left is refused. For the sheet, [90] is enough because flipped has a
// default, while an object without deg is not.
INSTANTIATE_TEST_SUITE_P(
    Walks, RequestRecords,
    ::testing::Values(
        Case{"LaserWalkSession", R"({"walk":{}})",
             R"(ok {"last_bearing_deg":null,"room_side":null,"picked":null,"chosen_hand":null})"},
        Case{
            "LaserWalkSession", R"({"walk":[12,"right",[2,"left"],"right"]})",
            R"(ok {"last_bearing_deg":12.0,"room_side":"right","picked":{"wall_idx":2,"hand":"left"},"chosen_hand":"right"})"},
        Case{"LaserWalkSession", R"({"walk":{"picked":null,"chosen_hand":{"left":null},"other":[1]}})",
             R"(ok {"last_bearing_deg":null,"room_side":null,"picked":null,"chosen_hand":"left"})"},
        Case{
            "LaserWalkSession", R"({"walk":{"picked":{"wall_idx":1,"hand":"left","extra":true}}})",
            R"(ok {"last_bearing_deg":null,"room_side":null,"picked":{"wall_idx":1,"hand":"left"},"chosen_hand":null})"},
        Case{"LaserWalkSession", R"({"walk":{"picked":{"wall_idx":1}}})", kWalkBad + "missing field `hand`"},
        Case{"LaserWalkSession", R"({"walk":{"picked":[1]}})",
             kWalkBad + "invalid length 1, expected struct Pick with 2 elements"},
        Case{"LaserWalkSession", R"({"walk":{"room_side":"Left"}})",
             kWalkBad + "unknown variant `Left`, expected `left` or `right`"},
        Case{"LaserWalkSession", R"({"walk":[null,null,null,null,null]})",
             kWalkBad + "invalid length 5, expected fewer elements in array"},
        Case{"SheetTurn", R"({"sheet":[90]})", R"(ok {"deg":90.0,"flipped":false})"},
        Case{"SheetTurn", R"({"sheet":{"deg":-45.5,"flipped":true}})", R"(ok {"deg":-45.5,"flipped":true})"},
        Case{"SheetTurn", R"({"sheet":[]})",
             kSheetBad + "invalid length 0, expected struct SheetTurn with 2 elements"},
        Case{"SheetTurn", R"({"sheet":[1,true,3]})",
             kSheetBad + "invalid length 3, expected fewer elements in array"},
        Case{"SheetTurn", R"({"sheet":{"flipped":true}})", kSheetBad + "missing field `deg`"}));

// Number types are kept apart: drag points are floating point, so 1 is written back as 1.0, while
// run lengths are whole numbers and 1.5 is refused. The length 9223372036854775808 is one more
// than a signed 64-bit integer can hold. A length of -5 or an empty id_prefix still reads, since
// only form is checked here and not sense. The run has no defaults, so five of its six elements
// stop at position 5. A null source is accepted, but a null axis is not, because only the source
// is optional.
INSTANTIATE_TEST_SUITE_P(
    Edits, RequestRecords,
    ::testing::Values(
        Case{"DragPoints", R"({"drag":{"from_x":1,"from_y":2,"to_x":3,"to_y":4,"w":5}})",
             R"(ok {"from_x":1.0,"from_y":2.0,"to_x":3.0,"to_y":4.0})"},
        Case{"DragPoints", R"({"drag":[1,2,3,4]})",
             R"(ok {"from_x":1.0,"from_y":2.0,"to_x":3.0,"to_y":4.0})"},
        Case{"DragPoints", R"({"drag":[1,2,3]})",
             kDragBad + "invalid length 3, expected struct DragPoints with 4 elements"},
        Case{"DragPoints", R"({"drag":[1,2,3,4,5]})",
             kDragBad + "invalid length 5, expected fewer elements in array"},
        Case{"DragPoints", R"({"drag":"1,2,3,4"})",
             kDragBad + R"(invalid type: string "1,2,3,4", expected struct DragPoints)"},
        Case{
            "RunRequest",
            R"({"run":{"wall_idx":0,"length_mm":1200,"unit_width_mm":600,"kind":"baseunit","from_end":true,"id_prefix":""}})",
            R"(ok {"wall_idx":0,"length_mm":1200,"unit_width_mm":600,"kind":"baseunit","from_end":true,"id_prefix":""})"},
        Case{
            "RunRequest", R"({"run":[1,-5,600,"k",false,"p"]})",
            R"(ok {"wall_idx":1,"length_mm":-5,"unit_width_mm":600,"kind":"k","from_end":false,"id_prefix":"p"})"},
        Case{
            "RunRequest",
            R"({"run":{"wall_idx":0,"length_mm":1.5,"unit_width_mm":600,"kind":"k","from_end":true,"id_prefix":"p"}})",
            kRunBad + "invalid type: floating point `1.5`, expected i64"},
        Case{
            "RunRequest",
            R"({"run":{"wall_idx":-1,"length_mm":1,"unit_width_mm":600,"kind":"k","from_end":true,"id_prefix":"p"}})",
            kRunBad + "invalid value: integer `-1`, expected usize"},
        Case{"RunRequest",
             R"({"run":{"wall_idx":0,"length_mm":1,"unit_width_mm":600,"kind":"k","from_end":true}})",
             kRunBad + "missing field `id_prefix`"},
        Case{
            "RunRequest",
            R"({"run":{"wall_idx":0,"length_mm":1,"unit_width_mm":600,"kind":null,"from_end":true,"id_prefix":"p"}})",
            kRunBad + "invalid type: null, expected a string"},
        Case{
            "RunRequest",
            R"({"run":{"wall_idx":0,"length_mm":9223372036854775808,"unit_width_mm":600,"kind":"k","from_end":true,"id_prefix":"p"}})",
            kRunBad + "invalid value: integer `9223372036854775808`, expected i64"},
        Case{"RunRequest", R"({"run":[0,1,2,"k",true]})",
             kRunBad + "invalid length 5, expected struct RunRequest with 6 elements"},
        Case{"RunRequest", R"({})", kRunBad + "command survey_add_fixture_run missing required key run"},
        Case{"MeasureSource", R"({"source":null})", "ok null"}, Case{"MeasureSource", R"({})", "ok null"},
        Case{"MeasureSource", R"({"source":"disto"})", R"(ok "disto")"},
        Case{"MeasureSource", R"({"source":{"keypad":null}})", R"(ok "keypad")"},
        Case{"MeasureSource", R"({"source":"Disto"})",
             "invalid args `source` for command `survey_set_wall_length`: unknown variant `Disto`, expected "
             "`keypad` or `disto`"},
        Case{"MeasureSource", R"({"source":{"disto":{}}})",
             "invalid args `source` for command `survey_set_wall_length`: invalid type: map, expected unit"},
        Case{"FixtureAxis", R"({"axis":"depth"})", R"(ok "depth")"},
        Case{"FixtureAxis", R"({"axis":"height"})",
             "invalid args `axis` for command `survey_set_fixture_size`: unknown variant `height`, expected "
             "`width` or `depth`"},
        Case{"FixtureAxis", R"({"axis":null})",
             "invalid args `axis` for command `survey_set_fixture_size`: invalid type: null, expected string "
             "or "
             "map"}));

}  // namespace
}  // namespace solvaro::survey
