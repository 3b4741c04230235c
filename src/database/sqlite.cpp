/*
 * Wraps the SQLite C library in owning types whose failures come back as core::Result. A
 * Connection prepares a Statement, parameters are bound, and each step that answers true makes one
 * row readable through Row, which checks the storage class instead of letting SQLite convert.
 * Statement and Connection release their handles when destroyed, and moving either leaves the
 * source empty. Transaction keeps a pointer to its Connection, which must neither move nor go away
 * while the transaction is open.
 */
#include "solvaro/database/sqlite.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <limits>
#include <utility>

#include "core/base/utf8.hpp"

namespace solvaro::sqlite {
namespace {

// SQLite keeps the message of the connection's latest call, so this must run before another call
// on that connection replaces it.
std::unexpected<core::Error> sqlite_error(sqlite3* db) {
  return core::fail(sqlite3_errmsg(db));
}

const char* storage_class_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    case SQLITE_BLOB:
      return "Blob";
    default:
      return "Null";
  }
}

// A NULL in a required column gives, for example, "Invalid column type Null at index: 0, name:
// id".
std::unexpected<core::Error> wrong_type(sqlite3_stmt* stmt, int index) {
  const char* name = sqlite3_column_name(stmt, index);
  return core::fail(fmt::format("Invalid column type {} at index: {}, name: {}",
                                storage_class_name(sqlite3_column_type(stmt, index)), index,
                                name ? name : ""));
}

// A column's value read through one call: the sqlite3_column_* readers each
// take the connection's state again, which a listing of thousands of rows of
// thirty columns pays for hundreds of thousands of times. The connection is
// used by one thread at a time, so the unprotected value is safe to read.
sqlite3_value* cell(sqlite3_stmt* stmt, int index) {
  return sqlite3_column_value(stmt, index);
}

core::Result<std::string_view> read_text(sqlite3_value* value, int index) {
  // The text call comes first because it may convert the value to UTF-8; the byte count taken
  // afterwards then fits the converted text.
  const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
  const std::string_view text(data ? data : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
  if (core::first_utf8_fault(text)) [[unlikely]] {
    return core::fail(
        fmt::format("Conversion error from type Text at index: {}, {}", index, *core::utf8_fault_text(text)));
  }
  return text;
}

core::Result<double> read_real(sqlite3_stmt* stmt, sqlite3_value* value, int index) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_FLOAT:
      return sqlite3_value_double(value);
    case SQLITE_INTEGER:
      // A whole number stored as an integer is accepted as a real; beyond 2^53 it may be rounded.
      return static_cast<double>(sqlite3_value_int64(value));
    default:
      return wrong_type(stmt, index);
  }
}

bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// Row ---------------------------------------------------------------------

core::Result<std::string> Row::text(int index) const {
  return std::string(TRY(text_view(index)));
}

core::Result<std::optional<std::string>> Row::opt_text(int index) const {
  const auto text = TRY(opt_text_view(index));
  if (!text) return std::optional<std::string>();
  return std::optional<std::string>(std::in_place, *text);
}

// The view points into SQLite's memory and ends with the next step or with the statement; text
// makes a copy that can be kept.
core::Result<std::string_view> Row::text_view(int index) const {
  sqlite3_value* value = cell(stmt_, index);
  if (sqlite3_value_type(value) != SQLITE_TEXT) return wrong_type(stmt_, index);
  return read_text(value, index);
}

core::Result<std::optional<std::string_view>> Row::opt_text_view(int index) const {
  sqlite3_value* value = cell(stmt_, index);
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
      return std::optional<std::string_view>();
    case SQLITE_TEXT:
      return TRY(read_text(value, index));
    default:
      return wrong_type(stmt_, index);
  }
}

core::Result<std::int64_t> Row::int64(int index) const {
  sqlite3_value* value = cell(stmt_, index);
  if (sqlite3_value_type(value) != SQLITE_INTEGER) return wrong_type(stmt_, index);
  return sqlite3_value_int64(value);
}

core::Result<std::int32_t> Row::int32(int index) const {
  const std::int64_t value = TRY(int64(index));
  // 3000000000 fails here instead of wrapping to a negative number.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return core::fail(fmt::format("Integer {} out of range at index {}", value, index));
  }
  return static_cast<std::int32_t>(value);
}

core::Result<double> Row::real(int index) const {
  return read_real(stmt_, cell(stmt_, index), index);
}

core::Result<std::optional<double>> Row::opt_real(int index) const {
  sqlite3_value* value = cell(stmt_, index);
  if (sqlite3_value_type(value) == SQLITE_NULL) return std::optional<double>();
  return read_real(stmt_, value, index);
}

core::Result<bool> Row::flag(int index) const {
  return TRY(int32(index)) != 0;
}

// NULL reads as false. The value goes through int64, so a non-zero integer of any size is true,
// while flag fails outside the 32-bit range.
core::Result<bool> Row::opt_flag(int index) const {
  if (sqlite3_column_type(stmt_, index) == SQLITE_NULL) return false;
  return TRY(int64(index)) != 0;
}

// Compares ASCII letters without case; when a join repeats a column name, the first one wins.
core::Result<int> Row::column(std::string_view name) const {
  const int count = sqlite3_column_count(stmt_);
  for (int i = 0; i < count; ++i) {
    const char* found = sqlite3_column_name(stmt_, i);
    if (found && ascii_iequal(found, name)) return i;
  }
  return core::fail(fmt::format("Invalid column name: {}", name));
}

