#pragma once
// The game server's store: one interface over two SQL databases, SQLite (a file, the default) and
// PostgreSQL (a server shared by several instances).
//
// Every query goes through a prepared `Statement` with bound parameters: no SQL text is ever
// built from outside input. Queries are written once, with `?` placeholders, in the SQL both
// stores accept; what differs between them (placeholders, transactions, identity columns, the
// schema version, column types of the migrations) is each store's own business, in
// server/SqliteStore.cpp and server/PostgresStore.cpp.
//
// A `Database` is one connection and must be used by one thread at a time; the server opens one
// connection per worker thread. Writes happen inside a `Transaction`. On SQLite it starts with
// BEGIN IMMEDIATE: one writer at a time, so two requests touching the same rows serialise instead
// of failing half-way. On PostgreSQL writers run side by side (READ COMMITTED); the writers of one
// account take turns on its row lock (LockAccount in server/Ledger.h), counters shared between
// accounts change in single atomic statements, and uniqueness is kept by constraints. A
// transaction PostgreSQL ends for a deadlock is run again by `WithWriteTransaction`.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Result.h"

namespace ts::server {

class Database;

// A bound parameter value.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

// What a store does for one prepared statement (see SqliteStore.cpp, PostgresStore.cpp).
class StatementBackend {
public:
    virtual ~StatementBackend() = default;
    virtual void Bind(int index, std::int64_t value) = 0;
    virtual void Bind(int index, double value) = 0;
    virtual void Bind(int index, std::string_view value) = 0;
    virtual void BindNull(int index) = 0;
    // True while a row is available; a failure is written to `error`.
    virtual bool Step(std::string& error) = 0;
    virtual bool IsNull(int column) const = 0;
    virtual std::int64_t Int(int column) const = 0;
    virtual double Double(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual void Reset() = 0;
};

class Statement {
public:
    explicit Statement(std::unique_ptr<StatementBackend> backend) : backend_(std::move(backend)) {}
    Statement(Statement&&) noexcept = default;
    Statement& operator=(Statement&&) noexcept = default;
    ~Statement() = default;

    // Binds parameters by position, starting at 1.
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Statement& Bind(int index, double value);
    Statement& Bind(int index, std::string_view value);
    Statement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
    Statement& Bind(int index, const std::string& value) { return Bind(index, std::string_view(value)); }
    Statement& BindNull(int index);
    Statement& Bind(int index, const SqlValue& value);

    // Binds all parameters in order.
    template <typename... Values>
    Statement& BindAll(const Values&... values) {
        int index = 1;
        (Bind(index++, values), ...);
        return *this;
    }

    // Advances to the next row: true while a row is available, false when done. A failure
    // (constraint, busy) is reported through Error(), and Step returns false.
    bool Step();
    // Runs a statement that returns no rows.
    Status Run();
    const std::string& Error() const { return error_; }

    bool IsNull(int column) const;
    std::int64_t Int(int column) const;
    double Double(int column) const;
    std::string Text(int column) const;
    std::optional<std::string> OptionalText(int column) const;

    // Resets for another run with new bindings.
    void Reset();

private:
    std::unique_ptr<StatementBackend> backend_;
    std::string error_;
};

// How a commit reaches the disk. Full is the server's; Normal (a power loss may undo the last
// commits) exists for comparing the two in benchmarks.
enum class Durability { Full, Normal };

// The writers of one process on one SQLite file take turns here before BEGIN IMMEDIATE. SQLite
// makes a writer that finds the lock taken poll with growing sleeps (up to 100 ms each), which
// puts a queue of writers far behind the one commit they wait for; waiting on a mutex instead
// wakes the next writer as soon as the lock is free. PostgreSQL connections take no gate: its
// writers wait for each other row by row.
class WriterGate {
public:
    // False when the gate did not open within the wait.
    bool Enter(std::chrono::milliseconds wait) { return mutex_.try_lock_for(wait); }
    void Leave() { mutex_.unlock(); }

private:
    std::timed_mutex mutex_;
};

enum class StoreKind { Sqlite, Postgres };

// Where the store is: `sqlite:PATH` or a bare PATH (an SQLite file), or a PostgreSQL connection
// URI (`postgresql://…` or `postgres://…`, libpq's own form).
struct StoreLocation {
    StoreKind kind = StoreKind::Sqlite;
    std::string target;  // the file path, or the connection URI

