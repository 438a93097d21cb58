#include "server/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <regex>
#include <thread>

namespace ts::server {
namespace {

constexpr std::chrono::milliseconds kLockWait{5000};

// Waits for a lock another process holds (another instance on the same file), trying again every
// millisecond for up to kLockWait. SQLite's own busy handler sleeps up to 100 ms between tries,
// which keeps a writer waiting long after a lock held for a few milliseconds is gone. A wait runs
// on the thread of the statement that met the lock, so its start is kept per thread.
int WaitForLock(void* /*unused*/, int tries) {
    thread_local std::chrono::steady_clock::time_point since;
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0) since = now;
    if (now - since >= kLockWait) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

// The database holds password and session hashes: the file, its journal files and a folder the
// server makes for it are the owner's only, whatever the caller's umask.
Status MakeOwnerOnly(const std::string& path) {
    if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return {};
    const std::filesystem::path file(path);
    const std::filesystem::path folder = file.parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) return Fail("cannot create the folder " + folder.string() + ": " + error.message());
        if (::chmod(folder.c_str(), 0700) != 0)
            return Fail("cannot make " + folder.string() + " owner-only: " + std::strerror(errno));
    }
    // An existing file is only chmod-ed, never opened: closing any descriptor of a file drops every
    // POSIX lock this process holds on it, SQLite's included, and another process's connection
    // could then write under the server's connections.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0600) != 0)
            return Fail("cannot make " + path + " owner-only: " + std::strerror(errno));
    } else {
        // Created here with owner-only rights, so SQLite never makes it with the umask's.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return Fail("cannot create database " + path + ": " + std::strerror(errno));
        if (fd >= 0) ::close(fd);
    }
    // SQLite gives its -wal and -shm files the database's rights; older ones are mended here.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string side = path + suffix;
        if (::chmod(side.c_str(), 0600) != 0 && errno != ENOENT)
            return Fail("cannot make " + side + " owner-only: " + std::strerror(errno));
    }
    return {};
}

class SqliteStatement final : public StatementBackend {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void Bind(int index, std::int64_t value) override { sqlite3_bind_int64(stmt_, index, value); }
    void Bind(int index, double value) override { sqlite3_bind_double(stmt_, index, value); }
    void Bind(int index, std::string_view value) override {
        sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    void BindNull(int index) override { sqlite3_bind_null(stmt_, index); }

    bool Step(std::string& error) override {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
        return false;
    }

    bool IsNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::int64_t Int(int column) const override { return sqlite3_column_int64(stmt_, column); }
    double Double(int column) const override { return sqlite3_column_double(stmt_, column); }
    std::string Text(int column) const override {
        const auto* text = sqlite3_column_text(stmt_, column);
        const int size = sqlite3_column_bytes(stmt_, column);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
                    : std::string();
    }
    void Reset() override {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

class SqliteDatabase final : public Database {
public:
    SqliteDatabase(sqlite3* db, WriterGate* gate) : Database(gate), db_(db) {}
    ~SqliteDatabase() override { sqlite3_close(db_); }
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    StoreKind Kind() const override { return StoreKind::Sqlite; }

    Result<Statement> Prepare(std::string_view sql) override {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            return Fail(std::string("cannot prepare statement: ") + sqlite3_errmsg(db_));
        }
        return Statement(std::make_unique<SqliteStatement>(db_, stmt));
    }

    Status ExecScript(const char* sql) override {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            return Fail(text);
        }
        return {};
    }

    std::int64_t LastInsertId() override { return sqlite3_last_insert_rowid(db_); }
    int Changes() const override { return sqlite3_changes(db_); }

    Status Begin(TransactionKind kind) override {
        return ExecScript(kind == TransactionKind::Write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
    }
    Status Commit() override {
        if (auto status = ExecScript("COMMIT"); !status) {
            (void)ExecScript("ROLLBACK");
            return status;
        }
        return {};
    }
    void Rollback() override { (void)ExecScript("ROLLBACK"); }

    Result<int> StoredSchemaVersion() override {
        auto stmt = Prepare("PRAGMA user_version");
        if (!stmt) return Fail(stmt.error());
        if (!stmt->Step()) return Fail("cannot read the schema version: " + stmt->Error());
        return static_cast<int>(stmt->Int(0));
    }
    Status StoreSchemaVersion(int version) override {
        // PRAGMA takes no bound parameters; the value is the server's own constant.
        const std::string bump = "PRAGMA user_version = " + std::to_string(version);
        return ExecScript(bump.c_str());
    }
    // The migrations are written in SQLite's types; an exact decimal is kept as its text.
    std::string SchemaScript(std::string_view script) const override {
        static const std::regex decimal(R"(\bDECIMAL\b)");
        return std::regex_replace(std::string(script), decimal, "TEXT");
    }
    // Each migration's BEGIN IMMEDIATE keeps every other writer out.
    Status LockSchema() override { return {}; }
    void UnlockSchema() override {}

private:
    sqlite3* db_;
};

}  // namespace

Result<std::unique_ptr<Database>> OpenSqlite(const std::string& path, Durability durability,
                                             WriterGate* gate) {
    if (auto status = MakeOwnerOnly(path); !status) return Fail(status.error());
    sqlite3* handle = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        std::string message = handle ? sqlite3_errmsg(handle) : "out of memory";
        sqlite3_close(handle);
        return Fail("cannot open database " + path + ": " + message);
    }
    std::unique_ptr<Database> db = std::make_unique<SqliteDatabase>(handle, gate);
    sqlite3_busy_handler(handle, WaitForLock, nullptr);
    // FULL: a commit is on the disk before it is acknowledged, also across a power loss (NORMAL
    // in WAL mode may lose the last commits, and they move money).
    const char* pragmas = durability == Durability::Full
                              ? "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=FULL;"
                              : "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;";
    // Turning a new file to WAL needs it to itself for a moment and does not wait for the busy
    // timeout: a connection opening the same new file at that moment retries for as long.
    Status configured = db->ExecScript(pragmas);
    for (int tries = 1; !configured && sqlite3_errcode(handle) == SQLITE_BUSY && tries < 500; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        configured = db->ExecScript(pragmas);
    }
    if (!configured) return Fail("cannot configure database " + path + ": " + configured.error());
    return db;
}

}  // namespace ts::server
