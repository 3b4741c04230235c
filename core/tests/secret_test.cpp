// A credential never prints: no stream operator, no formatter, no conversion
// to or from a plain text, and no byte of its text in the object itself, so a
// test framework's fallback printer shows none of it either.
#include "core/base/secret.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

template <class T>
concept Streamable = requires(std::ostream& out, const T& value) { out << value; };

static_assert(!Streamable<core::Secret>);
static_assert(!fmt::is_formattable<core::Secret>::value);
static_assert(!std::is_convertible_v<core::Secret, std::string_view>);
static_assert(!std::is_constructible_v<std::string, core::Secret>);
// A plain text cannot stand in for a credential, so a text and a token given
// in each other's places do not compile.
static_assert(!std::is_convertible_v<std::string_view, core::Secret>);
static_assert(!std::is_convertible_v<const char*, core::Secret>);

TEST(Secret, KeepsItsTextOutOfEveryPrintedForm) {
  for (const std::string& text : {std::string("pw"), std::string("short-token"), std::string(300, 'k')}) {
    const core::Secret secret(text);
    EXPECT_EQ(secret.reveal(), text);
    const std::string_view bytes(reinterpret_cast<const char*>(&secret), sizeof secret);
    EXPECT_EQ(bytes.find(text), std::string_view::npos) << "the text sits in the object";
    EXPECT_EQ(::testing::PrintToString(secret).find(text), std::string::npos);
    EXPECT_EQ(::testing::PrintToString(std::optional(secret)).find(text), std::string::npos);
  }
}

TEST(Secret, ComparesByText) {
  EXPECT_EQ(core::Secret("a"), core::Secret("a"));
  EXPECT_NE(core::Secret("a"), core::Secret("b"));
  EXPECT_TRUE(core::Secret().empty());
  EXPECT_EQ(core::Secret(), core::Secret(""));
}

}  // namespace
