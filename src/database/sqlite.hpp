// A thin RAII layer over the SQLite C API: one connection, prepared
// statements with typed binds, typed column reads and a transaction guard.
// Failures carry SQLite's own message; a wrong parameter count, a column of
// the wrong storage class or a missing row carry the texts the callers and
// the page expect ("Invalid column type Null at index: 0, name: id", ...).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/base/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace solvaro::sqlite {

// One value bound to a "?N" parameter. Texts are copied by SQLite when bound,
// so a Param may view a temporary that lives until the call returns.
class Param {
 public:
  enum class Kind { Null, Integer, Real, Text };

  Param(std::nullptr_t) {}
  Param(std::nullopt_t) {}
  Param(int value) : kind_(Kind::Integer), integer_(value) {}
  Param(std::int64_t value) : kind_(Kind::Integer), integer_(value) {}
  Param(bool value) : kind_(Kind::Integer), integer_(value ? 1 : 0) {}
  Param(double value) : kind_(Kind::Real), real_(value) {}
  Param(std::string_view value) : kind_(Kind::Text), text_(value) {}
  Param(const std::string& value) : Param(std::string_view(value)) {}
  Param(const char* value) : Param(std::string_view(value)) {}
  template <class T>
  Param(const std::optional<T>& value) {
    if (value) *this = Param(*value);
  }

  [[nodiscard]] Kind kind() const { return kind_; }
  [[nodiscard]] std::int64_t integer() const { return integer_; }
  [[nodiscard]] double real() const { return real_; }
  [[nodiscard]] std::string_view text() const { return text_; }

 private:
  Kind kind_ = Kind::Null;
  std::int64_t integer_ = 0;
  double real_ = 0;
  std::string_view text_;
};

class Statement;

// The current row of a stepped statement. Reads never convert between
// storage classes, except that an integer widens to a float.
class Row {
 public:
  explicit Row(sqlite3_stmt* stmt) : stmt_(stmt) {}

  [[nodiscard]] core::Result<std::string> text(int index) const;
  [[nodiscard]] core::Result<std::optional<std::string>> opt_text(int index) const;
  // The same checks as text and opt_text, without a copy: the view lasts
  // until the statement steps again.
  [[nodiscard]] core::Result<std::string_view> text_view(int index) const;
  [[nodiscard]] core::Result<std::optional<std::string_view>> opt_text_view(int index) const;
  [[nodiscard]] core::Result<std::int64_t> int64(int index) const;
  [[nodiscard]] core::Result<std::int32_t> int32(int index) const;
  [[nodiscard]] core::Result<double> real(int index) const;
  [[nodiscard]] core::Result<std::optional<double>> opt_real(int index) const;
  // A 32-bit integer, true when not zero; NULL is refused.
  [[nodiscard]] core::Result<bool> flag(int index) const;
  // NULL reads as false, any other integer as "not zero".
  [[nodiscard]] core::Result<bool> opt_flag(int index) const;
  // Position of a result column by name (ASCII case ignored, like SQL).
  [[nodiscard]] core::Result<int> column(std::string_view name) const;

  // Reads columns 0, 1, 2, … into `out…` in order, each by its type: a text,
  // an optional text, a 64-bit integer, a float, an optional float or a flag.
  // The first column that cannot be read fails the row with its text.
  template <class... Out>
  [[nodiscard]] core::Result<void> read(Out&... out) const {
    int index = 0;
    core::Result<void> done;
    (void)((done = read_into(index++, out), done.has_value()) && ...);
    return done;
  }

 private:
  template <class T>
  core::Result<void> read_into(int index, T& out) const {
    if constexpr (std::is_same_v<T, std::string>) {
      out = TRY(text(index));
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
      out = TRY(opt_text(index));
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      out = TRY(int64(index));
    } else if constexpr (std::is_same_v<T, double>) {
      out = TRY(real(index));
    } else if constexpr (std::is_same_v<T, std::optional<double>>) {
      out = TRY(opt_real(index));
    } else {
      static_assert(std::is_same_v<T, bool>, "no reader for this member type");
      out = TRY(flag(index));
    }
    return {};
  }

  sqlite3_stmt* stmt_;
};

class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Binds every parameter by position; the count must match the SQL's.
  [[nodiscard]] core::Result<void> bind(std::initializer_list<Param> params);
  [[nodiscard]] core::Result<void> bind(const std::vector<Param>& params);
  // true when a row is ready to read, false when the statement is done.
  [[nodiscard]] core::Result<bool> step();
  [[nodiscard]] Row row() const { return Row(stmt_); }
  [[nodiscard]] int column_count() const;

 private:
  friend class Connection;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  [[nodiscard]] core::Result<void> bind_span(const Param* params, std::size_t count);

  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

class Connection {
 public:
  // Opens read-write, creating the file, URI names accepted, without
  // SQLite's own connection mutex (the caller serialises every use). A file
  // held by another connection is waited for up to `busy_timeout`.
  static core::Result<Connection> open(const std::filesystem::path& path,
                                       std::chrono::milliseconds busy_timeout);

  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Runs a batch of statements without parameters.
  [[nodiscard]] core::Result<void> execute_batch(const char* sql);
  // Whether a transaction is open (SQLite is out of autocommit mode).
  [[nodiscard]] bool in_transaction() const;
  [[nodiscard]] core::Result<Statement> prepare(std::string_view sql);
  // Runs one statement to its end; answers the number of changed rows.
  [[nodiscard]] core::Result<int> execute(std::string_view sql, std::initializer_list<Param> params);

  // Runs a query for one row: none when no row matches.
  template <class T, class Read>
  core::Result<std::optional<T>> query_row(std::string_view sql, std::initializer_list<Param> params,
                                           Read read) {
    auto stmt = TRY(prepare(sql));
    TRY(stmt.bind(params));
    if (!TRY(stmt.step())) return std::optional<T>();
    return std::optional<T>(TRY(read(stmt.row())));
  }

  // Runs a query and reads every row; the first row that fails fails it all.
  // `expected` rows are made room for at once.
  template <class T, class Read>
  core::Result<std::vector<T>> query_list(Statement& stmt, Read read, std::size_t expected = 0) {
    std::vector<T> rows;
    rows.reserve(expected);
    while (TRY(stmt.step())) rows.push_back(TRY(read(stmt.row())));
    return rows;
  }

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

// Text of a query for exactly one row that found none.
inline constexpr std::string_view kNoRows = "Query returned no rows";

// Holds an IMMEDIATE transaction; rolls back unless committed.
class Transaction {
 public:
  static core::Result<Transaction> begin(Connection& connection);
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  ~Transaction();
  [[nodiscard]] core::Result<void> commit();

 private:
  explicit Transaction(Connection* connection) : connection_(connection) {}
  Connection* connection_;
};

}  // namespace solvaro::sqlite
