// The store behind the server, on whichever store the run selects (tests/server/TestServer.h):
// exact money, new keys, bookings racing on one account, migrations racing each other, and on
// PostgreSQL a failed statement failing the commit and a dropped connection made again. The
// translation of the server's SQL to PostgreSQL's and the store setting need no database.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/Decimal.h"
#include "server/Database.h"
#include "server/Ledger.h"
#include "server/PostgresStore.h"
#include "server/Schema.h"
#include "server/StoreAudit.h"
#include "tests/server/TestServer.h"

namespace ts::server {
namespace {

using testing::ScratchStore;

// A migrated store with one account (id 1) holding nothing.
std::unique_ptr<Database> WithAccount(const ScratchStore& store) {
    auto db = store.Open();
    EXPECT_TRUE(Migrate(*db).ok());
    EXPECT_TRUE(
        db->ExecScript("INSERT INTO users (id, account, password_hash, nickname, invite_code, created_at) "
                       "VALUES (1, 'a@example.org', '!', 'a', '1', 0);"
                       "INSERT INTO balances (user_id) VALUES (1)")
            .ok());
    return db;
}

TEST(Store, MoneyStaysExactAndNewKeysAndChangesAreReported) {
    ScratchStore store;
    auto db = WithAccount(store);
    const Decimal tenth = *Decimal::Parse("0.10");
    for (int i = 0; i < 10; ++i) {
        Transaction tx(*db);
        ASSERT_TRUE(tx.Began());
        auto booked = BookMoney(*db, 1, tenth, "gift", "g" + std::to_string(i), 0);
        ASSERT_TRUE(booked.ok()) << booked.error();
        ASSERT_TRUE(tx.Commit().ok());
    }
    auto balances = ReadBalances(*db, 1);
    ASSERT_TRUE(balances.ok()) << balances.error();
    EXPECT_EQ(balances->money.ToString(), "1.00");  // ten floats of 0.1 would not make 1.00

    // A key the store made, as the endpoints read it after their INSERT; and the rows changed.
    auto play = db->Prepare(
        "INSERT INTO plays (user_id, level_num, day, stake, state, layout, created_at) "
        "VALUES (?, 1, '2026-01-01', '0.50', 'open', '', ?)");
    ASSERT_TRUE(play.ok()) << play.error();
    ASSERT_TRUE(play->BindAll(1, std::int64_t{1'800'000'000'000}).Run().ok());
    const std::int64_t first = db->LastInsertId();
    play->Reset();
    ASSERT_TRUE(play->BindAll(1, std::int64_t{1'800'000'000'001}).Run().ok());
    EXPECT_GT(first, 0);
    EXPECT_EQ(db->LastInsertId(), first + 1);
    auto close = db->Prepare("UPDATE plays SET state = 'failed' WHERE user_id = ? AND state = 'open'");
    ASSERT_TRUE(close->BindAll(1).Run().ok());
    EXPECT_EQ(db->Changes(), 2);
    auto stake = db->Prepare("SELECT stake, created_at FROM plays WHERE id = ?");
    ASSERT_TRUE(stake->BindAll(first).Step());
    EXPECT_EQ(stake->Text(0), "0.50");
    EXPECT_EQ(stake->Int(1), 1'800'000'000'000);  // beyond 32 bits

    // Quotes and question marks in a bound value are data, never SQL or placeholders.
    auto odd = db->Prepare("UPDATE users SET nickname = ? WHERE id = ?");
    ASSERT_TRUE(odd->BindAll("it's ? 'x'", 1).Run().ok());
    auto name = db->Prepare("SELECT nickname FROM users WHERE id = 1 AND '?' = '?'");
    ASSERT_TRUE(name->Step()) << name->Error();
    EXPECT_EQ(name->Text(0), "it's ? 'x'");
}

// Writers on connections of their own book on one account at once: none is lost, a movement they
// all try books once, and the audit finds the ledger and the balance in step.
TEST(Store, BookingsRacingOnOneAccountAreNeverLostAndPayOnce) {
    ScratchStore store;
    auto setup = WithAccount(store);
    constexpr int kWriters = 4;
    constexpr int kEach = 15;
    std::atomic<int> failures{0};
    std::atomic<int> sharedBooked{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            auto db = store.Open();
            for (int i = 0; i <= kEach; ++i) {
                // The last round: every writer books the same movement.
                const std::string reference =
                    i == kEach ? "shared" : std::to_string(w) + ":" + std::to_string(i);
                Booking booking = Booking::Insufficient;
                const Status done = WithWriteTransaction(*db, [&] {
                    if (!LockAccount(*db, 1)) return false;
                    auto booked = BookDiamonds(*db, 1, 1, "gift", reference, 0);
                    if (!booked) return false;
                    booking = *booked;
                    return true;
                });
                if (!done || booking == Booking::Insufficient) ++failures;
                if (i == kEach && booking == Booking::Booked) ++sharedBooked;
            }
        });
    }
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(sharedBooked.load(), 1);
    auto balances = ReadBalances(*setup, 1);
    ASSERT_TRUE(balances.ok());
    EXPECT_EQ(balances->diamonds, kWriters * kEach + 1);
    auto report = AuditStore(*setup);
    ASSERT_TRUE(report.ok()) << report.error();
    EXPECT_TRUE(report->breaks.empty())
        << report->breaks.front().invariant << ": " << report->breaks.front().detail;
}

