#include "solvaro/directory/directory_records.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../record_round_trip.hpp"

namespace solvaro {
namespace {

using testing::round_trip;

TEST(DirectoryRecords, ReadAndWriteByTheirTables) {
  auto company = round_trip<DirectoryCompany>;
  auto response = round_trip<DirectoryResponse>;
  auto lookup = round_trip<CachedLookup>;
  auto cache = round_trip<DirectoryCache>;
  struct Case {
    std::function<std::string(std::string_view)> read;
    std::string text;
    std::string expected;
  };
  for (const auto& [read, text, expected] : std::vector<Case>{
           // the configuration is kept unread, any kind, keys sorted; null and absent are none
           {company, R"({"id":"a","name":"A","backend_type":"Whatever","backend_config":{"z":1,"a":[true]}})",
            R"({"id":"a","name":"A","backend_type":"Whatever","backend_config":{"a":[true],"z":1}})"},
           {company, R"({"id":"a","name":"A","backend_type":"x","backend_config":"text","more":{}})",
            R"({"id":"a","name":"A","backend_type":"x","backend_config":"text"})"},
           {company, R"({"id":"a","name":"A","backend_type":"x","backend_config":null})",
            R"({"id":"a","name":"A","backend_type":"x","backend_config":null})"},
           {company, R"(["a","A","firebase"])",
            R"({"id":"a","name":"A","backend_type":"firebase","backend_config":null})"},
           {company, R"(["a","A"])",
            "error: invalid length 2, expected struct DirectoryCompany with 4 elements at line 1 column 9"},
           {company, R"({"id":"a","name":"A"})", "error: missing field `backend_type` at line 1 column 21"},
           {company, "[1]", "error: invalid type: integer `1`, expected a string at line 1 column 2"},
           // the reply: both fields required, version a u32
           {response, R"({"companies":[],"version":4294967295})", R"({"companies":[],"version":4294967295})"},
           {response, R"({"companies":[],"version":4294967296})",
            "error: invalid value: integer `4294967296`, expected u32 at line 1 column 36"},
           {response, R"({"companies":[]})", "error: missing field `version` at line 1 column 16"},
           {response, R"([[]])",
            "error: invalid length 1, expected struct DirectoryResponse with 2 elements at line 1 column 4"},
           {response, R"({"companies":[{"id":"a"}],"version":1})",
            "error: missing field `name` at line 1 column 24"},
           {response, "null",
            "error: invalid type: null, expected struct DirectoryResponse at line 1 column 4"},
           // the cache: every field of a lookup required, the cache's own defaulted
           {lookup, R"(["a@b.c",[],-5])", R"({"email":"a@b.c","companies":[],"fetched_at_ms":-5})"},
           {lookup, R"(["a@b.c",[]])",
            "error: invalid length 2, expected struct CachedLookup with 3 elements at line 1 column 12"},
           {cache, "{}", R"({"version":"","entries":[]})"},
           {cache, "[]", R"({"version":"","entries":[]})"},
           {cache, R"({"version":"1","entries":[{"email":"a@b.c","companies":[]}]})",
            "error: missing field `fetched_at_ms` at line 1 column 58"},
           {cache, "true",
            "error: invalid type: boolean `true`, expected struct DirectoryCache at line 1 column 4"},
       }) {
    EXPECT_EQ(read(text), expected) << text;
  }
}

TEST(DirectoryRecords, CacheFileFormIsTwoSpaceIndentedWithoutAFinalBreak) {
  // As a lookup stores it: the company straight from the directory's reply.
  auto company = core::json::from_text<DirectoryCompany>(
      R"({"id":"acme","name":"Acme","backend_type":"cloudflare","backend_config":{"b":1,"a":2}})");
  ASSERT_TRUE(company) << company.error().message;
  DirectoryCache cache{
      .version = "1",
      .entries = {{.email = "sam@acme.example", .companies = {*company}, .fetched_at_ms = 1700000000000},
                  {.email = "x@y.z", .companies = {}, .fetched_at_ms = 0}}};
  auto text = core::json::to_text(cache, core::json::Layout::pretty);
  EXPECT_EQ(text, R"({
  "version": "1",
  "entries": [
    {
      "email": "sam@acme.example",
      "companies": [
        {
          "id": "acme",
          "name": "Acme",
          "backend_type": "cloudflare",
          "backend_config": {
            "a": 2,
            "b": 1
          }
        }
      ],
      "fetched_at_ms": 1700000000000
    },
    {
      "email": "x@y.z",
      "companies": [],
      "fetched_at_ms": 0
    }
  ]
})");
  auto back = core::json::from_text<DirectoryCache>(text);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(back->entries, cache.entries);
}

}  // namespace
}  // namespace solvaro
