// Survey operations as command arguments: the decoder's message inside the
// argument wrapping, and a list refused whole for one bad element.
#include <gtest/gtest.h>

#include "core/json/reader.hpp"
#include "planfold/codec/op_codec.hpp"
#include "core/json/command_args.hpp"

namespace solvaro {
namespace {

// Unwraps the parse result without a check, so the text must be well-formed JSON; these tests are
// about decoding, not parsing.
core::json::Payload payload(std::string_view text) {
  return *core::json::parse_payload(text);
}

TEST(OpArgs, OneOperationOrTheWrappedMessage) {
  // An operation may be written as an array, with its tag first and its fields following by
  // position; the failures below use the object form.
  auto op = core::json::arg<planfold::Op>("append_survey_op", "op", payload(R"({"op":["set_name","r1","Hall"]})"));
  ASSERT_TRUE(op) << op.error().message;
  EXPECT_TRUE(*op == planfold::Op(planfold::op::SetName{"r1", "Hall"}));

  // The second case has the argument but no tag inside it, while the last lacks the argument
  // itself. Both concern a key called op, and the wording after the wrapper tells them apart.
  const struct {
    std::string_view args;
    std::string_view message;
  } failures[] = {
      {R"({"op":{"op":"set_name","name":"K"}})",
       "invalid args `op` for command `append_survey_op`: missing field `room_id`"},
      {R"({"op":{}})", "invalid args `op` for command `append_survey_op`: missing field `op`"},
      {R"({"op":null})",
       "invalid args `op` for command `append_survey_op`: invalid type: null, expected internally tagged "
       "enum Op"},
      {R"({})",
       "invalid args `op` for command `append_survey_op`: command append_survey_op missing required key op"},
  };
  for (const auto& f : failures) {
    auto got = core::json::arg<planfold::Op>("append_survey_op", "op", payload(f.args));
    // Must stop the test here, since an error can be read only from a failed result.
    ASSERT_FALSE(got) << f.args;
    EXPECT_EQ(got.error().message, f.message);
  }
}

TEST(OpArgs, AListIsRefusedWholeForItsFirstBadElement) {
  // The first element is valid and the second lacks wall_idx. The result is an error, not a list
  // of one, and the message does not say which element failed.
  auto ops = core::json::arg<std::vector<planfold::Op>>(
      "append_survey_ops", "ops",
      payload(R"({"ops":[["set_name","r1","A"],{"op":"delete_wall","room_id":"r1"}]})"));
  ASSERT_FALSE(ops);
  EXPECT_EQ(ops.error().message,
            "invalid args `ops` for command `append_survey_ops`: missing field `wall_idx`");
  // An object in place of the list is refused for its type, before there is an element to decode.
  auto not_a_list = core::json::arg<std::vector<planfold::Op>>("append_survey_ops", "ops", payload(R"({"ops":{}})"));
  ASSERT_FALSE(not_a_list);
  EXPECT_EQ(not_a_list.error().message,
            "invalid args `ops` for command `append_survey_ops`: invalid type: map, expected a sequence");
}

}  // namespace
}  // namespace solvaro
