#include "server/PostgresStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <vector>

namespace ts::server {
namespace {

// Prepared statements kept per connection: the server's own SQL is a few hundred texts at most;
// beyond that (ad-hoc SQL of tools), statements are parsed at every run instead.
constexpr std::size_t kMaxPrepared = 512;

// Any key shared by every process that migrates this database.
constexpr const char* kSchemaLockKey = "7210315";

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, ResultDeleter>;

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Position after leading blanks and the case-insensitive word sequence `words` (single spaces
// standing for any blanks), or npos.
std::size_t AfterWords(std::string_view text, std::string_view words) {
    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])) != 0) ++pos;
    };
    skipBlanks();
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == ' ') {
            if (pos >= text.size() || std::isspace(static_cast<unsigned char>(text[pos])) == 0)
                return std::string_view::npos;
            skipBlanks();
            continue;
        }
        if (pos >= text.size() || std::toupper(static_cast<unsigned char>(text[pos])) != words[i])
            return std::string_view::npos;
        ++pos;
    }
    if (pos < text.size() && IsWordChar(text[pos])) return std::string_view::npos;
    return pos;
}

// Replaces the whole word `word` (outside of other words) by `with`.
void ReplaceWord(std::string& text, std::string_view word, std::string_view with) {
    for (std::size_t pos = text.find(word); pos != std::string::npos; pos = text.find(word, pos)) {
        const bool startsWord = pos == 0 || !IsWordChar(text[pos - 1]);
        const bool endsWord = pos + word.size() >= text.size() || !IsWordChar(text[pos + word.size()]);
        if (startsWord && endsWord) {
            text.replace(pos, word.size(), with);
            pos += with.size();
        } else {
            pos += word.size();
        }
    }
}

// The error's SQLSTATE: 40001 serialization_failure and 40P01 deadlock_detected mean a concurrent
// transaction was in the way and running this one again may succeed.
bool IsConflict(const PGresult* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return state && (std::string_view(state) == "40001" || std::string_view(state) == "40P01");
}

std::string ErrorOf(PGconn* conn, const PGresult* result) {
    std::string message = result ? PQresultErrorMessage(result) : "";
    if (message.empty()) message = PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message.empty() ? "PostgreSQL error" : message;
}

class PostgresDatabase;

// A statement of the server's in PostgreSQL's form.
struct Translation {
    std::string text;
    int parameters = 0;
    bool returnsId = false;  // an INSERT given RETURNING id for LastInsertId
};

// The parameter types sent with a statement: integers as bigint (SQLite's integers are 64-bit, and
// a bare parameter PostgreSQL types itself may become a 32-bit integer), doubles as double
// precision, and texts untyped, so that PostgreSQL reads them as the column or expression needs
// (a decimal text as NUMERIC).
constexpr Oid kInt8 = 20;     // bigint
constexpr Oid kFloat8 = 701;  // double precision
constexpr Oid kUntyped = 0;

class PostgresStatement final : public StatementBackend {
public:
    PostgresStatement(PostgresDatabase& db, std::shared_ptr<const Translation> sql)
        : db_(db),
          sql_(std::move(sql)),
          values_(static_cast<std::size_t>(sql_->parameters)),
          types_(values_.size(), kUntyped) {}

