/*
 * Sends calls through the bridge as a page would and checks who gets them and what comes back. A
 * call passes the checks on its source, its size and the shutdown state, then goes to the command
 * table or, for a "plugin:name|command" address, through the gate to a plugin. The handlers here
 * record what reached them, so a refusal is proved twice: by its error text and by an empty
 * record. The tests also hold the bridge to exactly one answer for each call, whether a handler
 * answers twice or throws.
 */
#include "shell/bridge.hpp"

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "shell/context.hpp"

namespace shell {
namespace {

// Records what reached it and answers with the command's name.
struct Recorder : CommandHandler {
  std::vector<std::pair<std::string, std::string>> calls;
  void invoke(std::string_view command, std::string args, Reply reply) override {
    calls.emplace_back(command, args);
    // Answers before invoke returns, which lets the tests read the replies right after dispatch.
    reply(std::string("\"") + std::string(command) + "\"");
  }
};

// The one source the tests treat as the app's own: the main window, a page under the app's origin,
// and a frame that proved itself with the secret.
constexpr CallSource kPage{"main", "solvaro://localhost/jobs/1", true};

struct BridgeFixture : ::testing::Test {
  Recorder commands, plugin;
  // Comes after the handlers because the bridge goes on using the commands object it is given; the
  // tests read that same object afterwards.
  Bridge bridge{commands, std::string(kAppOrigin)};

  // Collects the replies in a vector, so no answer, one and several can be told apart. The
  // callback refers to this local vector, so a handler used with it must answer before dispatch
  // returns.
  std::vector<Outcome> call(const CallSource& source, std::string command, std::string args = "{}") {
    std::vector<Outcome> replies;
    bridge.dispatch(source, Call{std::move(command), std::move(args)},
                    [&](Outcome o) { replies.push_back(o); });
    return replies;
  }
};

TEST_F(BridgeFixture, CommandsFromTheAppPageReachTheTable) {
  auto replies = call(kPage, "get_sync_status", R"({"a":1})");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0], Outcome("\"get_sync_status\""));
  ASSERT_EQ(commands.calls.size(), 1u);
  EXPECT_EQ(commands.calls[0].second, R"({"a":1})");
}

TEST_F(BridgeFixture, EveryAddressOfTheAppPageIsAccepted) {
  // After the origin the address may end or go on with '/', '?' or '#', so a check for the origin
  // plus a slash would turn away the first, third and fifth.
  for (const char* uri : {"solvaro://localhost", "solvaro://localhost/", "solvaro://localhost?tab=calls",
                          "solvaro://localhost/activity?tab=calls", "solvaro://localhost#top",
                          "solvaro://localhost/jobs/1#photos"}) {
    EXPECT_EQ(call(CallSource{"main", uri, true}, "logout"), std::vector<Outcome>{Outcome("\"logout\"")}) << uri;
  }
}

TEST_F(BridgeFixture, CallsFromAnyOtherSourceAreRefused) {
  // Each row spoils one part of an otherwise good source. "localhost.evil.example" and
  // "localhostx" both begin with the full origin text, so a plain prefix comparison would let them
  // in; the character after the origin has to be checked too. The last row has the right page but
  // the wrong window.
  for (const CallSource& source : {
           CallSource{"main", "solvaro://localhost/", false},  // a frame without the secret
           CallSource{"main", "https://evil.example/", true},
           CallSource{"main", "solvaro://localhost.evil.example/", true},
           CallSource{"main", "solvaro://localhostx/", true},
           CallSource{"main", "", true},
           CallSource{"other", "solvaro://localhost/", true},
       }) {
    auto replies = call(source, "logout");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(
        replies[0],
        Outcome(std::unexpected("Command logout refused: calls are accepted only from the app's own page")))
        << source.page_uri;
  }
  // A refused call must not run the command before the error is returned.
  EXPECT_TRUE(commands.calls.empty());
}

