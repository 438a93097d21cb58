// The store audit on a small fixture database: clean as the server writes it, and each kind of
// damage (a balance edited by hand, a booking lost, a movement booked twice, plays in impossible
// states) reported under its invariant. The command line's exit codes are checked on the real
// server binary.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "core/Decimal.h"
#include "server/Database.h"
#include "server/Ledger.h"
#include "server/Referrals.h"
#include "server/Schema.h"
#include "server/StoreAudit.h"

namespace ts::server {
namespace {

namespace fs = std::filesystem;

// Builds a small consistent store through the server's own booking functions, breaks it with SQL
// and compares the invariants the audit reports with the expected ones. The fixture class opens a
// numbered database file and fills it through WriteFixture; Broken condenses an audit report into
// invariant names. The damage test takes a new store per case, while the command line test runs
// the server binary on the file the fixture still holds open. Bookings share this one fixed time,
// so the fixture does not depend on the clock.
constexpr std::int64_t kNow = 1767225600000;

// The text must be a valid decimal, because the parse result is dereferenced without a check.
Decimal Money(const char* text) {
    return *Decimal::Parse(text);
}

// A failed ASSERT returns from this helper only: the test is marked failed, but the caller carries
// on with its next statement.
void Exec(Database& db, const char* sql) {
    auto status = db.ExecScript(sql);
    ASSERT_TRUE(status.ok()) << sql << ": " << status.error();
}

// Two accounts as the server leaves them: sign-up gifts, a passed play of level 2 (stake and
// reward), an open play with its stake, and a prop use each; the second was invited by a third,
// who earns a commission of that prop use.
void WriteFixture(Database& db) {
    ASSERT_TRUE(Migrate(db).ok());
    Exec(db,
         "INSERT INTO users (id, account, password_hash, nickname, invite_code, created_at) VALUES "
         "(1, 'a@example.org', 'x', 'a', 'TS1', 0), (2, 'b@example.org', 'x', 'b', 'TS2', 0);"
         "INSERT INTO balances (user_id, diamonds, money) VALUES (1, 0, '0'), (2, 0, '0');");
    // The bookings and inserts from here on are committed together by the Commit at the end.
    Transaction tx(db);
    for (std::int64_t user : {1, 2}) {
        // The balance rows start at zero and the gifts go through the ledger, so each balance can
        // equal the sum of its ledger rows.
        ASSERT_EQ(*BookDiamonds(db, user, 100, "gift", "signup:diamonds", kNow), Booking::Booked);
        ASSERT_EQ(*BookMoney(db, user, Money("1.00"), "gift", "signup:money", kNow), Booking::Booked);
    }
    // Play 3 has a stake of zero and gets no stake booking below, which the audit must accept as
    // clean.
    Exec(db,
         "INSERT INTO plays (id, user_id, level_num, day, stake, state, layout, created_at) VALUES "
         "(1, 1, 2, '2026-01-01', '0.50', 'passed', '', 0), (2, 1, 2, '2026-01-01', '0.50', 'open', '', 0),"
         "(3, 2, 1, '2026-01-01', '0', 'open', '', 0);"
         "INSERT INTO passes (play_id, user_id, level_num, day, reward, created_at) VALUES "
         "(1, 1, 2, '2026-01-01', '0.80', 0);"
         "INSERT INTO prop_uses (play_id, props_type, price, created_at) VALUES (2, 1, 5, 0);");
    // User 1's money runs 1.00, 0.50, 1.30, 0.80 through these three bookings. The damage cases
    // rely on that final 0.80 and on the 95 diamonds left after the prop.
    ASSERT_EQ(*BookMoney(db, 1, Money("-0.50"), "stake", "play:1", kNow), Booking::Booked);
    ASSERT_EQ(*BookMoney(db, 1, Money("0.80"), "reward", "play:1", kNow), Booking::Booked);
    ASSERT_EQ(*BookMoney(db, 1, Money("-0.50"), "stake", "play:2", kNow), Booking::Booked);
    ASSERT_EQ(*BookDiamonds(db, 1, -5, "prop", "play:2:1:1", kNow), Booking::Booked);
    // User 2, invited by user 3, uses a prop: user 3 earns its commission.
    Exec(db,
         "INSERT INTO users (id, account, password_hash, nickname, invite_code, created_at) VALUES "
         "(3, 'c@example.org', 'x', 'c', 'TS3', 0);"
         "INSERT INTO balances (user_id, diamonds, money) VALUES (3, 0, '0');"
         "UPDATE users SET inviter_id = 3 WHERE id = 2;"
         "INSERT INTO prop_uses (play_id, props_type, price, created_at) VALUES (3, 1, 50, 0);");
    // This leaves user 2 with 100 - 50 = 50 diamonds, the ledger sum that the command line test
    // looks for.
    ASSERT_EQ(*BookDiamonds(db, 2, -50, "prop", "play:3:1:1", kNow), Booking::Booked);
    TeamConfig team;
    team.rates[0] = Money("0.10");
    team.diamondValue = Money("0.01");
    // The spend of 0.50 is 50 diamonds at 0.01 each. One commission is expected, since user 2 has
    // an inviter and user 3 has none.
    ASSERT_EQ(*BookCommissions(db, team, {2, "prop", "play:3:1:1", Money("0.50")}, kNow), 1);
    ASSERT_TRUE(tx.Commit().ok());
}

class StoreAuditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A random folder name keeps runs at the same time out of each other's files.
        std::random_device random;
        dir = fs::temp_directory_path() / ("tilestack-audit-" + std::to_string(random()));
        fs::create_directories(dir);
        Fresh();
    }