    void Bind(int index, std::int64_t value) override { Set(index, std::to_string(value), kInt8); }
    void Bind(int index, double value) override {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value);
        Set(index, std::string(text, end.ptr), kFloat8);
    }
    void Bind(int index, std::string_view value) override {
        // libpq sends text parameters up to their first NUL, PostgreSQL's text holds none: a value
        // with one would silently be cut, so the statement is refused instead.
        if (value.find('\0') != std::string_view::npos) nulBound_ = true;
        Set(index, std::string(value), kUntyped);
    }
    void BindNull(int index) override {
        if (index < 1 || index > static_cast<int>(values_.size())) return;
        values_[index - 1].reset();
        types_[index - 1] = kUntyped;
    }

    bool Step(std::string& error) override;

    bool IsNull(int column) const override {
        return !Has(column) || PQgetisnull(result_.get(), row_, column);
    }
    std::int64_t Int(int column) const override {
        if (IsNull(column)) return 0;
        const char* text = PQgetvalue(result_.get(), row_, column);
        if (text[0] == 't' && text[1] == '\0') return 1;  // a boolean
        std::int64_t value = 0;
        std::from_chars(text, text + std::strlen(text), value);
        return value;
    }
    double Double(int column) const override {
        if (IsNull(column)) return 0;
        return std::strtod(PQgetvalue(result_.get(), row_, column), nullptr);
    }
    std::string Text(int column) const override {
        if (IsNull(column)) return {};
        return std::string(PQgetvalue(result_.get(), row_, column),
                           static_cast<std::size_t>(PQgetlength(result_.get(), row_, column)));
    }
    void Reset() override {
        result_.reset();
        row_ = -1;
        executed_ = false;
        nulBound_ = false;
        for (auto& value : values_) value.reset();
        std::fill(types_.begin(), types_.end(), kUntyped);
    }

private:
    void Set(int index, std::string value, Oid type) {
        if (index < 1 || index > static_cast<int>(values_.size())) return;
        values_[index - 1] = std::move(value);
        types_[index - 1] = type;
    }
    bool Has(int column) const {
        return result_ && row_ >= 0 && row_ < PQntuples(result_.get()) && column >= 0 &&
               column < PQnfields(result_.get());
    }

    PostgresDatabase& db_;
    std::shared_ptr<const Translation> sql_;
    std::vector<std::optional<std::string>> values_;
    std::vector<Oid> types_;
    bool nulBound_ = false;
    bool executed_ = false;
    PgResult result_;
    int row_ = -1;
};

class PostgresDatabase final : public Database {
public:
    PostgresDatabase(PGconn* conn, Durability durability)
        : Database(nullptr), conn_(conn), durability_(durability) {}
    ~PostgresDatabase() override { PQfinish(conn_); }
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    StoreKind Kind() const override { return StoreKind::Postgres; }

    // The settings of every connection: waits on a lock as long as SQLite's busy timeout, and no
    // statement or idle transaction holds the database for long.
    Status Configure() {
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        std::string settings =
            "SET lock_timeout = '5s'; SET statement_timeout = '30s'; "
            "SET idle_in_transaction_session_timeout = '60s'; SET client_min_messages = warning;";
        if (durability_ == Durability::Normal) settings += " SET synchronous_commit = off;";
        return ExecScript(settings.c_str());
    }

    // Translates the SQL (once per connection); PostgreSQL prepares it at its first run, when the
    // parameters' types are known.
    Result<Statement> Prepare(std::string_view sql) override {
        if (auto status = Reachable(); !status) return Fail(status.error());
        if (auto it = translations_.find(sql); it != translations_.end())
            return Statement(std::make_unique<PostgresStatement>(*this, it->second));
        if (AfterWords(sql, "INSERT OR REPLACE") != std::string_view::npos ||
            AfterWords(sql, "REPLACE INTO") != std::string_view::npos)
            return Fail(
                "cannot prepare statement: PostgreSQL has no INSERT OR REPLACE; write INSERT … ON CONFLICT "
                "(key) DO UPDATE SET …, which both stores accept");
        auto made = std::make_shared<Translation>();
        made->text = PostgresSql(sql, made->parameters);
        if (auto table = InsertTable(made->text);
            !table.empty() && Upper(made->text).find("RETURNING") == std::string::npos) {
            auto identity = HasIdentity(table);
            if (!identity) return Fail("cannot prepare statement: " + identity.error());
            if (*identity) {
                std::string& text = made->text;
                while (!text.empty() &&
                       (std::isspace(static_cast<unsigned char>(text.back())) != 0 || text.back() == ';'))
                    text.pop_back();
                text += " RETURNING id";
                made->returnsId = true;
            }
        }
        if (translations_.size() < kMaxPrepared) translations_.emplace(std::string(sql), made);
        return Statement(std::make_unique<PostgresStatement>(*this, std::move(made)));
    }

