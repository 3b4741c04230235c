// A credential never prints: no stream operator, no formatter, no conversion
// to or from a plain text, and no byte of its text in the object itself, so a
// test framework's fallback printer shows none of it either.
#include "core/base/secret.hpp"

#include "core/json/reader.hpp"
#include "core/json/secret.hpp"
#include "core/json/shape.hpp"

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

// A session's tokens as record fields: read from JSON strings, written back as
// they came (the page's copy of the session), and typed as strings for it.
struct Tokens {
  core::Secret access;
  std::optional<core::Secret> refresh;
};
constexpr auto json_record(const Tokens*) {
  return core::json::record<Tokens>("Tokens", core::json::field("access", &Tokens::access),
                                    core::json::field("refresh", &Tokens::refresh));
}

TEST(Secret, AsARecordFieldReadsAndWritesAString) {
  const auto read = core::json::from_text<Tokens>(R"({"access":"a\u00e9","refresh":null})");
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->access.reveal(), "a\xc3\xa9");
  EXPECT_EQ(read->refresh, std::nullopt);
  EXPECT_EQ(core::json::to_text(Tokens{core::Secret("t\"1"), core::Secret("r")}), R"({"access":"t\"1","refresh":"r"})");
  EXPECT_EQ(core::json::from_text<Tokens>(R"({"access":7})").error().message,
            "invalid type: integer `7`, expected a string at line 1 column 11");

  core::json::Shapes named;
  const core::json::Shape shape = core::json::shape_of<Tokens>(named);
  ASSERT_EQ(named.records().size(), 1u);
  const auto& fields = named.records()[0].fields;
  EXPECT_EQ(fields[0].shape.kind, core::json::ShapeKind::string);
  EXPECT_EQ(fields[1].shape.kind, core::json::ShapeKind::optional);
  EXPECT_EQ(fields[1].shape.parts.at(0).kind, core::json::ShapeKind::string);
  EXPECT_EQ(shape.kind, core::json::ShapeKind::record);
}

}  // namespace
