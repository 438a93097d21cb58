#include "server/Database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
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

}  // namespace

Statement& Statement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_.get(), index, value);
    return *this;
}

Statement& Statement::Bind(int index, double value) {
    sqlite3_bind_double(stmt_.get(), index, value);
    return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
    sqlite3_bind_text(stmt_.get(), index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::BindNull(int index) {
    sqlite3_bind_null(stmt_.get(), index);
    return *this;
}

Statement& Statement::Bind(int index, const SqlValue& value) {
    std::visit(
        [&](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::nullptr_t>) {
                BindNull(index);
            } else {
                Bind(index, v);
            }
        },
        value);
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) error_ = sqlite3_errmsg(db_);
    return false;
}

Status Statement::Run() {
    error_.clear();
    while (Step()) {
    }
    if (!error_.empty()) return Fail(error_);
    return {};
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL;
}
std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_.get(), column);
}
double Statement::Double(int column) const {
    return sqlite3_column_double(stmt_.get(), column);
}

std::string Statement::Text(int column) const {
    const auto* text = sqlite3_column_text(stmt_.get(), column);
    const int size = sqlite3_column_bytes(stmt_.get(), column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

std::optional<std::string> Statement::OptionalText(int column) const {
    if (IsNull(column)) return std::nullopt;
    return Text(column);
}

void Statement::Reset() {
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
    error_.clear();
}

Result<std::unique_ptr<Database>> Database::Open(const std::string& path, Durability durability,
                                                 WriterGate* gate) {
    if (auto status = MakeOwnerOnly(path); !status) return Fail(status.error());
    sqlite3* handle = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        std::string message = handle ? sqlite3_errmsg(handle) : "out of memory";
        sqlite3_close(handle);
        return Fail("cannot open database " + path + ": " + message);
    }
    std::unique_ptr<Database> db(new Database(handle, gate));
    sqlite3_busy_handler(handle, WaitForLock, nullptr);
    // FULL: a commit is on the disk before it is acknowledged, also across a power loss (NORMAL
    // in WAL mode may lose the last commits, and they move money).
    const char* pragmas = durability == Durability::Full
                              ? "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=FULL;"
                              : "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;";
    if (auto status = db->ExecScript(pragmas); !status) {
        return Fail("cannot configure database " + path + ": " + status.error());
    }
    return db;
}

Database::~Database() {
    sqlite3_close(db_);
}

Result<Statement> Database::Prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        return Fail(std::string("cannot prepare statement: ") + sqlite3_errmsg(db_));
    }
    return Statement(db_, stmt);
}

Status Database::ExecScript(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        return Fail(text);
    }
    return {};
}

std::int64_t Database::LastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}
int Database::Changes() const {
    return sqlite3_changes(db_);
}

Transaction::Transaction(Database& db, TransactionKind kind) : db_(db) {
    if (kind == TransactionKind::Write && db_.Gate()) {
        // As long as the wait for another process's lock.
        gated_ = db_.Gate()->Enter(kLockWait);
        if (!gated_) return;
    }
    began_ = db_.ExecScript(kind == TransactionKind::Write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED").ok();
    if (!began_) LeaveGate();
}

Transaction::~Transaction() {
    if (began_ && !done_) (void)db_.ExecScript("ROLLBACK");
    LeaveGate();
}

void Transaction::LeaveGate() {
    if (!gated_) return;
    gated_ = false;
    db_.Gate()->Leave();
}

Status Transaction::Commit() {
    if (!began_) return Fail("transaction did not begin");
    if (auto status = db_.ExecScript("COMMIT"); !status) return status;  // the destructor rolls back
    done_ = true;
    LeaveGate();
    return {};
}

}  // namespace ts::server