    // Runs a statement with its parameters: prepared once per connection and set of parameter
    // types (up to kMaxPrepared; beyond, parsed at every run).
    PgResult Execute(const Translation& sql, const std::vector<Oid>& types,
                     const std::vector<const char*>& values) {
        if (!Reachable()) return nullptr;
        const int count = static_cast<int>(values.size());
        std::string key = sql.text;
        key += '\n';
        for (const Oid type : types) key += type == kInt8 ? 'i' : type == kFloat8 ? 'd' : 't';
        auto it = prepared_.find(key);
        if (it == prepared_.end()) {
            if (prepared_.size() >= kMaxPrepared)
                return PgResult(PQexecParams(conn_, sql.text.c_str(), count, types.data(), values.data(),
                                             nullptr, nullptr, 0));
            std::string name = "s" + std::to_string(++statements_);
            PgResult made(PQprepare(conn_, name.c_str(), sql.text.c_str(), count, types.data()));
            if (!inTransaction_ && PQstatus(conn_) != CONNECTION_OK && Reachable().ok()) {
                // Lost since its last use, outside a transaction: nothing was done on it yet.
                made.reset(PQprepare(conn_, name.c_str(), sql.text.c_str(), count, types.data()));
            }
            if (!made || PQresultStatus(made.get()) != PGRES_COMMAND_OK) return made;
            it = prepared_.emplace(std::move(key), std::move(name)).first;
        }
        return PgResult(PQexecPrepared(conn_, it->second.c_str(), count, values.data(), nullptr, nullptr, 0));
    }

    Status ExecScript(const char* sql) override {
        if (auto status = Reachable(); !status) return status;
        PgResult result(PQexec(conn_, sql));
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            Note(result.get());
            return Fail(ErrorOf(conn_, result.get()));
        }
        Counted(result.get());
        return {};
    }

    std::int64_t LastInsertId() override { return lastInsertId_; }
    int Changes() const override { return changes_; }

    Status Begin(TransactionKind kind) override {
        conflicted_ = false;
        const char* begin = kind == TransactionKind::Write
                                ? "BEGIN ISOLATION LEVEL READ COMMITTED"
                                : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
        auto status = ExecScript(begin);
        // A connection lost since its last use (the database restarted) shows only now; BEGIN
        // changed nothing yet, so it is sent once more on a new connection.
        if (!status && PQstatus(conn_) != CONNECTION_OK) status = ExecScript(begin);
        inTransaction_ = status.ok();
        return status;
    }

    Status Commit() override {
        inTransaction_ = false;
        PgResult result(PQexec(conn_, "COMMIT"));
        if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
            Note(result.get());
            const std::string error = ErrorOf(conn_, result.get());
            if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Rollback();
            return Fail(error);
        }
        // COMMIT of a transaction a failed statement has aborted answers ROLLBACK, not an error.
        if (std::string_view(PQcmdStatus(result.get())) != "COMMIT")
            return Fail("the transaction was rolled back: one of its statements failed");
        return {};
    }

    void Rollback() override {
        inTransaction_ = false;
        if (PQstatus(conn_) != CONNECTION_OK) return;
        PgResult result(PQexec(conn_, "ROLLBACK"));
    }

    bool Conflicted() const override { return conflicted_; }
    const char* RowLock() const override { return " FOR UPDATE"; }

    Result<int> StoredSchemaVersion() override {
        // In two steps: a query naming a missing table fails even where it would not read it.
        auto exists = Prepare("SELECT to_regclass('schema_version') IS NOT NULL");
        if (!exists) return Fail(exists.error());
        if (!exists->Step()) return Fail("cannot read the schema version: " + exists->Error());
        if (exists->Int(0) == 0) return 0;
        auto stmt = Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version");
        if (!stmt) return Fail(stmt.error());
        if (!stmt->Step()) return Fail("cannot read the schema version: " + stmt->Error());
        return static_cast<int>(stmt->Int(0));
    }

    Status StoreSchemaVersion(int version) override {
        identities_.clear();  // the migration may have added tables
        const std::string sql =
            "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL); "
            "DELETE FROM schema_version; INSERT INTO schema_version (version) VALUES (" +
            std::to_string(version) + ")";
        return ExecScript(sql.c_str());
    }

    std::string SchemaScript(std::string_view script) const override { return PostgresSchema(script); }

    // A session lock, taken before the migrations' transactions: a transaction's snapshot would
    // be older than a lock it waited for.
    Status LockSchema() override {
        return ExecScript((std::string("SELECT pg_advisory_lock(") + kSchemaLockKey + ")").c_str());
    }
    void UnlockSchema() override {
        (void)ExecScript((std::string("SELECT pg_advisory_unlock(") + kSchemaLockKey + ")").c_str());
    }

    // For the statements.
    PGconn* Connection() const { return conn_; }
    void Note(const PGresult* result) {
        if (IsConflict(result)) conflicted_ = true;
    }
    void Counted(const PGresult* result) {
        // As SQLite counts them: the rows of the last INSERT, UPDATE or DELETE, never of a SELECT.
        const std::string_view command = PQcmdStatus(const_cast<PGresult*>(result));
        if (!command.starts_with("INSERT") && !command.starts_with("UPDATE") &&
            !command.starts_with("DELETE"))
            return;
        const char* tuples = PQcmdTuples(const_cast<PGresult*>(result));
        changes_ = 0;
        if (tuples) std::from_chars(tuples, tuples + std::strlen(tuples), changes_);
    }
    void Inserted(std::int64_t id) { lastInsertId_ = id; }

