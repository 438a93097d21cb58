// The audit's queries on PostgreSQL: each runs through psql on a small fixture in PostgreSQL's
// own column types and finds the breaks it plants. Runs when $TILESTACK_PG_URI names a database
// (scripts/local-postgres.sh run sets it; CTest's scale.audit_postgres does so), else skips.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "server/StoreAudit.h"

namespace ts::server {
namespace {

namespace fs = std::filesystem;

// One break of each kind the checks below count: a reward of a play never passed (play 9), a
// staked play without its stake (play 2), a second open play of user 1 (play 3), a paid order
// without its credit (order 1), a cancelled order credited (order 2) and an order credited twice
// (order 3); a withdrawal never reserved (1), a cancelled one not returned (2), a return of a
// paid one (3), a record with two live withdrawals (record 7), a deposit not credited (1) and a
// deposit credit without its deposit (5).
constexpr const char* kFixture = R"sql(
DROP SCHEMA IF EXISTS audit_fixture CASCADE;
CREATE SCHEMA audit_fixture;
SET search_path TO audit_fixture;
CREATE TABLE users (id BIGINT PRIMARY KEY, account TEXT NOT NULL UNIQUE);
CREATE TABLE balances (user_id BIGINT PRIMARY KEY, diamonds BIGINT NOT NULL, money NUMERIC NOT NULL);
CREATE TABLE ledger (id BIGINT PRIMARY KEY, user_id BIGINT NOT NULL, currency TEXT NOT NULL,
  amount NUMERIC NOT NULL, balance_after NUMERIC NOT NULL, reason TEXT NOT NULL,
  reference TEXT NOT NULL DEFAULT '', created_at BIGINT NOT NULL);
CREATE TABLE plays (id BIGINT PRIMARY KEY, user_id BIGINT NOT NULL, level_num INTEGER NOT NULL,
  day TEXT NOT NULL, stake NUMERIC NOT NULL, state TEXT NOT NULL, created_at BIGINT NOT NULL);
CREATE TABLE passes (play_id BIGINT PRIMARY KEY, user_id BIGINT NOT NULL, level_num INTEGER NOT NULL,
  day TEXT NOT NULL, reward NUMERIC NOT NULL, created_at BIGINT NOT NULL);
CREATE TABLE orders (id BIGINT PRIMARY KEY, user_id BIGINT NOT NULL, mode BIGINT NOT NULL,
  diamonds BIGINT NOT NULL, money NUMERIC NOT NULL, state TEXT NOT NULL);
INSERT INTO users VALUES (1, 'a'), (2, 'b');
INSERT INTO orders VALUES (1, 1, 0, 100, 0, 'paid'), (2, 1, 0, 50, 0, 'cancelled'), (3, 2, 0, 10, 0, 'paid');
INSERT INTO balances VALUES (1, 100, 2.10), (2, 100, 1.00);
INSERT INTO plays VALUES (1, 1, 2, 'd', 0.50, 'passed', 0), (2, 1, 2, 'd', 0.50, 'open', 0),
  (3, 1, 1, 'd', 0, 'open', 0);
INSERT INTO passes VALUES (1, 1, 2, 'd', 0.80, 0);
INSERT INTO ledger VALUES (1, 1, 'money', 1.00, 1.00, 'gift', 'signup:money', 0),
  (2, 1, 'money', -0.50, 0.50, 'stake', 'play:1', 0), (3, 1, 'money', 0.80, 1.30, 'reward', 'play:1', 0),
  (4, 1, 'money', 0.80, 2.10, 'reward', 'play:9', 0), (5, 1, 'diamond', 50, 150, 'order', 'order:2', 0),
  (6, 2, 'diamond', 10, 110, 'order', 'order:3', 0), (7, 2, 'diamond', 10, 120, 'order_bonus', 'order:3', 0);
CREATE TABLE withdrawals (id BIGINT PRIMARY KEY, user_id BIGINT NOT NULL, amount NUMERIC NOT NULL,
  state TEXT NOT NULL, record_id BIGINT NOT NULL);
CREATE TABLE coin_deposits (id BIGINT PRIMARY KEY, user_id BIGINT NOT NULL, money NUMERIC NOT NULL);
INSERT INTO withdrawals VALUES (1, 1, 5.00, 'pending', 0), (2, 2, 3.00, 'cancelled', 7), (3, 2, 1.00, 'paid', 7),
  (4, 2, 1.00, 'pending', 7);
INSERT INTO coin_deposits VALUES (1, 1, 2.00);
INSERT INTO ledger VALUES (8, 2, 'money', -3.00, -2.00, 'withdraw', 'withdraw:2', 0),
  (9, 2, 'money', -1.00, -3.00, 'withdraw', 'withdraw:3', 0), (10, 2, 'money', -1.00, -4.00, 'withdraw', 'withdraw:4', 0),
  (11, 2, 'money', 1.00, -3.00, 'withdraw_return', 'withdraw:3', 0), (12, 2, 'money', 4.00, 1.00, 'deposit', 'deposit:5', 0);
)sql";

// Rows psql printed for `sql` (unaligned, tuples only), or -1 when it failed.
int Rows(const fs::path& dir, const std::string& sql) {
    const fs::path file = dir / "query.sql";
    std::ofstream(file) << "SET client_min_messages TO warning;\nSET search_path TO audit_fixture;\n"
                        << sql << ";\n";
    const std::string command = "psql -X -q -At -v ON_ERROR_STOP=1 -f '" + file.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    int rows = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) ++rows;
    const int status = ::pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? rows : -1;
}

TEST(AuditQueriesPostgres, EveryQueryRunsAndFindsItsBreaks) {
    if (!std::getenv("TILESTACK_PG_URI")) GTEST_SKIP() << "no PostgreSQL database ($TILESTACK_PG_URI)";
    std::random_device random;
    const fs::path dir = fs::temp_directory_path() / ("tilestack-audit-pg-" + std::to_string(random()));
    fs::create_directories(dir);
    ASSERT_EQ(Rows(dir, kFixture), 0);

    const std::vector<std::string> queries = AuditQueries();
    // In the order of AuditQueries(): the checks, then the balances and the ledger.
    const std::vector<int> expected = {0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 12};
    ASSERT_EQ(queries.size(), expected.size());
    for (std::size_t i = 0; i < queries.size(); ++i) {
        EXPECT_EQ(Rows(dir, queries[i]), expected[i]) << queries[i];
    }
    Rows(dir, "DROP SCHEMA audit_fixture CASCADE");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ts::server
