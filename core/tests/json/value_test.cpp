// A parsed document keeps its texts and blocks in one arena: whatever is
// taken out of it, by copy or by move, must outlive it, and whatever the
// program writes into it must be freed with it. Run under the sanitizers,
// a dangling or leaked block fails these tests.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/json/reader.hpp"
#include "core/json/writer.hpp"

namespace core::json {
namespace {

// Texts past the inline length, so they live in the arena.
constexpr std::string_view kDocument =
    R"({"jobs":[{"id":"job-0000000000000001","tags":["solar panels on the roof","heat pump"]},)"
    R"({"id":"job-0000000000000002","tags":[]}],"owner":"a company with a long name","count":2})";

// The parse result gives up its Value by an explicit move, because a plain return of what the
// result holds would copy the document. The copy would then be what the tests examine, not the
// value the parser built.
Value parsed() {
  auto value = parse(kDocument);
  EXPECT_TRUE(value) << value.error().message;
  return std::move(*value);
}

// Parts are taken from several depths, some copied and some moved, as a value, an array, an
// object, a key and a member. The document is destroyed before any of them is read, so a part that
// still pointed into its arena would read freed memory.
TEST(ParsedValues, TakenOutByCopyOrMoveOutliveTheirDocument) {
  std::optional<Value> document = parsed();
  Value copied = document->find("jobs")->as_array()[0];
  Value moved = std::move(document->as_object()[0].value.as_array()[1]);
  // The order of these lines matters. The first job was copied while it still had its tags, so its
  // text below shows both. The copy on the next line comes after the tags have been moved out,
  // which is why only the id of that job is checked.
  Array tags = std::move(document->as_object()[0].value.as_array()[0].as_object()[1].value.as_array());
  Object job = document->as_object()[0].value.as_array()[0].as_object();
  Text owner = std::move(document->as_object()[1].key);
  Member count = document->as_object()[2];
  document.reset();

  EXPECT_EQ(to_text(copied), R"({"id":"job-0000000000000001","tags":["solar panels on the roof","heat pump"]})");
  EXPECT_EQ(to_text(moved), R"({"id":"job-0000000000000002","tags":[]})");
  EXPECT_EQ(to_text(Value(std::move(tags))), R"(["solar panels on the roof","heat pump"])");
  EXPECT_EQ(job[0].value.as_string(), "job-0000000000000001");
  EXPECT_EQ(owner, "owner");
  EXPECT_EQ(count.key, "count");
  EXPECT_EQ(count.value, Value(2));
}

// The same memory passes from document to top, to members and then to again, while the jobs array
// has already been split off. Both ends must stay readable although the emptied values are still
// in scope, and their destruction at the end must not free a block twice.
TEST(ParsedValues, TheWholeDocumentMovesWithItsMemory) {
  Value document = parsed();
  Array jobs = std::move(document.as_object()[0].value.as_array());
  Value top = std::move(document);
  Object members = std::move(top.as_object());
  Value again(std::move(members));
  EXPECT_EQ(again.find("owner")->as_string(), "a company with a long name");
  EXPECT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[1].find("id")->as_string(), "job-0000000000000002");
}

// The jobs and tags references point into the document. Growing or erasing within an array keeps
// the reference to that array valid, but inserting at the front of the top object may move its
// members, so that step comes last, after both references have been used.
TEST(ParsedValues, WritesIntoADocumentAreKeptAndFreedWithIt) {
  Value document = parsed();
  Array& jobs = document.as_object()[0].value.as_array();
  Array& tags = jobs[0].as_object()[1].value.as_array();
  tags.push_back("an owned text longer than inline");
  tags[0] = Value(Array{"replaced by a list of owned texts", 1});
  jobs[1].as_object()[0].value = "another owned text, in an arena block";
  jobs[1].as_object().push_back({"added", Object{{"nested owned key text", "and value text"}}});
  // By now tags holds the replaced list, "heat pump" and the pushed text. Erasing index 1 drops
  // "heat pump" and leaves the two entries expected below.
  tags.erase(tags.begin() + 1);
  document.as_object().insert(document.as_object().begin(), {"first", "a member put before the rest"});
  EXPECT_EQ(to_text(document),
            R"({"first":"a member put before the rest","jobs":[{"id":"job-0000000000000001","tags":)"
            R"([["replaced by a list of owned texts",1],"an owned text longer than inline"]},)"
            R"({"id":"another owned text, in an arena block","tags":[],"added":)"
            R"({"nested owned key text":"and value text"}}],"owner":"a company with a long name","count":2})");
}

// The right side of each assignment lives inside the left side, so the old content must not be
// freed before the part has been taken. In the second half, built shrinks from an array holding an
// object to that object, then to the inner array of one text, once by copy and once by move.
TEST(ParsedValues, AValueTakesOneOfItsOwnPartsSafely) {
  Value document = parsed();
  document = std::move(document.as_object()[0].value.as_array()[0]);
  EXPECT_EQ(document.find("tags")->as_array()[0].as_string(), "solar panels on the roof");
  Value built(Array{Object{{"key of an owned member", Array{"an owned text longer than inline"}}}});
  built = built.as_array()[0];
  built = std::move(built.as_object()[0].value);
  EXPECT_EQ(to_text(built), R"(["an owned text longer than inline"])");
}

// Payload form sorts keys by bytes at each level and keeps the last of duplicate keys, so
// {"b":1,"a":2,"b":3} becomes {"a":2,"b":3}. A key that is a prefix of another sorts first, which
// puts "zeta" before the longer one. Converting a parsed document and reading straight into
// payload form must give the same text.
TEST(ParsedValues, MadePayloadInPlaceOrAsRead) {
  constexpr std::string_view text =
      R"({"zeta, a key past inline":[{"b":1,"a":2,"b":3}],"alpha":"first by bytes, last in text","zeta":0})";
  Value document = *parse(text);
  Value payload = std::move(document).payload();
  const char* expected =
      R"({"alpha":"first by bytes, last in text","zeta":0,"zeta, a key past inline":[{"a":2,"b":3}]})";
  EXPECT_EQ(to_text(payload), expected);
  EXPECT_EQ(to_text(*parse_payload(text)), expected);
}

// Equality looks at content, so a built value equals a parsed one, but the order of members
// counts: the same two members swapped compare unequal. The last lines show that a copy is
// independent, since setting its count to 3 leaves the document at 2.
TEST(Values, CompareByContentWhereverTheyLive) {
  Value built(Object{{"owner", "a company with a long name"}, {"count", 2}});
  Value document = *parse(R"({"owner":"a company with a long name","count":2})");
  EXPECT_EQ(document, built);
  EXPECT_NE(document, *parse(R"({"count":2,"owner":"a company with a long name"})"));
  Value copy = document;
  copy.as_object()[1].value = 3;
  EXPECT_NE(copy, document);
}

}  // namespace
}  // namespace core::json