private:
    // A connection the database dropped (a restart, a failover) is made again between
    // transactions, and its prepared statements with it; never inside a transaction, whose
    // writes went with the old connection and whose rest must not run without them.
    Status Reachable() {
        if (PQstatus(conn_) == CONNECTION_OK) return {};
        if (inTransaction_) return Fail("the connection to the database was lost");
        PQreset(conn_);
        prepared_.clear();
        statements_ = 0;
        identities_.clear();
        if (PQstatus(conn_) != CONNECTION_OK)
            return Fail("the database is unreachable: " + ErrorOf(conn_, nullptr));
        return Configure();
    }

    // The table an INSERT writes to, or "" for other statements.
    static std::string InsertTable(std::string_view sql) {
        std::size_t pos = AfterWords(sql, "INSERT INTO");
        if (pos == std::string_view::npos) return {};
        while (pos < sql.size() && std::isspace(static_cast<unsigned char>(sql[pos])) != 0) ++pos;
        const std::size_t start = pos;
        while (pos < sql.size() && IsWordChar(sql[pos])) ++pos;
        std::string table(sql.substr(start, pos - start));
        for (char& c : table) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return table;
    }

    // Whether `table` has an identity column `id`, whose new keys LastInsertId reports.
    Result<bool> HasIdentity(const std::string& table) {
        if (auto it = identities_.find(table); it != identities_.end()) return it->second;
        const char* values[] = {table.c_str()};
        PgResult result(
            PQexecParams(conn_,
                         "SELECT 1 FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                         "WHERE c.oid = to_regclass($1) AND a.attname = 'id' AND a.attidentity <> ''",
                         1, nullptr, values, nullptr, nullptr, 0));
        if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
            Note(result.get());
            return Fail(ErrorOf(conn_, result.get()));
        }
        const bool identity = PQntuples(result.get()) > 0;
        identities_[table] = identity;
        return identity;
    }

    PGconn* conn_;
    Durability durability_;
    std::map<std::string, std::shared_ptr<const Translation>, std::less<>>
        translations_;                             // by the server's SQL
    std::map<std::string, std::string> prepared_;  // statement name by PostgreSQL's SQL and parameter types
    int statements_ = 0;
    std::map<std::string, bool> identities_;  // table → has an identity id
    int changes_ = 0;
    std::int64_t lastInsertId_ = 0;
    bool conflicted_ = false;
    bool inTransaction_ = false;
};

