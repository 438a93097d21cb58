#include "server/Database.h"

#include <algorithm>
#include <random>
#include <thread>

#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

namespace ts::server {

Statement& Statement::Bind(int index, std::int64_t value) {
    backend_->Bind(index, value);
    return *this;
}

Statement& Statement::Bind(int index, double value) {
    backend_->Bind(index, value);
    return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
    backend_->Bind(index, value);
    return *this;
}

Statement& Statement::BindNull(int index) {
    backend_->BindNull(index);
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
    return backend_->Step(error_);
}

Status Statement::Run() {
    error_.clear();
    while (Step()) {
    }
    if (!error_.empty()) return Fail(error_);
    return {};
}

bool Statement::IsNull(int column) const {
    return backend_->IsNull(column);
}
std::int64_t Statement::Int(int column) const {
    return backend_->Int(column);
}
double Statement::Double(int column) const {
    return backend_->Double(column);
}
std::string Statement::Text(int column) const {
    return backend_->Text(column);
}

std::optional<std::string> Statement::OptionalText(int column) const {
    if (IsNull(column)) return std::nullopt;
    return Text(column);
}

void Statement::Reset() {
    backend_->Reset();
    error_.clear();
}

Result<StoreLocation> StoreLocation::Parse(std::string_view text) {
    if (text.starts_with("postgresql://") || text.starts_with("postgres://")) {
        return StoreLocation{StoreKind::Postgres, std::string(text)};
    }
    if (text.starts_with("postgresql:") || text.starts_with("postgres:"))
        return Fail("expected a PostgreSQL URI postgresql://…, got '" + std::string(text) + "'");
    if (text.starts_with("sqlite:")) text.remove_prefix(7);
    if (text.empty()) return Fail("expected sqlite:PATH or postgresql://…");
    return StoreLocation{StoreKind::Sqlite, std::string(text)};
}

std::string StoreLocation::Describe() const {
    if (kind == StoreKind::Sqlite) return target;
    std::string shown = target;
    // postgresql://user:password@host/… → postgresql://user@host/…
    const std::size_t scheme = shown.find("://");
    const std::size_t at = shown.find('@', scheme);
    const std::size_t slash = shown.find('/', scheme + 3);
    if (scheme != std::string::npos && at != std::string::npos &&
        (slash == std::string::npos || at < slash)) {
        const std::size_t colon = shown.find(':', scheme + 3);
        if (colon != std::string::npos && colon < at) shown.erase(colon, at - colon);
    }
    // …?password=secret&… → …?password=***&…
    for (std::size_t pos = shown.find("password="); pos != std::string::npos;
         pos = shown.find("password=", pos + 1)) {
        const std::size_t start = pos + 9;
        const std::size_t end = shown.find('&', start);
        shown.replace(start, (end == std::string::npos ? shown.size() : end) - start, "***");
    }
    return shown;
}

Result<std::unique_ptr<Database>> Database::Open(const std::string& path, Durability durability,
                                                 WriterGate* gate) {
    if (path.starts_with("postgresql://") || path.starts_with("postgres://"))
        return OpenPostgres(path, durability);
    return OpenSqlite(path, durability, gate);
}

Result<std::unique_ptr<Database>> Database::Open(const StoreLocation& store, Durability durability,
                                                 WriterGate* gate) {
    if (store.kind == StoreKind::Postgres) return OpenPostgres(store.target, durability);
    return OpenSqlite(store.target, durability, gate);
}

Transaction::Transaction(Database& db, TransactionKind kind) : db_(db) {
    if (kind == TransactionKind::Write && db_.Gate()) {
        // As long as SQLite's own busy timeout.
        gated_ = db_.Gate()->Enter(std::chrono::milliseconds(5000));
        if (!gated_) return;
    }
    began_ = db_.Begin(kind).ok();
    if (!began_) LeaveGate();
}

Transaction::~Transaction() {
    if (began_ && !done_) db_.Rollback();
    LeaveGate();
}

void Transaction::LeaveGate() {
    if (!gated_) return;
    gated_ = false;
    db_.Gate()->Leave();
}

Status Transaction::Commit() {
    if (!began_) return Fail("transaction did not begin");
    done_ = true;  // committed, or rolled back by the store when the commit fails
    auto status = db_.Commit();
    LeaveGate();
    return status;
}

Status WithWriteTransaction(Database& db, const std::function<bool()>& body, int attempts) {
    thread_local std::minstd_rand random(std::random_device{}());
    std::string last = "no attempt";
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (attempt > 1) {
            // Up to 1, 2, 4 … 32 ms: conflicting transactions rarely meet again.
            const int most = 1 << std::min(attempt - 1, 5);
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(100, most * 1000)(random)));
        }
        Transaction tx(db);
        if (!tx.Began()) {
            if (db.Conflicted()) continue;
            return Fail("cannot begin a write transaction");
        }
        bool keep = false;
        try {
            keep = body();
        } catch (...) {
            if (!db.Conflicted()) throw;
            continue;  // the conflict broke the body half-way; the destructor rolls back
        }
        if (db.Conflicted()) {
            last = "a concurrent transaction changed what this one read";
            continue;
        }
        if (!keep) return {};
        auto status = tx.Commit();
        if (status) return {};
        if (!db.Conflicted()) return status;
        last = status.error();
    }
    return Fail("gave up after " + std::to_string(attempts) + " conflicting attempts: " + last);
}

}  // namespace ts::server