TEST(Store, ConnectionsMigratingAtOnceRunEachStepOnce) {
    ScratchStore store;
    std::vector<Result<int>> results(3, Result<int>(0));
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&] {
            auto db = store.Open();
            result = Migrate(*db);
        });
    }
    for (auto& thread : threads) thread.join();
    int fromEmpty = 0;
    for (const auto& result : results) {
        ASSERT_TRUE(result.ok()) << result.error();
        if (*result == 0) ++fromEmpty;
    }
    EXPECT_GE(fromEmpty, 1);
    auto db = store.Open();
    auto version = db->StoredSchemaVersion();
    ASSERT_TRUE(version.ok());
    EXPECT_EQ(*version, SchemaVersion());
}

TEST(Store, OnPostgresAFailedStatementFailsTheCommitAndALostConnectionIsMadeAgain) {
    if (!ScratchStore::OnPostgres())
        GTEST_SKIP() << "PostgreSQL only: SQLite keeps a transaction after a failed statement";
    ScratchStore store;
    auto db = WithAccount(store);
    {
        Transaction tx(*db);
        ASSERT_TRUE(db->ExecScript("UPDATE balances SET diamonds = 5 WHERE user_id = 1").ok());
        auto twice = db->Prepare("INSERT INTO balances (user_id) VALUES (?)");
        ASSERT_TRUE(twice.ok());
        EXPECT_FALSE(twice->BindAll(1).Run().ok());  // the key is taken
        EXPECT_FALSE(tx.Commit().ok());              // not reported as saved
    }
    EXPECT_EQ(ReadBalances(*db, 1)->diamonds, 0);

    // The text a NUL would cut is refused, not shortened.
    auto nul = db->Prepare("UPDATE users SET nickname = ? WHERE id = 1");
    EXPECT_FALSE(nul->BindAll(std::string_view("a\0b", 3)).Run().ok());

    // The server ends the connection in the middle of a transaction: the rest of it fails instead
    // of running on a new connection without it, and the next transaction gets a new connection.
    {
        Transaction tx(*db);
        auto pid = db->Prepare("SELECT pg_backend_pid()");
        ASSERT_TRUE(pid->Step());
        ASSERT_TRUE(db->ExecScript("UPDATE balances SET diamonds = 7 WHERE user_id = 1").ok());
        auto admin = store.OpenAdmin();
        auto kill = admin->Prepare("SELECT pg_terminate_backend(CAST(? AS INTEGER))");
        ASSERT_TRUE(kill->BindAll(pid->Int(0)).Step());
        EXPECT_FALSE(db->ExecScript("UPDATE balances SET diamonds = 8 WHERE user_id = 1").ok());
        EXPECT_FALSE(tx.Commit().ok());
    }
    {
        Transaction tx(*db);
        ASSERT_TRUE(tx.Began());
        EXPECT_EQ(ReadBalances(*db, 1)->diamonds, 0);
    }
}

