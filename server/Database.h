#pragma once
// A thin RAII layer over SQLite for the game server.
//
// Every query goes through a prepared `Statement` with bound parameters: no SQL text is ever
// built from outside input. A `Database` is one connection and must be used by one thread at a
// time; the server opens one connection per worker thread (WAL lets readers run beside the
// single writer). Writes happen inside a `Transaction`, which starts with BEGIN IMMEDIATE so
// that two requests touching the same rows serialise instead of failing half-way.

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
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

class Statement {
public:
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
    friend class Database;
    struct Finalizer {
        void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
    };
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}

    sqlite3* db_ = nullptr;
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
    std::string error_;
};

// How a commit reaches the disk. Full is the server's; Normal (a power loss may undo the last
// commits) exists for comparing the two in benchmarks.
enum class Durability { Full, Normal };

// The writers of one process on one database file take turns here before BEGIN IMMEDIATE. SQLite
// makes a writer that finds the lock taken poll with growing sleeps (up to 100 ms each), which
// puts a queue of writers far behind the one commit they wait for; waiting on a mutex instead
// wakes the next writer as soon as the lock is free.
class WriterGate {
public:
    // False when the gate did not open within the wait.
    bool Enter(std::chrono::milliseconds wait) { return mutex_.try_lock_for(wait); }
    void Leave() { mutex_.unlock(); }

private:
    std::timed_mutex mutex_;
};

class Database {
public:
    // Opens (or creates, owner-only) the database file with WAL, foreign keys and a busy timeout.
    // Connections given the same gate take turns for their write transactions.
    static Result<std::unique_ptr<Database>> Open(const std::string& path,
                                                  Durability durability = Durability::Full,
                                                  WriterGate* gate = nullptr);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Prepares one statement. SQL text is always a literal of the server's own.
    Result<Statement> Prepare(std::string_view sql);
    // Runs trusted SQL of the server's own (schema scripts), possibly several statements.
    Status ExecScript(const char* sql);

    std::int64_t LastInsertId() const;
    int Changes() const;
    sqlite3* Handle() const { return db_; }
    WriterGate* Gate() const { return gate_; }

private:
    explicit Database(sqlite3* db, WriterGate* gate) : db_(db), gate_(gate) {}
    sqlite3* db_;
    WriterGate* gate_;
};

enum class TransactionKind {
    Write,  // BEGIN IMMEDIATE: takes the write lock at once, so writers queue instead of failing
    Read,   // BEGIN DEFERRED: a consistent snapshot for requests that never write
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

}  // namespace ts::server