    // A new fixture database in its own file.
    void Fresh() {
        // Closes the previous store before the next one opens. The counter goes up first, so the
        // files are store-1.db, store-2.db and so on, and no damage carries over.
        db.reset();
        path = (dir / ("store-" + std::to_string(++generation) + ".db")).string();
        auto opened = Database::Open(path);
        ASSERT_TRUE(opened.ok()) << opened.error();
        db = std::move(*opened);
        WriteFixture(*db);
    }
    void TearDown() override {
        // The database is closed before its folder is deleted.
        db.reset();
        fs::remove_all(dir);
    }

    // The invariants that broke, in report order, without repeats.
    std::vector<std::string> Broken() {
        auto report = AuditStore(*db);
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function with
        // a result; the check below returns the empty list instead.
        EXPECT_TRUE(report.ok()) << report.error();
        std::vector<std::string> names;
        if (!report) return names;
        // Only neighbouring repeats are dropped, so a name would show up twice if the report did
        // not keep an invariant's breaks together.
        for (const auto& found : report->breaks) {
            if (names.empty() || names.back() != found.invariant) names.push_back(found.invariant);
        }
        return names;
    }

    fs::path dir;
    int generation = 0;
    // The file that db has open, kept so that the command line test can pass it to the server.
    std::string path;
    std::unique_ptr<Database> db;
};

TEST_F(StoreAuditTest, TheServersOwnBookingsAreClean) {
    auto report = AuditStore(*db);
    ASSERT_TRUE(report.ok()) << report.error();
    // The message reads the first break only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(report->breaks.empty())
        << report->breaks.front().invariant << ": " << report->breaks.front().detail;
    // Guards against a report that is empty merely because hardly any checks ran.
    EXPECT_GE(report->checks, 10);
}

// One way to damage a fresh fixture: a label for the failure trace, the SQL script, and the
// invariants expected to break, in report order.
struct Damage {
    const char* what;
    const char* sql;
    std::vector<std::string> broken;
};

