/*
 * Checks that '&', '<' and '>' are escaped for a notice body while quotes, line breaks and
 * non-ASCII text pass unchanged.
 */
#include "shell/notice_markup.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(NoticeBodyMarkup, MarkupCharactersShowAsWrittenAndTheRestIsKept) {
  struct Case {
    std::string_view text;
    std::string_view body;
  };
  // Text that already looks escaped is escaped again, so "&amp;" shows as those five characters
  // and not as '&'.
  for (const Case& c : {
           Case{"Ann — solar, BS1 4DJ", "Ann — solar, BS1 4DJ"},
           Case{"<b>Ann</b> & <a href=\"https://x.test\">Co</a>",
                "&lt;b&gt;Ann&lt;/b&gt; &amp; &lt;a href=\"https://x.test\"&gt;Co&lt;/a&gt;"},
           Case{"&amp; stays &amp;", "&amp;amp; stays &amp;amp;"},
           Case{"two\nlines", "two\nlines"},
           Case{"", ""},
       }) {
    EXPECT_EQ(notice_body_markup(c.text), c.body) << c.text;
  }
}

}  // namespace
}  // namespace shell