TEST_F(BridgeFixture, PluginAddressesGoToTheirPluginThroughTheGate) {
  bridge.add_plugin("disto", plugin);
  std::vector<std::string> gated;
  // The gate gets plugin, command and window label apart. It holds gated by reference, so no
  // plugin call may be dispatched once this test body has ended.
  bridge.set_plugin_gate([&](std::string_view p, std::string_view c,
                             std::string_view w) -> core::Result<void> {
    gated.push_back(std::string(p) + "|" + std::string(c) + "@" + std::string(w));
    if (c == "simulate" || p == "hoptane")
      return core::fail("Command plugin:" + std::string(p) + "|" + std::string(c) + " not allowed by ACL");
    return {};
  });

  struct Case {
    std::string command;
    Outcome outcome;
  };
  // The gate is asked before the plugin is looked up. "laser" passes the gate and then fails as
  // unknown, while "hoptane", just as unknown, gets the gate's own error. An address without '|'
  // names no command and is turned down before either step.
  for (const auto& c : {
           Case{"plugin:disto|start", Outcome("\"start\"")},
           Case{"plugin:disto|simulate", std::unexpected("Command plugin:disto|simulate not allowed by ACL")},
           Case{"plugin:laser|start", std::unexpected("plugin laser not found")},
           // The tables speak first, also for a plugin this build lacks.
           Case{"plugin:hoptane|check", std::unexpected("Command plugin:hoptane|check not allowed by ACL")},
           Case{"plugin:disto", std::unexpected("Command plugin:disto not found")},
       }) {
    auto replies = call(kPage, c.command);
    ASSERT_EQ(replies.size(), 1u) << c.command;
    EXPECT_EQ(replies[0], c.outcome) << c.command;
  }
  // Four entries for five calls: "plugin:disto" never reached the gate.
  EXPECT_EQ(gated, (std::vector<std::string>{"disto|start@main", "disto|simulate@main", "laser|start@main",
                                             "hoptane|check@main"}));
  EXPECT_TRUE(commands.calls.empty());
}

// Takes the bytes that come beside a call's arguments.
struct BodyTaker : Recorder {
  std::vector<std::string> bodies;
  // Keeps the body, then records the call through invoke, so an accepted upload shows in both
  // lists.
  void invoke_with_body(std::string_view command, std::string args, std::string body, Reply reply) override {
    bodies.push_back(std::move(body));
    invoke(command, std::move(args), std::move(reply));
  }
};

TEST_F(BridgeFixture, RawBytesReachOnlyHandlersThatTakeThemAndAreCapped) {
  BodyTaker taker;
  // No gate is set in this test, and plugin calls go through without one.
  bridge.add_plugin("taker", taker);
  bridge.add_plugin("plain", plugin);
  const auto with_body = [&](std::string command, std::string body) {
    std::vector<Outcome> replies;
    bridge.dispatch(kPage, Call{std::move(command), "{}", std::move(body)}, [&](Outcome o) { replies.push_back(o); });
    return replies;
  };
  // The length is given because the first byte is a NUL, which would end a plain literal at once.
  const std::string bytes("\0\xff\n", 3);
  EXPECT_EQ(with_body("plugin:taker|upload", bytes), std::vector<Outcome>{Outcome("\"upload\"")});
  EXPECT_EQ(taker.bodies, std::vector<std::string>{bytes});
  const auto refused = [](std::string text) { return std::vector<Outcome>{Outcome(std::unexpected(text))}; };
  // Recorder does not override invoke_with_body, so bytes sent to it are refused and not dropped
  // with the command still run. The command table follows the same rule.
  EXPECT_EQ(with_body("plugin:plain|upload", bytes), refused("Command upload refused: it takes no body"));
  EXPECT_EQ(with_body("logout", bytes), refused("Command logout refused: it takes no body"));
  // One byte over the cap. The message carries the full address, and the unchanged count below
  // shows that the plugin was not called.
  EXPECT_EQ(with_body("plugin:taker|upload", std::string(kMaxBodyBytes + 1, 'b')),
            refused("Command plugin:taker|upload refused: body too large"));
  EXPECT_EQ(taker.bodies.size(), 1u);
  EXPECT_TRUE(plugin.calls.empty());
  EXPECT_TRUE(commands.calls.empty());
}

// Answers "read" in bytes, and hears when the page is gone.
struct BytesGiver : Recorder {
  int pages_left = 0;
  void invoke_for_bytes(std::string_view command, std::string args, Reply reply) override {
    // Other commands go to the base class, which answers with a refusal and does not fall back to
    // invoke; giver.calls stays empty because of that.
    if (command != "read") return CommandHandler::invoke_for_bytes(command, std::move(args), std::move(reply));
    reply(std::string("\0\xff", 2));
  }
  void page_left() override { ++pages_left; }
};