TEST(PostgresSql, PlaceholdersAndDialectBecomePostgres) {
    struct Case {
        const char* sql;
        const char* postgres;
        int parameters;
    };
    const Case cases[] = {
        {"SELECT a FROM t WHERE b = ? AND c = ?", "SELECT a FROM t WHERE b = $1 AND c = $2", 2},
        {"SELECT '?', \"odd?name\", 'it''s ?' FROM t WHERE x = ?",
         "SELECT '?', \"odd?name\", 'it''s ?' FROM t WHERE x = $1", 1},
        {"SELECT 1 -- why?\nFROM t /* and ? here */ WHERE y = ?",
         "SELECT 1 -- why?\nFROM t /* and ? here */ WHERE y = $1", 1},
        {"  insert or ignore into daily_gifts (a, b) VALUES (?, ?);",
         "INSERT INTO daily_gifts (a, b) VALUES ($1, $2) ON CONFLICT DO NOTHING", 2},
        {"SELECT IFNULL(a, ?), ifnull(b,0), notifnull(c) FROM t",
         "SELECT COALESCE(a, $1), COALESCE(b,0), notifnull(c) FROM t", 1},
        {"INSERT INTO t (a) VALUES (?) ON CONFLICT (a) DO UPDATE SET a = excluded.a",
         "INSERT INTO t (a) VALUES ($1) ON CONFLICT (a) DO UPDATE SET a = excluded.a", 1},
    };
    for (const auto& c : cases) {
        int parameters = -1;
        EXPECT_EQ(PostgresSql(c.sql, parameters), c.postgres);
        EXPECT_EQ(parameters, c.parameters) << c.sql;
    }
}

TEST(PostgresSql, MigrationTypesBecomePostgres) {
    const std::string schema = PostgresSchema(
        "CREATE TABLE plays (\n  id             INTEGER PRIMARY KEY,\n  stake DECIMAL NOT NULL,\n"
        "  created_at INTEGER NOT NULL\n);\n"
        "CREATE TABLE passes (play_id INTEGER PRIMARY KEY REFERENCES plays(id), points INTEGERS);");
    EXPECT_EQ(schema,
              "CREATE TABLE plays (\n  id             BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,\n"
              "  stake NUMERIC NOT NULL,\n  created_at BIGINT NOT NULL\n);\n"
              "CREATE TABLE passes (play_id BIGINT PRIMARY KEY REFERENCES plays(id), points INTEGERS);");
}

TEST(StoreLocation, NamesEitherStoreAndHidesPasswords) {
    struct Case {
        const char* text;
        StoreKind kind;
        const char* target;
        const char* shown;
    };
    const Case cases[] = {
        {"data/server.db", StoreKind::Sqlite, "data/server.db", "data/server.db"},
        {"sqlite:/var/lib/x.db", StoreKind::Sqlite, "/var/lib/x.db", "/var/lib/x.db"},
        {"postgresql://game:s3cret@db.internal:5432/tilestack", StoreKind::Postgres,
         "postgresql://game:s3cret@db.internal:5432/tilestack",
         "postgresql://game@db.internal:5432/tilestack"},
        {"postgres:///tilestack?host=/run/pg&password=s3cret&user=game", StoreKind::Postgres,
         "postgres:///tilestack?host=/run/pg&password=s3cret&user=game",
         "postgres:///tilestack?host=/run/pg&password=***&user=game"},
    };
    for (const auto& c : cases) {
        auto store = StoreLocation::Parse(c.text);
        ASSERT_TRUE(store.ok()) << c.text;
        EXPECT_EQ(store->kind, c.kind) << c.text;
        EXPECT_EQ(store->target, c.target);
        EXPECT_EQ(store->Describe(), c.shown);
    }
    EXPECT_FALSE(StoreLocation::Parse("sqlite:").ok());
    EXPECT_FALSE(StoreLocation::Parse("postgresql:tilestack").ok());
}

}  // namespace
}  // namespace ts::server
