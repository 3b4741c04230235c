#include "shell/notice_book.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace shell {
namespace {

// A notice whose events write down what reaches them.
struct Heard {
  std::vector<std::string> said;
  NoticeEvents events(const std::string& name) {
    return {.shown =
                [this, name](core::Result<void> shown) {
                  said.push_back(name + (shown ? " shown" : " failed: " + shown.error().message));
                },
            .action = [this, name](const std::string& key) { said.push_back(name + " " + key); }};
  }
};

TEST(NoticeBook, FollowsANoticeFromItsShowingToItsClosing) {
  Heard heard;
  NoticeBook book;
  const NoticeId early = book.add(heard.events("early"));
  const NoticeId late = book.add(heard.events("late"));
  EXPECT_EQ(book.close(early), std::nullopt) << "closed as soon as the service answers";

  auto taken = book.taken(early, 7);
  ASSERT_TRUE(taken);
  EXPECT_TRUE(taken->close_now);
  taken->shown({});
  EXPECT_EQ(book.taken(early, 8), std::nullopt) << "answered once";
  EXPECT_EQ(book.close(early), 7u);

  book.failed(late)(core::fail("the desktop said no"));
  EXPECT_FALSE(book.taken(late, 9)) << "an answer after the failure changes nothing";
  EXPECT_FALSE(book.failed(late));

  book.action(7)("default");
  EXPECT_FALSE(book.action(9));
  book.closed(7);
  EXPECT_FALSE(book.action(7));
  EXPECT_EQ(book.size(), 0u);
  EXPECT_EQ(heard.said,
            (std::vector<std::string>{"early shown", "late failed: the desktop said no", "early default"}));
}

// A desktop that never reports a notice closed: the book keeps the newest
// kMaxShown and lets the oldest go, to be closed on the desktop; a notice
// still waiting for its answer is never let go.
TEST(NoticeBook, KeepsABoundedNumberOfNoticesTheDesktopNeverCloses) {
  Heard heard;
  NoticeBook book;
  const NoticeId waiting = book.add(heard.events("waiting"));
  std::vector<ServiceId> let_go;
  for (ServiceId service_id = 1; service_id <= NoticeBook::kMaxShown + 3; ++service_id) {
    auto taken = book.taken(book.add(heard.events("n")), service_id);
    ASSERT_TRUE(taken);
    if (taken->let_go) let_go.push_back(*taken->let_go);
    ASSERT_EQ(book.shown(), std::min<std::size_t>(service_id, NoticeBook::kMaxShown));
  }
  EXPECT_EQ(let_go, (std::vector<ServiceId>{1, 2, 3}));
  EXPECT_EQ(book.size(), NoticeBook::kMaxShown + 1);
  EXPECT_FALSE(book.action(3));
  EXPECT_TRUE(book.action(4));
  EXPECT_TRUE(book.action(NoticeBook::kMaxShown + 3));

  auto taken = book.taken(waiting, 1000);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->let_go, 4u);
}

// A notice the desktop closed, or one the service forgot by giving its id
// again, no longer counts against the bound: the next ones fill its place
// before the oldest is let go.
TEST(NoticeBook, ClosedAndForgottenNoticesGiveTheirPlaceBack) {
  Heard heard;
  NoticeBook book;
  for (ServiceId service_id = 1; service_id <= NoticeBook::kMaxShown; ++service_id)
    ASSERT_TRUE(book.taken(book.add(heard.events("n")), service_id));
  ASSERT_EQ(book.shown(), NoticeBook::kMaxShown);
  book.closed(10);
  ASSERT_EQ(book.shown(), NoticeBook::kMaxShown - 1);
  const auto again = book.taken(book.add(heard.events("again")), 20);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->let_go, std::nullopt);
  ASSERT_EQ(book.shown(), NoticeBook::kMaxShown - 1);

  std::vector<std::optional<ServiceId>> let_go;
  for (const ServiceId service_id : {100, 101, 102}) {
    const auto taken = book.taken(book.add(heard.events("n")), service_id);
    ASSERT_TRUE(taken);
    let_go.push_back(taken->let_go);
    ASSERT_EQ(book.shown(), NoticeBook::kMaxShown);
  }
  EXPECT_EQ(let_go, (std::vector<std::optional<ServiceId>>{std::nullopt, 1, 2}));
  EXPECT_EQ(book.size(), NoticeBook::kMaxShown);
  book.action(20)("default");
  EXPECT_EQ(heard.said, (std::vector<std::string>{"again default"}));
}

TEST(NoticeBook, AServiceThatGivesAnIdAgainHasForgottenItsEarlierNotice) {
  Heard heard;
  NoticeBook book;
  const NoticeId first = book.add(heard.events("first"));
  const NoticeId second = book.add(heard.events("second"));
  ASSERT_TRUE(book.taken(first, 5));
  ASSERT_TRUE(book.taken(second, 5));
  EXPECT_EQ(book.size(), 1u);
  book.action(5)("default");
  EXPECT_EQ(heard.said, (std::vector<std::string>{"second default"}));
  EXPECT_EQ(book.close(first), std::nullopt);
}

}  // namespace
}  // namespace shell
