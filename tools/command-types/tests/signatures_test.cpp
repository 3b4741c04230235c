/*
 * Checks how signatures() pairs a two-command table with lists of descriptions. One test passes
 * the descriptions in reverse and expects the table's order back; the other passes one too few and
 * one too many and expects the exact error text.
 */
#include "signatures.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace solvaro::tools {
namespace {

using command::Command;
using command::Description;
using command::Mode;

bool ping() { return true; }
std::string name_of() { return {}; }

// The handlers can be null because signatures() reads only the name of a command.
constexpr Command kTable[]{{"say_name", Mode::task, nullptr}, {"ping_now", Mode::inline_call, nullptr}};

TEST(Signatures, FollowTheTablesOrderWhateverTheDescriptionsOrder) {
  const std::vector<Description> descriptions{{"ping_now", &command::describe<ping>},
                                              {"say_name", &command::describe<name_of>}};
  core::json::Shapes named;
  const auto found = signatures(kTable, descriptions, named);
  ASSERT_TRUE(found) << found.error().message;
  ASSERT_EQ(found->size(), 2u);
  EXPECT_EQ((*found)[0].name, "say_name");
  EXPECT_EQ(typescript_type((*found)[0].signature.reply), "string");
  EXPECT_EQ((*found)[1].name, "ping_now");
  EXPECT_EQ(typescript_type((*found)[1].signature.reply), "boolean");
}

// With say_name undescribed, the first table entry already fails. With gone_away added, both
// commands match and it is the one entry left over.
TEST(Signatures, ACommandWithoutDescriptionOrADescriptionOfNoCommandIsRefused) {
  struct Case {
    std::vector<Description> descriptions;
    const char* message;
  };
  const Case cases[]{
      {{{"ping_now", &command::describe<ping>}}, "no description of command say_name"},
      {{{"ping_now", &command::describe<ping>},
        {"say_name", &command::describe<name_of>},
        {"gone_away", &command::describe<ping>}},
       "description of no command: gone_away"},
  };
  for (const Case& c : cases) {
    core::json::Shapes named;
    const auto found = signatures(kTable, c.descriptions, named);
    // A case that wrongly succeeds prints the message it should have given.
    ASSERT_FALSE(found) << c.message;
    EXPECT_EQ(found.error().message, c.message);
  }
}

}  // namespace
}  // namespace solvaro::tools