// Statement ---------------------------------------------------------------

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // Frees the statement held so far, which would leak otherwise; finalizing null does nothing,
    // so a moved-from target can be assigned to.
    sqlite3_finalize(stmt_);
    db_ = other.db_;
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

core::Result<void> Statement::bind(std::initializer_list<Param> params) {
  return bind_span(params.begin(), params.size());
}

core::Result<void> Statement::bind(const std::vector<Param>& params) {
  return bind_span(params.data(), params.size());
}

core::Result<void> Statement::bind_span(const Param* params, std::size_t count) {
  // SQLite answers the highest parameter number, so a query that uses ?1 twice and ?2 once needs 2
  // values. Without this check, a missing value would be read as NULL with no error.
  const int needed = sqlite3_bind_parameter_count(stmt_);
  if (count != static_cast<std::size_t>(needed)) {
    return core::fail(
        fmt::format("Wrong number of parameters passed to query. Got {}, needed {}", count, needed));
  }
  for (int i = 0; i < needed; ++i) {
    const Param& p = params[i];
    int rc = SQLITE_OK;
    switch (p.kind()) {
      case Param::Kind::Null:
        rc = sqlite3_bind_null(stmt_, i + 1);
        break;
      case Param::Kind::Integer:
        rc = sqlite3_bind_int64(stmt_, i + 1, p.integer());
        break;
      case Param::Kind::Real:
        rc = sqlite3_bind_double(stmt_, i + 1, p.real());
        break;
      case Param::Kind::Text:
        // SQLITE_TRANSIENT makes SQLite copy the text now, so the caller's string need not live
        // until the statement is stepped.
        rc = sqlite3_bind_text64(stmt_, i + 1, p.text().data(), p.text().size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
        break;
    }
    if (rc != SQLITE_OK) return sqlite_error(db_);
  }
  return {};
}

core::Result<bool> Statement::step() {
  switch (sqlite3_step(stmt_)) {
    case SQLITE_ROW:
      return true;
    case SQLITE_DONE:
      return false;
    default:
      return sqlite_error(db_);
  }
}

int Statement::column_count() const {
  return sqlite3_column_count(stmt_);
}

// Connection --------------------------------------------------------------

core::Result<Connection> Connection::open(const std::filesystem::path& path,
                                          std::chrono::milliseconds busy_timeout) {
  sqlite3* db = nullptr;
  // NOMUTEX leaves out SQLite's own locking, so only one thread at a time may use the connection.
  // URI lets a path beginning with "file:" carry options.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still hands out a handle, which holds the message and has to be
    // closed; the text is copied before that.
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return core::fail(std::move(message));
  }
  Connection connection(db);
  // Another process holding the file makes us wait this long before "database is locked".
  sqlite3_busy_timeout(db, static_cast<int>(busy_timeout.count()));
  return connection;
}

Connection::Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Connection::~Connection() {
  // close_v2 puts off the real closing while statements are still open, so a Statement may be
  // finalized after its Connection is gone.
  sqlite3_close_v2(db_);
}

bool Connection::in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }

core::Result<void> Connection::execute_batch(const char* sql) {
  // Stops at the first failing statement; outside a transaction, the ones before it stay done.
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite_error(db_);
  return {};
}

core::Result<Statement> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK) {
    return sqlite_error(db_);
  }
  // Empty text or a lone comment prepares without an error but yields no statement.
  if (!stmt) return core::fail("The SQL text holds no statement");
  // Owned from here on, so the refusal below finalizes it too.
  Statement statement(db_, stmt);
  // Text after the first statement would be silently ignored; refuse it.
  for (const char* p = tail; p && p < sql.data() + sql.size(); ++p) {
    // "SELECT 1; ;" passes, "SELECT 1; SELECT 2" does not, and neither does a comment after the
    // semicolon.
    if (*p != ' ' && *p != '\n' && *p != '\t' && *p != '\r' && *p != ';') {
      return core::fail("Multiple statements provided");
    }
  }
  return statement;
}

core::Result<int> Connection::execute(std::string_view sql, std::initializer_list<Param> params) {
  auto stmt = TRY(prepare(sql));
  TRY(stmt.bind(params));
  while (TRY(stmt.step())) {
  }
  // Has a meaning only after INSERT, UPDATE or DELETE; other statements leave the count of an
  // earlier change standing.
  return sqlite3_changes(db_);
}

// Transaction -------------------------------------------------------------

core::Result<Transaction> Transaction::begin(Connection& connection) {
  // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not halfway
  // through the work. SQLite refuses it inside an open transaction.
  TRY(connection.execute_batch("BEGIN IMMEDIATE"));
  return Transaction(&connection);
}

Transaction::Transaction(Transaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)) {}

Transaction::~Transaction() {
  // A failed rollback leaves nothing more to undo: SQLite ends the transaction itself.
  if (connection_) (void)connection_->execute_batch("ROLLBACK");
}

core::Result<void> Transaction::commit() {
  // Cleared first so that the destructor does not roll back as well. The pointer stays null
  // afterwards, so commit may be called only once, and not on a moved-from object.
  Connection* connection = std::exchange(connection_, nullptr);
  // A COMMIT that fails, on a busy database for instance, can leave the transaction open, so it is
  // ended here; the caller gets the error of the COMMIT.
  if (auto done = connection->execute_batch("COMMIT"); !done) {
    (void)connection->execute_batch("ROLLBACK");
    return done;
  }
  return {};
}

}  // namespace solvaro::sqlite