bool PostgresStatement::Step(std::string& error) {
    if (!executed_) {
        executed_ = true;
        row_ = -1;
        if (nulBound_) {
            error = "a text value holds a NUL character";
            return false;
        }
        std::vector<const char*> values;
        values.reserve(values_.size());
        for (const auto& value : values_) values.push_back(value ? value->c_str() : nullptr);
        result_ = db_.Execute(*sql_, types_, values);
        const ExecStatusType status = result_ ? PQresultStatus(result_.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            db_.Note(result_.get());
            error = ErrorOf(db_.Connection(), result_.get());
            result_.reset();
            return false;
        }
        db_.Counted(result_.get());
        if (sql_->returnsId) {
            // An INSERT answers no rows, as on SQLite; its new key is the connection's.
            const int rows = PQntuples(result_.get());
            if (rows > 0) {
                std::int64_t id = 0;
                const char* text = PQgetvalue(result_.get(), rows - 1, 0);
                std::from_chars(text, text + std::strlen(text), id);
                db_.Inserted(id);
            }
            result_.reset();
            return false;
        }
    }
    if (!result_) return false;
    ++row_;
    return row_ < PQntuples(result_.get());
}

}  // namespace

std::string PostgresSql(std::string_view sql, int& parameters) {
    std::string out;
    out.reserve(sql.size() + 16);
    parameters = 0;
    const std::size_t ignoreAt = AfterWords(sql, "INSERT OR IGNORE INTO");
    std::size_t i = 0;
    if (ignoreAt != std::string_view::npos) {
        out += "INSERT INTO";
        i = ignoreAt;
    }
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A literal or a quoted name, with its doubled quotes.
            const std::size_t start = i++;
            while (i < sql.size()) {
                if (sql[i] == c) {
                    if (i + 1 < sql.size() && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.append(sql.substr(start, i - start));
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const std::size_t end = std::min(sql.find('\n', i), sql.size());
            out.append(sql.substr(i, end - i));
            i = end;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const std::size_t close = sql.find("*/", i + 2);
            const std::size_t end = close == std::string_view::npos ? sql.size() : close + 2;
            out.append(sql.substr(i, end - i));
            i = end;
        } else if (c == '?') {
            out += '$';
            out += std::to_string(++parameters);
            ++i;
        } else if ((c == 'I' || c == 'i') && (i == 0 || !IsWordChar(sql[i - 1])) &&
                   AfterWords(sql.substr(i), "IFNULL") != std::string_view::npos) {
            out += "COALESCE";  // the same for two arguments
            i += 6;
        } else {
            out += c;
            ++i;
        }
    }
    if (ignoreAt != std::string_view::npos) {
        while (!out.empty() &&
               (std::isspace(static_cast<unsigned char>(out.back())) != 0 || out.back() == ';'))
            out.pop_back();
        out += " ON CONFLICT DO NOTHING";
    }
    return out;
}

std::string PostgresSchema(std::string_view script) {
    static const std::regex identity(R"((^|[\s(,])id(\s+)INTEGER\s+PRIMARY\s+KEY\b)");
    std::string text = std::regex_replace(std::string(script), identity,
                                          "$1id$2BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    ReplaceWord(text, "INTEGER", "BIGINT");
    ReplaceWord(text, "DECIMAL", "NUMERIC");
    return text;
}

Result<std::unique_ptr<Database>> OpenPostgres(const std::string& uri, Durability durability) {
    // The URI's own settings win over these defaults (expand_dbname: later keywords override
    // earlier ones).
    const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"5", "tilestack-server", uri.c_str(), nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (!conn) return Fail("cannot connect to PostgreSQL: out of memory");
    auto db = std::make_unique<PostgresDatabase>(conn, durability);
    if (PQstatus(conn) != CONNECTION_OK)
        return Fail("cannot connect to PostgreSQL: " + ErrorOf(conn, nullptr));
    if (auto status = db->Configure(); !status)
        return Fail("cannot configure the PostgreSQL connection: " + status.error());
    return std::unique_ptr<Database>(std::move(db));
}

}  // namespace ts::server