    static Result<StoreLocation> Parse(std::string_view text);
    static StoreLocation SqliteFile(std::string path) { return {StoreKind::Sqlite, std::move(path)}; }
    // For messages and logs: the path, or the URI without its password.
    std::string Describe() const;
    bool empty() const { return target.empty(); }
};

enum class TransactionKind {
    Write,  // SQLite: BEGIN IMMEDIATE, writers queue; PostgreSQL: READ COMMITTED with row locks
    Read,   // a consistent snapshot for requests that never write
};

class Database {
public:
    // Opens (or creates, owner-only) an SQLite database file with WAL, foreign keys and a busy
    // timeout. Connections given the same gate take turns for their write transactions. A
    // PostgreSQL URI (postgresql://…) in `path` opens that database instead.
    static Result<std::unique_ptr<Database>> Open(const std::string& path,
                                                  Durability durability = Durability::Full,
                                                  WriterGate* gate = nullptr);
    // Opens a connection to either store; the gate is used by SQLite only.
    static Result<std::unique_ptr<Database>> Open(const StoreLocation& store,
                                                  Durability durability = Durability::Full,
                                                  WriterGate* gate = nullptr);
    virtual ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    virtual StoreKind Kind() const = 0;

    // Prepares one statement. SQL text is always a literal of the server's own.
    virtual Result<Statement> Prepare(std::string_view sql) = 0;
    // Runs trusted SQL of the server's own (schema scripts), possibly several statements.
    virtual Status ExecScript(const char* sql) = 0;

    // The key the last INSERT of this connection gave its row's identity column.
    virtual std::int64_t LastInsertId() = 0;
    // Rows changed by the last statement of this connection.
    virtual int Changes() const = 0;
    WriterGate* Gate() const { return gate_; }

    // The transaction primitives behind `Transaction`.
    virtual Status Begin(TransactionKind kind) = 0;
    // Fails when the store did not commit (the transaction is then gone).
    virtual Status Commit() = 0;
    virtual void Rollback() = 0;
    // Whether a statement of the current (or just ended) transaction was refused because of a
    // concurrent transaction (a deadlock, a serialization failure); running the whole transaction
    // again may succeed. Never on SQLite.
    virtual bool Conflicted() const { return false; }
    // What a SELECT ends with to lock the rows it reads until the transaction ends: " FOR UPDATE"
    // on PostgreSQL, "" on SQLite, whose write transactions exclude each other anyway.
    virtual const char* RowLock() const { return ""; }

    // The schema, for server/Schema.cpp: the version stored in the database (0 when empty), the
    // migration text in this store's column types, and a lock that lets one process migrate.
    virtual Result<int> StoredSchemaVersion() = 0;
    virtual Status StoreSchemaVersion(int version) = 0;
    virtual std::string SchemaScript(std::string_view script) const = 0;
    // Before the migrations: waits until no other process migrates this database.
    virtual Status LockSchema() = 0;
    virtual void UnlockSchema() = 0;

protected:
    explicit Database(WriterGate* gate) : gate_(gate) {}

private:
    WriterGate* gate_;
};

// Begins on construction; rolls back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Database& db, TransactionKind kind = TransactionKind::Write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Began() const { return began_; }
    Status Commit();

private:
    void LeaveGate();

    Database& db_;
    bool began_ = false;
    bool done_ = false;
    bool gated_ = false;
};

// How often a transaction refused for a conflict is run before the caller is told "busy".
inline constexpr int kConflictAttempts = 10;

// Runs `body` in a write transaction on `db`, committed when `body` answers true and rolled back
// when it answers false. A transaction the store refused because of a concurrent one is rolled
// back and run again from the start (after a short random pause), up to `attempts` times, so
// `body` must set everything it reports afresh on each run. Fails when the transaction could not
// begin or commit.
Status WithWriteTransaction(Database& db, const std::function<bool()>& body,
                            int attempts = kConflictAttempts);

}  // namespace ts::server
