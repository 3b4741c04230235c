#include "core/base/result.hpp"

#include <gtest/gtest.h>

namespace core {
namespace {

Result<int> refuse() {
  return fail(ErrorKind::refused, "forbidden path: /x");
}

Result<int> passed_on() {
  int value = TRY(refuse());
  return value + 1;
}

TEST(Error, TheKindTravelsThroughAddedContextAndPropagation) {
  auto got = passed_on();
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().context("reading /x"), (Error{"reading /x: forbidden path: /x", ErrorKind::refused}));
  // A plain failure stays the kind no caller tells apart.
  EXPECT_EQ(fail("boom").error(), (Error{"boom", ErrorKind::failed}));
  EXPECT_NE(fail("boom").error(), (Error{"boom", ErrorKind::not_found}));
}

}  // namespace
}  // namespace core
