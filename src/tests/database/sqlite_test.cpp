/*
 * Exercises the SQLite wrapper with real statements: typed column reads, the UTF-8 check on text,
 * refused SQL and parameters, and transactions. The read tests are tables of SELECT expressions
 * that go through read_error, which reduces each read to "ok" or its error message so that a case
 * is one string comparison. The transaction tests work by scope: a Transaction object that ends
 * without a commit undoes its writes, and a later query shows which rows survived.
 */
#include "solvaro/database/sqlite.hpp"

#include "database_fixture.hpp"

namespace solvaro::testing {
namespace {

using sqlite::Row;

// Selects one row built from `select` and reads its column `index` with `read`.
template <class Read>
std::string read_error(Database& db, const std::string& select, int index, Read read) {
  // Each call prepares a statement of its own, so one read cannot affect the next.
  auto stmt = db.connection().prepare("SELECT " + select);
  EXPECT_TRUE(stmt) << stmt.error().message;
  // The star takes the bool out of the step result; true means that a row is ready to read.
  EXPECT_TRUE(*stmt->step());
  // The row is read while stmt is still alive, and only a string leaves the function.
  auto value = read(stmt->row(), index);
  return value ? std::string("ok") : value.error().message;
}

// One expression with the outcome expected from each of the three readers, where "ok" stands for a
// successful read.
struct ColumnCase {
  const char* select;
  int index;
  const char* text_error;  // reading the column as text
  const char* int_error;   // reading it as a 32-bit integer
  const char* real_error;  // reading it as a float
};

using RowReads = DatabaseTest;

TEST_F(RowReads, NeverConvertBetweenStorageClassesAndNameWhatTheyFound) {
  // Reading as a float accepts integers, while reading as an integer refuses 1.5 and the text '7'.
  // The second case reads column 1 so that the index and name in the message must come from the
  // column asked for. 4294967296 is 2^32: it fits SQLite's 64-bit integer but not int32, so it
  // gives a range error and not a type error.
  const ColumnCase cases[] = {
      {"NULL AS id", 0, "Invalid column type Null at index: 0, name: id",
       "Invalid column type Null at index: 0, name: id", "Invalid column type Null at index: 0, name: id"},
      {"'x', 7 AS n", 1, "Invalid column type Integer at index: 1, name: n", "ok", "ok"},
      {"1.5 AS r", 0, "Invalid column type Real at index: 0, name: r",
       "Invalid column type Real at index: 0, name: r", "ok"},
      {"'7' AS t", 0, "ok", "Invalid column type Text at index: 0, name: t",
       "Invalid column type Text at index: 0, name: t"},
      {"x'00ff' AS b", 0, "Invalid column type Blob at index: 0, name: b",
       "Invalid column type Blob at index: 0, name: b", "Invalid column type Blob at index: 0, name: b"},
      {"4294967296 AS big", 0, "Invalid column type Integer at index: 0, name: big",
       "Integer 4294967296 out of range at index 0", "ok"},
  };
  for (const auto& c : cases) {
    // Names the failing expression in the output, as all cases share the same three checks.
    SCOPED_TRACE(c.select);
    EXPECT_EQ(read_error(*db_, c.select, c.index, [](const Row& r, int i) { return r.text(i); }),
              c.text_error);
    EXPECT_EQ(read_error(*db_, c.select, c.index, [](const Row& r, int i) { return r.int32(i); }),
              c.int_error);
    EXPECT_EQ(read_error(*db_, c.select, c.index, [](const Row& r, int i) { return r.real(i); }),
              c.real_error);
  }
}

TEST_F(RowReads, TextMustBeUtf8AndKeepsEmbeddedNul) {
  // CAST from a blob keeps the bytes as they are, which lets a query produce malformed text. In 41
  // e2 82 28 the 41 is valid, e2 82 begins a three-byte form and 28 breaks it: 2 bytes from index
  // 1. In e2 82 the text ends too early, which is reported as incomplete and has no length. The
  // bytes ed a0 80 would encode a surrogate, so they already fail after the first byte.
  const std::pair<const char*, const char*> cases[] = {
      {"'ok ' || char(233) AS t", "ok"},
      {"CAST(x'41ff42' AS TEXT) AS t",
       "Conversion error from type Text at index: 0, invalid utf-8 sequence of 1 bytes from index 1"},
      {"CAST(x'41c328' AS TEXT) AS t",
       "Conversion error from type Text at index: 0, invalid utf-8 sequence of 1 bytes from index 1"},
      {"CAST(x'e282' AS TEXT) AS t",
       "Conversion error from type Text at index: 0, incomplete utf-8 byte sequence from index 0"},
      {"CAST(x'41e28228' AS TEXT) AS t",
       "Conversion error from type Text at index: 0, invalid utf-8 sequence of 2 bytes from index 1"},
      {"CAST(x'f0908d28' AS TEXT) AS t",
       "Conversion error from type Text at index: 0, invalid utf-8 sequence of 3 bytes from index 0"},
      {"CAST(x'eda080' AS TEXT) AS t",
       "Conversion error from type Text at index: 0, invalid utf-8 sequence of 1 bytes from index 0"},
      {"CAST(x'c0af' AS TEXT) AS t",
       "Conversion error from type Text at index: 0, invalid utf-8 sequence of 1 bytes from index 0"},
      // Overlong forms and code points past U+10FFFF fail at their second byte.
      {"CAST(x'41e08080' AS TEXT) AS t",
       "Conversion error from type Text at index: 0, invalid utf-8 sequence of 1 bytes from index 1"},
      {"CAST(x'f08fbfbf' AS TEXT) AS t",
       "Conversion error from type Text at index: 0, invalid utf-8 sequence of 1 bytes from index 0"},
      {"CAST(x'f4908080' AS TEXT) AS t",
       "Conversion error from type Text at index: 0, invalid utf-8 sequence of 1 bytes from index 0"},
      {"CAST(x'e0a080f48fbfbf' AS TEXT) AS t", "ok"},  // the lowest three-byte and highest four-byte forms
  };
  for (const auto& [select, expected] : cases) {
    SCOPED_TRACE(select);
    EXPECT_EQ(read_error(*db_, select, 0, [](const Row& r, int i) { return r.text(i); }), expected);
  }

  auto stmt = db_->connection().prepare("SELECT ?1");
  // The length 3 is given explicitly, because a view made from the literal alone would stop at the
  // NUL and hold just "a".
  ASSERT_TRUE(stmt->bind({std::string_view("a\0b", 3)}));
  ASSERT_TRUE(*stmt->step());
  EXPECT_EQ(*stmt->row().text(0), std::string("a\0b", 3));
}

TEST_F(RowReads, WrongParameterCountAndBadSqlAreRefusedWithTheirTexts) {
  auto& c = db_->connection();
  // SQLite itself treats an unbound parameter as NULL, so without a count check this statement
  // would run with ?2 empty.
  auto too_few = c.execute("SELECT ?1, ?2", {"only one"});
  ASSERT_FALSE(too_few);
  EXPECT_EQ(too_few.error().message, "Wrong number of parameters passed to query. Got 1, needed 2");

  // The text is SQLite's own, including the quoted token at which parsing stopped.
  auto bad = c.prepare("SELEC 1");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "near \"SELEC\": syntax error");

