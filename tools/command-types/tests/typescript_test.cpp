/*
 * Checks the TypeScript text made from C++ records, first shape by shape and then as a whole file.
 * The records and functions at the top are samples: their json_record tables give the fields, and
 * describe() turns a function into the shapes of its request and reply. Every test fills a Shapes
 * table of its own, which collects the named records reached, so numbering such as Address2
 * depends only on what that test reached before.
 */
#include "typescript.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "solvaro/command/request.hpp"

namespace solvaro::tools {
namespace {

using core::json::field;
using core::json::Shape;
using core::json::Shapes;

enum class Phase { pre_install, post_install };
constexpr auto json_words(const Phase*) {
  // post_install has a second word, "post"; the expected unions list both words, in replies as
  // well as in arguments.
  return core::json::word_table<Phase>({{Phase::pre_install, "pre_install"}, {Phase::post_install, "post_install", "post"}});
}

struct Address {
  std::string postcode;
  std::optional<std::string> town;
};
constexpr auto json_record(const Address*) {
  // A member that is left out when empty is optional in both views: Address and AddressInput both
  // have `town?: string | null`.
  return core::json::record<Address>("Address", field("postcode", &Address::postcode),
                                     field("town", &Address::town).omit_if_none());
}

struct Room {
  std::string name;
  std::vector<Room> inside;
};
// Room contains itself, so its inner list has to refer to the record by name instead of spelling
// it out again. The defaulted list may be left out of an argument (`inside?: RoomInput[]`) but is
// present in a reply (`inside: Room[]`).
constexpr auto json_record(const Room*) {
  return core::json::record<Room>("Room", field("name", &Room::name), field("inside", &Room::inside).defaulted());
}

struct JobArgs {
  std::string job_id;
  std::optional<std::string> note;
  std::vector<std::string> tags;
  Address address;
  Phase phase = Phase::pre_install;
  std::uint64_t count = 0;
};
constexpr auto json_record(const JobArgs*) {
  using T = JobArgs;
  // SOLVARO_ARG names the member in camel case, so job_id becomes jobId. A plain optional such as
  // `note` may be left out as an argument but is written as null in a reply; the defaulted `count`
  // is `count?: number` going in and `count: number` coming out.
  return core::json::record<T>("JobArgs", SOLVARO_ARG(T, job_id), SOLVARO_ARG(T, note), SOLVARO_ARG(T, tags),
                               SOLVARO_ARG(T, address), SOLVARO_ARG(T, phase),
                               SOLVARO_ARG(T, count).as<core::json::Usize>().defaulted());
}

struct Job {
  std::string id;
  std::optional<Address> address;
  std::map<std::string, double> figures;
};
constexpr auto json_record(const Job*) {
  return core::json::record<Job>("Job", field("id", &Job::id), field("address", &Job::address),
                                 field("figures", &Job::figures));
}

// Another record that calls itself "Address" gets a name of its own.
namespace other {
struct Address {
  std::string line;
};
constexpr auto json_record(const Address*) {
  return core::json::record<Address>("Address", field("line", &Address::line));
}
}  // namespace other

// A variant written tagged, and a record written with its inner record's
// fields beside its own.
struct Visit {
  std::string when;
};
constexpr auto json_record(const Visit*) { return core::json::record<Visit>("Visit", field("when", &Visit::when)); }
struct Call {
  bool answered = false;
};
constexpr auto json_record(const Call*) { return core::json::record<Call>("Call", field("answered", &Call::answered)); }
using Contact = std::variant<Visit, Call>;
// The words follow the order of the variant's alternatives: the first tags Visit, the second Call.
inline constexpr std::array<std::string_view, 2> contact_words{"visit", "call"};
struct Booking {
  std::string id;
  Address address;
};
// The table lists only `id`; the address is added by flattened_shape_of, which is given the member
// to spread.
constexpr auto json_record(const Booking*) { return core::json::record<Booking>("Booking", field("id", &Booking::id)); }

// The tests compare only the types in these signatures, so the bodies just return empty values.
core::Result<std::vector<Job>> list_jobs(const JobArgs&) { return {}; }
bool ping() { return true; }
core::Result<void> forget(const JobArgs&) { return {}; }
std::optional<Room> find_room(const Room&) { return {}; }
// An untyped Answer says nothing about its reply, which is written `unknown`; AnswerOf carries the
// type, here giving `Job[]`.
void later(command::Answer) {}
void later_jobs(command::AnswerOf<std::vector<Job>>) {}
other::Address locate() { return {}; }

using Make = std::function<Shape(Shapes&)>;

// Picks the view a case is checked in: as the program writes the shape, or as it reads it.
enum class As : bool { reply, argument };

struct Case {
  // For the reader of the list only; the test names use the index, since gtest allows just
  // letters, digits and underscores in them.
  const char* what;
  As as;
  // Builds the shape inside the test, so that the records it reaches go into that test's own
  // table.
  Make make;
  const char* type;
};

class TypeText : public testing::TestWithParam<Case> {};

TEST_P(TypeText, IsWrittenFromTheFieldTables) {
  Shapes named;
  Shape shape = GetParam().make(named);
  EXPECT_EQ(GetParam().as == As::argument ? typescript_argument_type(shape) : typescript_type(shape), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TypeText,
    testing::Values(
        Case{"request record in place: optional, list, nested record, words, a count", As::argument,
             [](Shapes& n) { return core::json::object_shape_of<JobArgs>(n); },
             "{ jobId: string; note?: string | null; tags: string[]; address: AddressInput; "
             "phase: 'pre_install' | 'post' | 'post_install'; count?: number }"},
        Case{"the same record as written: every member there", As::reply,
             [](Shapes& n) { return core::json::object_shape_of<JobArgs>(n); },
             "{ jobId: string; note: string | null; tags: string[]; address: Address; "
             "phase: 'pre_install' | 'post' | 'post_install'; count: number }"},
        Case{"no request record", As::argument, [](Shapes& n) { return command::describe<ping>(n).request; },
             "Record<string, never>"},
        Case{"list of optional words", As::reply,
             [](Shapes& n) { return core::json::shape_of<std::vector<std::optional<Phase>>>(n); },
             "('pre_install' | 'post' | 'post_install' | null)[]"},
        Case{"map and pair", As::reply,
             [](Shapes& n) { return core::json::shape_of<std::pair<std::map<std::string, bool>, double>>(n); },
             "[Record<string, boolean>, number]"},
        Case{"any JSON", As::reply, [](Shapes& n) { return core::json::shape_of<core::json::Value>(n); }, "Json"},
        Case{"reply of a result", As::reply, [](Shapes& n) { return command::describe<list_jobs>(n).reply; }, "Job[]"},
        Case{"reply of nothing", As::reply, [](Shapes& n) { return command::describe<forget>(n).reply; }, "null"},
        Case{"reply that may be none", As::reply, [](Shapes& n) { return command::describe<find_room>(n).reply; },
             "Room | null"},
        Case{"reply sent later", As::reply, [](Shapes& n) { return command::describe<later>(n).reply; }, "unknown"},
        Case{"reply sent later with its type", As::reply,
             [](Shapes& n) { return command::describe<later_jobs>(n).reply; }, "Job[]"},
        Case{"tagged variant, optional in a list", As::reply,
             [](Shapes& n) {
               // Built by hand to nest a tagged variant in an optional in a list. The union needs
               // its parentheses, because `[]` binds tighter than `|` in TypeScript.
               return core::json::Shape{.kind = core::json::ShapeKind::list,
                                        .parts = {core::json::Shape{
                                            .kind = core::json::ShapeKind::optional,
                                            .parts = {core::json::tagged_shape_of<Contact>(n, "by", contact_words)}}}};
             },
             "(Visit | Call | null)[]"},
        Case{"flattened record", As::argument,
             [](Shapes& n) { return core::json::flattened_shape_of(n, &Booking::address); }, "BookingInput"}),
    [](const testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

TEST(Typescript, TaggedAndFlattenedRecordsCarryTheFieldsTheirCodecsWrite) {
  Shapes named;
  // The returned shapes are dropped; these two calls are made for the records they add to `named`.
  core::json::tagged_shape_of<Contact>(named, "by", contact_words);
  core::json::flattened_shape_of(named, &Booking::address);
  std::map<std::string, std::string> members;
  for (const core::json::RecordShape& record : named.records()) {
    // Only the type of each field is printed here, so the `?` of a member that may be left out
    // does not show: Booking's town reads `string | null`.
    for (const core::json::FieldShape& f : record.fields) members[record.name] += f.name + ":" + typescript_type(f.shape) + ";";
  }
  EXPECT_EQ(members["Visit"], "by:'visit';when:string;");
  EXPECT_EQ(members["Call"], "by:'call';answered:boolean;");
  // The address's fields follow Booking's own, with no `address` member around them.
  EXPECT_EQ(members["Booking"], "id:string;postcode:string;town:string | null;");
}

TEST(Typescript, WritesEveryReachedRecordOnceInEachViewAndTheCommandMap) {
  Shapes named;
  // A braced list is evaluated left to right, so list_jobs reaches Address and Job first, then
  // find_room reaches Room. The Address that locate returns comes last, finds its name taken and
  // becomes Address2.
  std::vector<NamedSignature> commands{
      {"list_jobs", command::describe<list_jobs>(named)},
      {"find_room", command::describe<find_room>(named)},
      {"ping", command::describe<ping>(named)},
      {"locate", command::describe<locate>(named)},
  };
  std::string text = typescript(commands, named);

  // The marker includes the space and brace so that it cannot match AddressInput or Address2. If
  // it were absent, substr would throw and fail the test.
  std::string records = text.substr(text.find("\nexport interface Address {"));
  records = records.substr(0, records.find("\nexport type CommandName"));
  // A record gets only the views in which it is reached: Job is only replied, so there is no
  // JobInput. JobArgs has no interface at all, since a request is spelled out in the command map,
  // while Room needs RoomInput because its request refers to itself.
  EXPECT_EQ(records,
            "\nexport interface Address {\n"
            "\tpostcode: string;\n"
            "\ttown?: string | null;\n"
            "}\n"
            "\nexport interface AddressInput {\n"
            "\tpostcode: string;\n"
            "\ttown?: string | null;\n"
            "}\n"
            "\nexport interface Job {\n"
            "\tid: string;\n"
            "\taddress: Address | null;\n"
            "\tfigures: Record<string, number>;\n"
            "}\n"
            "\nexport interface Room {\n"
            "\tname: string;\n"
            "\tinside: Room[];\n"
            "}\n"
            "\nexport interface RoomInput {\n"
            "\tname: string;\n"
            "\tinside?: RoomInput[];\n"
            "}\n"
            "\nexport interface Address2 {\n"
            "\tline: string;\n"
            "}\n"
            "\nexport interface Commands {\n"
            "\tlist_jobs: { args: { jobId: string; note?: string | null; tags: string[]; address: AddressInput; "
            "phase: 'pre_install' | 'post' | 'post_install'; count?: number }; reply: Job[] };\n"
            "\tfind_room: { args: { name: string; inside?: RoomInput[] }; reply: Room | null };\n"
            "\tping: { args: Record<string, never>; reply: boolean };\n"
            "\tlocate: { args: Record<string, never>; reply: Address2 };\n"
            "}\n");
  // Of the text around the records, only the opening line and the presence of `invoke` are
  // checked, so the rest can change freely.
  EXPECT_TRUE(text.starts_with("// Generated by tools/command-types"));
  EXPECT_NE(text.find("export function invoke<K extends CommandName>("), std::string::npos);
}

}  // namespace
}  // namespace solvaro::tools