TEST_F(StoreAuditTest, EachDamageIsReportedUnderItsInvariant) {
    // The ledger without its uniqueness, as a store whose constraint was lost would be.
    const char* unconstrained =
        "CREATE TABLE ledger_copy AS SELECT * FROM ledger; DROP TABLE ledger;"
        "ALTER TABLE ledger_copy RENAME TO ledger;";
    // The copied table has no constraints, so a second reward for play 1 can be inserted. Its
    // balance_after and the balance both move from 0.80 to 1.60, leaving the repeated reference as
    // the only break. The string is a named variable because the case below keeps just its c_str()
    // pointer.
    const std::string twice =
        std::string(unconstrained) +
        "INSERT INTO ledger (id, user_id, currency, amount, balance_after, reason, reference,"
        " created_at) VALUES (100, 1, 'money', '0.80', '1.60', 'reward', 'play:1', 0);"
        "UPDATE balances SET money = '1.60' WHERE user_id = 1;";
    // Several scripts adjust related rows as well, so that only the intended invariant breaks. For
    // the lost stake, 1.00 - 0.50 + 0.80 gives the 1.30 written to the balance. A rewritten row
    // breaks two: 1.30 - 0.40 is 0.90, which matches neither its balance_after nor the balance of
    // 0.80.
    const Damage cases[] = {
        {"money edited by hand", "UPDATE balances SET money = '5.00' WHERE user_id = 2", {"money balance"}},
        {"exact, not floating: one cent off",
         "UPDATE balances SET money = '0.79' WHERE user_id = 1",
         {"money balance"}},
        {"diamonds edited by hand",
         "UPDATE balances SET diamonds = 96 WHERE user_id = 1",
         {"diamond balance"}},
        {"a ledger row rewritten",
         "UPDATE ledger SET amount = '-0.40' WHERE reference = 'play:2'",
         {"balance after", "money balance"}},
        {"a booking lost with its balance change",
         "DELETE FROM ledger WHERE reason = 'stake' AND reference = 'play:2';"
         "UPDATE ledger SET balance_after = '1.30' WHERE reason = 'reward';"
         "UPDATE balances SET money = '1.30' WHERE user_id = 1",
         {"stake not booked"}},
        {"a reward paid twice", twice.c_str(), {"reference paid twice"}},
        {"a reward without its pass",
         "DELETE FROM passes",
         {"reward without pass", "passed play without pass"}},
        {"a pass of a play still open",
         "UPDATE plays SET state = 'failed' WHERE id = 2;"
         "UPDATE plays SET state = 'open' WHERE id = 1",
         {"pass without passed play"}},
        {"two open plays", "UPDATE plays SET user_id = 1 WHERE id = 3", {"play open twice"}},
        {"money below zero",
         "UPDATE ledger SET amount = '-2.00', balance_after = '-2.00' WHERE user_id = 2 AND reason = 'gift' "
         "AND currency = 'money'; UPDATE balances SET money = '-2.00' WHERE user_id = 2",
         {"negative balance"}},
        {"a ledger row of an account without balance",
         "DELETE FROM balances WHERE user_id = 2",
         {"ledger without balance"}},
        {"a commission's booking lost",
         "DELETE FROM ledger WHERE reason = 'commission'",
         {"money balance", "commission not booked"}},
        {"a commission given to another account",
         "UPDATE commissions SET receiver_id = 2",
         {"commission not booked", "commission booking without commission", "commission outside the team"}},
        {"a commission of a spend never booked",
         "UPDATE commissions SET spend_reference = 'play:3:1:9'",
         {"commission without spend"}},
        {"a commission's amount changed", "UPDATE commissions SET units = 4", {"commission amount"}},
    };
    for (const auto& damage : cases) {
        SCOPED_TRACE(damage.what);
        Fresh();
        Exec(*db, damage.sql);
        // The whole list is compared, so an additional or reordered invariant fails the case too.
        EXPECT_EQ(Broken(), damage.broken);
    }
}

TEST_F(StoreAuditTest, CommandLineExitCodes) {
    const std::string server = std::string(TILESTACK_BUILD_DIR) + "/server/tilestack-server";
    const std::string out = (dir / "out.txt").string();
    // Returns the exit code, or -1 if the process did not exit normally. Each run overwrites the
    // output file, so it holds the latest run only.
    auto run = [&](const std::string& args) {
        const int status = std::system((server + " --audit " + args + " >'" + out + "' 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Exit code 0 means no breaks, 1 means breaks were found, and 2 means the audit could not be
    // carried out. The store is named once by --store with a sqlite: prefix and otherwise by --db.
    EXPECT_EQ(run("--store 'sqlite:" + path + "'"), 0);
    Exec(*db, "UPDATE balances SET diamonds = 7 WHERE user_id = 2");
    EXPECT_EQ(run("--db '" + path + "'"), 1);
    std::ifstream text(out);
    std::stringstream printed;
    printed << text.rdbuf();
    EXPECT_NE(printed.str().find("audit: diamond balance: user 2: balance 7, ledger sum 50"),
              std::string::npos)
        << printed.str();
    EXPECT_EQ(run("--db '" + (dir / "missing.db").string() + "'"), 2);
    // Auditing a missing file must not create an empty database in its place.
    EXPECT_FALSE(fs::exists(dir / "missing.db"));
    // The diamond break from above is still in the store, yet a missing table must give 2, not 1.
    Exec(*db, "DROP TABLE passes");
    EXPECT_EQ(run("--db '" + path + "'"), 2);
}

}  // namespace
}  // namespace ts::server