  // SQLite compiles just the first statement of a string and hands back the rest. Without this
  // refusal the DELETE would be dropped silently.
  auto two = c.prepare("SELECT 1; DELETE FROM settings");
  ASSERT_FALSE(two);
  EXPECT_EQ(two.error().message, "Multiple statements provided");
}

TEST_F(RowReads, TransactionRollsBackUnlessCommitted) {
  auto& c = db_->connection();
  {
    // t goes out of scope at the closing brace without a commit, which must undo the insert.
    auto t = sqlite::Transaction::begin(c);
    ASSERT_TRUE(t);
    ASSERT_TRUE(c.execute("INSERT INTO settings (key, value) VALUES ('dropped', 'x')", {}));
  }
  {
    // SQLite refuses BEGIN inside an open transaction, so this block also depends on the first one
    // having been rolled back.
    auto t = sqlite::Transaction::begin(c);
    ASSERT_TRUE(c.execute("INSERT INTO settings (key, value) VALUES ('kept', 'x')", {}));
    ASSERT_TRUE(t->commit());
  }
  EXPECT_EQ(scalar("SELECT group_concat(key) FROM settings"), "kept");
}

// A deferred foreign key is checked only at COMMIT: the failed commit says
// why, keeps nothing of the transaction, and the next one starts cleanly.
TEST_F(RowReads, AFailedCommitKeepsNothingAndTheNextTransactionStarts) {
  auto& c = db_->connection();
  {
    auto t = sqlite::Transaction::begin(c);
    ASSERT_TRUE(t);
    ASSERT_TRUE(c.execute_batch("PRAGMA defer_foreign_keys = ON"));
    // A valid row, there to show that it is lost together with the bad one.
    ASSERT_TRUE(c.execute("INSERT INTO settings (key, value) VALUES ('lost', 'x')", {}));
    ASSERT_TRUE(
        c.execute("INSERT INTO workflows (id, tenant_id, job_id, definition_id, current_stage, stages, "
                  "started_at) VALUES ('w', 't', 'no-such-job', 'd', 's', '[]', 'x')",
                  {}));
    // When COMMIT fails on a deferred key, SQLite leaves the transaction open, so a rollback still
    // has to happen before the block ends.
    EXPECT_EQ(error_of(t->commit()), "FOREIGN KEY constraint failed");
  }
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM settings"), "0");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM workflows"), "0");

  // Would fail if the earlier transaction were still open on this connection.
  auto next = sqlite::Transaction::begin(c);
  ASSERT_TRUE(next) << next.error().message;
  ASSERT_TRUE(c.execute("INSERT INTO settings (key, value) VALUES ('kept', 'x')", {}));
  ASSERT_TRUE(next->commit());
  EXPECT_EQ(scalar("SELECT group_concat(key) FROM settings"), "kept");
}

}  // namespace
}  // namespace solvaro::testing
