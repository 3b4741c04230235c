/*
 * Checks how a resource table hands out ids and how the text form of a page's channel is read. The
 * first case walks one table through adding, typed lookup and closing, so its later expectations
 * depend on the close before them. The second feeds texts straight to parse_channel_ref, then
 * reads a channel through the typed argument reader to pin the error a command reports.
 */
#include "shell/resource_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/command_args.hpp"
#include "shell/channel.hpp"

namespace shell {
namespace {

TEST(ResourceTable, ResourcesAreFoundByIdAndTypeUntilClosed) {
  ResourceTable table;
  const ResourceId text = table.add(std::make_shared<std::string>("kept"));
  const ResourceId number = table.add(std::make_shared<int>(7));
  EXPECT_NE(text, number);
  EXPECT_EQ(*table.get<std::string>(text).value(), "kept");
  EXPECT_EQ(*table.get<int>(number).value(), 7);

  // Another type under an id, or an id never given, is no resource.
  EXPECT_EQ(table.get<int>(text).error().message, "The resource id " + std::to_string(text) + " is invalid.");
  EXPECT_EQ(table.get<int>(999).error().message, "The resource id 999 is invalid.");

  // Closing forgets the id; whoever holds the resource keeps it.
  std::shared_ptr<std::string> held = table.get<std::string>(text).value();
  ASSERT_TRUE(table.close(text));
  EXPECT_EQ(*held, "kept");
  EXPECT_FALSE(table.get<std::string>(text));
  EXPECT_EQ(table.close(text).error().message, "The resource id " + std::to_string(text) + " is invalid.");
  // A closed id is not handed out again.
  EXPECT_NE(table.add(std::make_shared<int>(8)), text);
}

TEST(ChannelArgument, OnlyTheChannelFormReads) {
  // An empty optional marks a text that must be refused. 4294967295 is the largest 32-bit id, so
  // one more has to fail rather than wrap round to 0.
  const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> cases = {
      {"__CHANNEL__:0", 0u},        {"__CHANNEL__:4294967295", 4294967295u},
      {"__CHANNEL__:4294967296", {}}, {"__CHANNEL__:", {}},
      {"__CHANNEL__:+1", {}},        {"__CHANNEL__:1 ", {}},
      {"__channel__:1", {}},         {"1", {}},
  };
  for (const auto& [text, id] : cases) {
    const std::optional<ChannelRef> ref = parse_channel_ref(text);
    EXPECT_EQ(ref ? std::optional(ref->id) : std::nullopt, id) << text;
  }
  // The argument is valid JSON but a bare number, so the reader must name the type it found.
  const core::json::Payload args = core::json::parse_payload(R"({"onEvent":12})").value();
  EXPECT_EQ(core::json::arg<ChannelRef>("download", "onEvent", args).error().message,
            "invalid args `onEvent` for command `download`: invalid type: integer `12`, expected a channel");
}

}  // namespace
}  // namespace shell