TEST_F(BridgeFixture, AnswersInBytesComeOnlyFromHandlersThatGiveThem) {
  BytesGiver giver;
  bridge.add_plugin("giver", giver);
  // The body is optional, so a call without one differs from a call with an empty one.
  const auto for_bytes = [&](std::string command, std::optional<std::string> body = std::nullopt) {
    std::vector<Outcome> replies;
    bridge.dispatch(kPage, Call{std::move(command), "{}", std::move(body), AnswerForm::bytes},
                    [&](Outcome o) { replies.push_back(o); });
    return replies;
  };
  const auto refused = [](std::string text) { return std::vector<Outcome>{Outcome(std::unexpected(text))}; };
  EXPECT_EQ(for_bytes("plugin:giver|read"), std::vector<Outcome>{Outcome(std::string("\0\xff", 2))});
  EXPECT_EQ(for_bytes("plugin:giver|list"), refused("Command list refused: it answers in JSON, not bytes"));
  EXPECT_EQ(for_bytes("logout"), refused("Command logout refused: it answers in JSON, not bytes"));
  EXPECT_EQ(for_bytes("plugin:giver|read", "x"), refused("Command plugin:giver|read refused: it takes no body"));
  EXPECT_TRUE(giver.calls.empty());
  EXPECT_TRUE(commands.calls.empty());

  // The bridge passes the page's departure on to its plugins, here once for one call.
  bridge.page_left();
  EXPECT_EQ(giver.pages_left, 1);
}

TEST_F(BridgeFixture, OversizedArgumentsAndCallsAfterShutdownAreAnswered) {
  // The limit itself is still accepted; one more byte is refused.
  auto at_limit = call(kPage, "upload_media_file_base64", std::string(kMaxArgsBytes, ' '));
  EXPECT_EQ(at_limit, std::vector<Outcome>{Outcome("\"upload_media_file_base64\"")});
  // Drops the accepted call, so the check at the end covers just the refused ones.
  commands.calls.clear();
  auto big = call(kPage, "upload_media_file_base64", std::string(kMaxArgsBytes + 1, ' '));
  ASSERT_EQ(big.size(), 1u);
  EXPECT_EQ(big[0],
            Outcome(std::unexpected("Command upload_media_file_base64 refused: arguments too large")));

  bridge.shut_down();
  // After shutdown a call still gets its one answer, as an error, and the command does not run.
  auto late = call(kPage, "logout");
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0], Outcome(std::unexpected("The application is shutting down")));
  EXPECT_TRUE(commands.calls.empty());
}

TEST_F(BridgeFixture, OnlyTheFirstAnswerReachesThePage) {
  // Needs a bridge of its own, as the fixture's is tied to the recorder. The second reply is
  // dropped without an error.
  struct Twice : CommandHandler {
    void invoke(std::string_view, std::string, Reply reply) override {
      reply(std::string("1"));
      reply(std::string("2"));
    }
  } twice;
  Bridge b(twice, std::string(kAppOrigin));
  std::vector<Outcome> replies;
  b.dispatch(kPage, {"x", "{}"}, [&](Outcome o) { replies.push_back(o); });
  EXPECT_EQ(replies, std::vector<Outcome>{Outcome("1")});
}

// Whatever a command or plugin throws, the call is answered and the bridge
// goes on serving; nothing unwinds into the caller (the web view's C code).
TEST_F(BridgeFixture, AThrowingCommandOrPluginAnswersAnError) {
  struct Throws : CommandHandler {
    // Throws without having replied, so the error answer has to come from the bridge. The int
    // stands for exceptions outside std::exception: they have no text, and the message ends after
    // "failed".
    void invoke(std::string_view command, std::string, Reply) override {
      if (command == "alloc" || command == "plugin_alloc") throw std::bad_alloc();
      if (command == "thread") throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      throw 42;
    }
  } throws;
  Bridge b(throws, std::string(kAppOrigin));
  b.add_plugin("boom", throws);
  struct Case {
    std::string command;
    std::string message;
  };
  // The plugin sees the bare name "plugin_alloc", while the message names the call by its full
  // address. The ends of the first two messages are the exceptions' what() texts.
  for (const Case& c : {Case{"alloc", "Command alloc failed: std::bad_alloc"},
                        Case{"thread", "Command thread failed: Resource temporarily unavailable"},
                        Case{"odd", "Command odd failed"},
                        Case{"plugin:boom|plugin_alloc", "Command plugin:boom|plugin_alloc failed: std::bad_alloc"}}) {
    std::vector<Outcome> replies;
    EXPECT_NO_THROW(b.dispatch(kPage, {c.command, "{}"}, [&](Outcome o) { replies.push_back(o); }));
    EXPECT_EQ(replies, std::vector<Outcome>{Outcome(std::unexpected(c.message))}) << c.command;
  }
}

}  // namespace
}  // namespace shell
