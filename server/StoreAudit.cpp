/*
 * Checks a store's money records and turns every broken rule into a named break. A fold in code
 * merges the balances with the ledger and compares them exactly in Decimal, while two tables of
 * SQL checks return one row per break. AuditStore runs the fold, then both tables, inside one read
 * transaction, and all of them report through one Collector that caps the breaks of each name. A
 * database error or an unreadable number ends the audit with a failure instead of a break.
 * RunStoreAudit opens the store, prints the report and turns the outcome into an exit code.
 */
#include "server/StoreAudit.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>

#include "core/Decimal.h"

namespace ts::server {
namespace {

// An invariant checked by one query: every row it returns is a break, described by `describe`.
// The SQL is the common ground of SQLite and PostgreSQL: no dialect functions, only ||, CAST,
// COUNT and the usual joins.
struct QueryInvariant {
    // Also the key under which Collector counts and caps breaks, so two checks with one name would
    // share a cap.
    const char* name;
    // The column order is a contract with `describe`, which reads columns by position; change both
    // together.
    const char* sql;
    // Called while the statement stands on a row, once for each row returned.
    std::function<std::string(const Statement&)> describe;
};

// An entry added here is picked up by both AuditQueries and AuditStore, with no other change.
// Breaks are reported in the order of the entries.
const QueryInvariant kQueryInvariants[] = {
    {"reference paid twice",
     "SELECT user_id, reason, reference, COUNT(*) FROM ledger "
     "GROUP BY user_id, reason, reference HAVING COUNT(*) > 1 ORDER BY user_id, reason, reference",
     [](const Statement& row) {
         // Amount and currency are not part of the group, so a second booking with another amount
         // still counts. Three rows (7, reward, play:12) give one break: "user 7: reward 'play:12'
         // booked 3 times".
         return "user " + std::to_string(row.Int(0)) + ": " + row.Text(1) + " '" + row.Text(2) + "' booked " +
                std::to_string(row.Int(3)) + " times";
     }},
    {"reward without pass",
     "SELECT l.user_id, l.reference, l.amount FROM ledger l WHERE l.reason = 'reward' AND NOT EXISTS "
     "(SELECT 1 FROM passes p WHERE p.user_id = l.user_id AND 'play:' || p.play_id = l.reference) "
     "ORDER BY l.user_id, l.id",
     [](const Statement& row) {
         // A reward with reference play:12 needs a pass with play_id 12 of the same user. The text
         // shows the amount (column 2) before the reference (column 1).
         return "user " + std::to_string(row.Int(0)) + ": reward " + row.Text(2) + " for '" + row.Text(1) +
                "' has no pass";
     }},
    {"pass without passed play",
     "SELECT p.play_id, p.user_id, q.user_id, q.state FROM passes p LEFT JOIN plays q ON q.id = p.play_id "
     "WHERE q.id IS NULL OR q.state <> 'passed' OR q.user_id <> p.user_id ORDER BY p.play_id",
     [](const Statement& row) {
         // The LEFT JOIN keeps a pass whose play is missing, and the play's columns are then null.
         // This test must come before columns 2 and 3 are read.
         if (row.IsNull(2)) return "pass of play " + std::to_string(row.Int(0)) + ": no such play";
         return "pass of play " + std::to_string(row.Int(0)) + " (user " + std::to_string(row.Int(1)) +
                "): the play belongs to user " + std::to_string(row.Int(2)) + " and is " + row.Text(3);
     }},
    {"passed play without pass",
     "SELECT q.id, q.user_id FROM plays q WHERE q.state = 'passed' AND NOT EXISTS "
     "(SELECT 1 FROM passes p WHERE p.play_id = q.id) ORDER BY q.id",
     [](const Statement& row) {
         // The reverse of the check before it. It matches on the play's id alone, so a pass held
         // by another user is reported there and not a second time here.
         return "play " + std::to_string(row.Int(0)) + " (user " + std::to_string(row.Int(1)) +
                ") is passed but has no pass record";
     }},
    {"stake not booked",
     "SELECT q.id, q.user_id, q.stake FROM plays q WHERE CAST(q.stake AS REAL) <> 0 AND NOT EXISTS "
     "(SELECT 1 FROM ledger l WHERE l.user_id = q.user_id AND l.reason = 'stake' AND "
     "l.reference = 'play:' || q.id) ORDER BY q.id",
     [](const Statement& row) {
         // The cast compares by value, so a stake written 0 or 0.00 counts as none and needs no
         // ledger row.
         return "play " + std::to_string(row.Int(0)) + " (user " + std::to_string(row.Int(1)) + "): stake " +
                row.Text(2) + " has no ledger row";
     }},
    {"order credited twice",
     "SELECT o.id, o.user_id, COUNT(*) FROM orders o JOIN ledger l ON l.user_id = o.user_id AND "
     "l.reference = 'order:' || o.id AND l.reason IN ('order', 'order_bonus') "
     "GROUP BY o.id, o.user_id, o.mode, o.diamonds "
     "HAVING COUNT(*) > CASE WHEN o.mode = 1 AND o.diamonds > 0 THEN 2 ELSE 1 END ORDER BY o.id",
     [](const Statement& row) {
         // Two credits are allowed only for a mode 1 order with diamonds, which gets an 'order'
         // and an 'order_bonus' row; others may have one. With mode 1 and 50 diamonds, two rows
         // pass and three are a break; with mode 0, two are already a break.
         return "order " + std::to_string(row.Int(0)) + " (user " + std::to_string(row.Int(1)) + ") has " +
                std::to_string(row.Int(2)) + " credits";
     }},
    {"order credit without paid order",
     "SELECT l.user_id, l.reference, l.reason FROM ledger l WHERE l.reason IN ('order', 'order_bonus') AND "
     "NOT EXISTS (SELECT 1 FROM orders o WHERE o.user_id = l.user_id AND 'order:' || o.id = l.reference AND "
     "o.state = 'paid') ORDER BY l.user_id, l.id",
     [](const Statement& row) {
         // The user is part of the match, so a credit that names another user's paid order is a
         // break too.
         return "user " + std::to_string(row.Int(0)) + ": " + row.Text(2) + " '" + row.Text(1) +
                "' credits no paid order of theirs";
     }},
    {"paid order not credited",
     "SELECT o.id, o.user_id FROM orders o WHERE o.state = 'paid' AND (NOT EXISTS (SELECT 1 FROM ledger l "
     "WHERE l.user_id = o.user_id AND l.reason = 'order' AND l.reference = 'order:' || o.id AND "
     "((o.mode = 0 AND l.currency = 'diamond' AND CAST(l.amount AS REAL) = CAST(o.diamonds AS REAL)) OR "
     "(o.mode = 1 AND l.currency = 'money' AND CAST(l.amount AS REAL) = CAST(o.money AS REAL)))) OR "
     "(o.mode = 1 AND o.diamonds > 0 AND NOT EXISTS (SELECT 1 FROM ledger l WHERE l.user_id = o.user_id AND "
     "l.reason = 'order_bonus' AND l.reference = 'order:' || o.id AND "
     "CAST(l.amount AS REAL) = CAST(o.diamonds AS REAL)))) ORDER BY o.id",
     [](const Statement& row) {
         // Mode 0 needs an 'order' row of the diamonds, mode 1 an 'order' row of the money and, if
         // it has diamonds, an 'order_bonus' row of them. A mode 1 order of 4.99 with 50 diamonds
         // thus needs rows of 4.99 and 50. The casts make 5 and 5.00 equal.
         return "order " + std::to_string(row.Int(0)) + " (user " + std::to_string(row.Int(1)) +
                ") is paid but its credit is missing or differs";
     }},
    {"play open twice",
     "SELECT user_id, COUNT(*) FROM plays WHERE state = 'open' GROUP BY user_id HAVING COUNT(*) > 1 "
     "ORDER BY user_id",
     [](const Statement& row) {
         return "user " + std::to_string(row.Int(0)) + " has " + std::to_string(row.Int(1)) + " open plays";
     }},
};

// Withdrawals and deposits: each withdrawal is one debit of its amount ("withdraw"), and one
// credit back of the same amount ("withdraw_return") exactly when it was rejected or cancelled; a
// game record's reward has at most one withdrawal that is pending or paid; each deposit is one
// credit of its money ("deposit"); no such ledger row belongs to nothing.
const QueryInvariant kTransferInvariants[] = {
    {"withdrawal not reserved",
     "SELECT w.id, w.user_id, w.amount FROM withdrawals w WHERE NOT EXISTS (SELECT 1 FROM ledger l WHERE "
     "l.user_id = w.user_id AND l.reason = 'withdraw' AND l.reference = 'withdraw:' || w.id AND l.currency = "
     "'money' AND CAST(l.amount AS REAL) = -CAST(w.amount AS REAL)) ORDER BY w.id",
     [](const Statement& row) {
         // Debits are stored as negative amounts: a withdrawal of 25 needs a 'withdraw' row of -25
         // in money.
         return "withdrawal " + std::to_string(row.Int(0)) + " (user " + std::to_string(row.Int(1)) +
                ") of " + row.Text(2) + " has no debit of its amount";
     }},
    {"withdrawal not returned",
     "SELECT w.id, w.user_id, w.state FROM withdrawals w WHERE w.state IN ('rejected', 'cancelled') AND NOT "
     "EXISTS (SELECT 1 FROM ledger l WHERE l.user_id = w.user_id AND l.reason = 'withdraw_return' AND "
     "l.reference = 'withdraw:' || w.id AND l.currency = 'money' AND CAST(l.amount AS REAL) = CAST(w.amount "
     "AS "
     "REAL)) ORDER BY w.id",
     [](const Statement& row) {
         // The return is a positive row under the same reference as the debit, so the two differ
         // by reason and sign. A rejected withdrawal of 25 has rows of -25 and 25.
         return "withdrawal " + std::to_string(row.Int(0)) + " (user " + std::to_string(row.Int(1)) +
                ") is " + row.Text(2) + " but its money was not returned";
     }},
    {"withdrawal movement without withdrawal",
     "SELECT l.id, l.user_id, l.reason, l.reference FROM ledger l WHERE l.reason IN ('withdraw', "
     "'withdraw_return') AND NOT EXISTS (SELECT 1 FROM withdrawals w WHERE w.user_id = l.user_id AND "
     "'withdraw:' || w.id = l.reference AND (l.reason = 'withdraw' OR w.state IN ('rejected', 'cancelled'))) "
     "ORDER BY l.id",
     [](const Statement& row) {
         // A debit may belong to a withdrawal in any state, but a return needs one that was
         // rejected or cancelled. Money given back for a pending or paid withdrawal is therefore a
         // break.
         return "ledger row " + std::to_string(row.Int(0)) + " (user " + std::to_string(row.Int(1)) +
                "): " + row.Text(2) + " '" + row.Text(3) + "' belongs to no withdrawal that allows it";
     }},
    {"record withdrawn twice",
     "SELECT record_id, COUNT(*) FROM withdrawals WHERE record_id > 0 AND state IN ('pending', 'paid') "
     "GROUP BY record_id HAVING COUNT(*) > 1 ORDER BY record_id",
     [](const Statement& row) {
         // Withdrawals with a record_id of 0 or less are left out, or they would group together as
         // one record. Rejected and cancelled ones do not count, so a record may be withdrawn
         // again after them.
         return "game record " + std::to_string(row.Int(0)) + " has " + std::to_string(row.Int(1)) +
                " withdrawals pending or paid";
     }},
    {"deposit not credited",
     "SELECT d.id, d.user_id, d.money FROM coin_deposits d WHERE NOT EXISTS (SELECT 1 FROM ledger l WHERE "
     "l.user_id = d.user_id AND l.reason = 'deposit' AND l.reference = 'deposit:' || d.id AND l.currency = "
     "'money' AND CAST(l.amount AS REAL) = CAST(d.money AS REAL)) ORDER BY d.id",
     [](const Statement& row) {
         return "deposit " + std::to_string(row.Int(0)) + " (user " + std::to_string(row.Int(1)) + ") of " +
                row.Text(2) + " is not credited with its money";
     }},
    {"deposit credit without deposit",
     "SELECT l.id, l.user_id, l.reference FROM ledger l WHERE l.reason = 'deposit' AND NOT EXISTS (SELECT 1 "
     "FROM coin_deposits d WHERE d.user_id = l.user_id AND 'deposit:' || d.id = l.reference) ORDER BY l.id",
     [](const Statement& row) {
         return "ledger row " + std::to_string(row.Int(0)) + " (user " + std::to_string(row.Int(1)) + "): '" +
                row.Text(2) + "' credits no deposit of theirs";
     }},
};

// The balances in account order, and the ledger in account and booking order: the fold below
// walks both at once.
constexpr const char* kBalancesSql = "SELECT user_id, diamonds, money FROM balances ORDER BY user_id";
// Ordering by user_id keeps an account's rows together and lets the fold advance both tables in
// step. Ordering by id within the account gives the running sum that balance_after is compared
// with.
constexpr const char* kLedgerSql =
    "SELECT user_id, id, currency, amount, balance_after FROM ledger ORDER BY user_id, id";

// Gathers breaks into the report and caps them by name. The lines for what lies beyond the cap are
// written by the destructor, so the report is complete only once the Collector is gone.
class Collector {
public:
    explicit Collector(AuditReport& report) : report_(report) {}
    // With 130 breaks of one name the report gets 100 detail lines and, at its end, "and 30 more".
    ~Collector() {
        for (const auto& [name, count] : overflow_) {
            report_.breaks.push_back({name, "and " + std::to_string(count) + " more"});
        }
    }

    void Add(const std::string& invariant, std::string detail) {
        // The count goes up before the comparison, so the 100th break is kept and the 101st is the
        // first to go to overflow_.
        if (++counts_[invariant] > kAuditBreaksPerInvariant) {
            ++overflow_[invariant];
            return;
        }
        report_.breaks.push_back({invariant, std::move(detail)});
    }

private:
    // The report is not owned and must outlive the Collector, whose destructor still writes to it.
    AuditReport& report_;
    std::map<std::string, int> counts_;
    // Holds only names that went over the cap, so the others get no closing line.
    std::map<std::string, int> overflow_;
};

// One account's ledger sums, kept apart by currency. A fresh one stands for an account without
// ledger rows.
struct Running {
    Decimal diamonds;
    Decimal money;
};

// Text that does not parse is a failure and not a break, since no sum could be built past it.
Result<Decimal> ParseAmount(const std::string& text, std::int64_t rowId) {
    auto value = Decimal::Parse(text);
    if (!value) return Fail("ledger row " + std::to_string(rowId) + ": '" + text + "' is not a decimal");
    return value;
}

// Compares one account's sums with its balance row (or with none).
void CloseAccount(Collector& out, std::int64_t userId, const Running& sums, const Decimal* diamonds,
                  const Decimal* money) {
    const std::string who = "user " + std::to_string(userId);
    // Callers pass both pointers or neither, so a null `diamonds` also means a null `money`.
    // Returning here keeps both from being read.
    if (!diamonds) {
        out.Add("ledger without balance", who + " has ledger rows but no balance");
        return;
    }
    if (!(*diamonds == sums.diamonds)) {
        out.Add("diamond balance",
                who + ": balance " + diamonds->ToString() + ", ledger sum " + sums.diamonds.ToString());
    }
    if (!(*money == sums.money)) {
        out.Add("money balance",
                who + ": balance " + money->ToString() + ", ledger sum " + sums.money.ToString());
    }
    // Checked apart from the sums: a balance of -5 that agrees with its ledger is still a break.
    // The zero test lets a zero that carries a minus sign pass.
    if (diamonds->IsNegative() && !diamonds->IsZero())
        out.Add("negative balance", who + ": diamonds " + diamonds->ToString());
    if (money->IsNegative() && !money->IsZero())
        out.Add("negative balance", who + ": money " + money->ToString());
}

// Every balance against the sum of its ledger rows, and each row's balance_after against the
// running sum, exactly, in one pass over both tables.
Status FoldLedger(Database& db, Collector& out) {
    // A merge of two sorted lists. With balances of users 1, 2 and 5 and ledger rows of users 2
    // and 3, user 1 is checked against zero, user 2 against its sums, user 3 is reported as having
    // no balance, and user 5 is checked against zero at the end.
    auto balances = db.Prepare(kBalancesSql);
    if (!balances) return Fail(balances.error());
    auto ledger = db.Prepare(kLedgerSql);
    if (!ledger) return Fail(ledger.error());

    struct BalanceRow {
        std::int64_t userId;
        Decimal diamonds;
        Decimal money;
    };
    // The balance row not yet checked, or empty once the table is used up.
    std::optional<BalanceRow> balance;
    auto nextBalance = [&]() -> Status {
        balance.reset();
        // Step returns false at the end and on an error alike; only the error text tells them
        // apart.
        if (!balances->Step()) return balances->Error().empty() ? Status{} : Fail(balances->Error());
        auto money = Decimal::Parse(balances->Text(2));
        if (!money)
            return Fail("balance of user " + std::to_string(balances->Int(0)) + ": '" + balances->Text(2) +
                        "' is not a decimal");
        // Diamonds are read as an integer, money as text parsed to an exact decimal.
        balance = BalanceRow{balances->Int(0), Decimal(balances->Int(1)), *money};
        return {};
    };
    // Accounts without ledger rows must stand at zero.
    auto skipBefore = [&](std::optional<std::int64_t> userId) -> Status {
        // Without a user id this drains all remaining balances. The comparison is strict, so the
        // balance of `userId` itself is left for the caller.
        while (balance && (!userId || balance->userId < *userId)) {
            CloseAccount(out, balance->userId, Running{}, &balance->diamonds, &balance->money);
            if (auto status = nextBalance(); !status) return status;
        }
        return {};
    };
    if (auto status = nextBalance(); !status) return status;

    std::optional<std::int64_t> current;
    Running sums;
    auto close = [&]() -> Status {
        // There is nothing to close before the first ledger row, nor at the end when the ledger is
        // empty; then every balance is checked against zero.
        if (!current) return {};
        if (auto status = skipBefore(*current); !status) return status;
        // After skipBefore the balance at hand belongs to this user, to a later one, or is none.
        // In the last two cases this user has no balance row, and a later user's row stays for its
        // own turn.
        if (balance && balance->userId == *current) {
            CloseAccount(out, *current, sums, &balance->diamonds, &balance->money);
            if (auto status = nextBalance(); !status) return status;
        } else {
            CloseAccount(out, *current, sums, nullptr, nullptr);
        }
        return {};
    };

    while (ledger->Step()) {
        const std::int64_t userId = ledger->Int(0);
        const std::int64_t rowId = ledger->Int(1);
        if (!current || *current != userId) {
            // Must run before `current` and `sums` are replaced, since it reads both to settle the
            // account just finished.
            if (auto status = close(); !status) return status;
            current = userId;
            sums = Running{};
        }
        const std::string currency = ledger->Text(2);
        auto amount = ParseAmount(ledger->Text(3), rowId);
        if (!amount) return Fail(amount.error());
        auto after = ParseAmount(ledger->Text(4), rowId);
        if (!after) return Fail(after.error());
        // Another currency has no sum to go to: the row is reported and skipped, and the account's
        // sums stay as they were.
        Decimal* sum = currency == "diamond" ? &sums.diamonds : currency == "money" ? &sums.money : nullptr;
        if (!sum) {
            out.Add("unknown currency", "ledger row " + std::to_string(rowId) + ": '" + currency + "'");
            continue;
        }
        auto next = *sum + *amount;
        if (!next) return Fail("ledger row " + std::to_string(rowId) + ": " + next.error());
        *sum = *next;
        // The sum is built from the amounts alone. Amounts 10 and -4 must show 10 and 6; if the
        // second row shows 7, only that row is a break, and the wrong value is not carried on to
        // later rows.
        if (!(*after == *sum)) {
            out.Add("balance after", "ledger row " + std::to_string(rowId) + " (user " +
                                         std::to_string(userId) + ", " + currency + "): balance_after " +
                                         after->ToString() + ", running sum " + sum->ToString());
        }
    }
    // The loop also ends on a read error. Without this test a half-read ledger would pass for a
    // whole one and give false balance breaks.
    if (!ledger->Error().empty()) return Fail(ledger->Error());
    // The last account has no following row to close it. The balances of users after it are then
    // drained below.
    if (auto status = close(); !status) return status;
    return skipBefore(std::nullopt);
}

}  // namespace

// Built from the same tables and constants that AuditStore uses, so the list follows the audit
// when a check is added.
std::vector<std::string> AuditQueries() {
    std::vector<std::string> queries;
    for (const auto& invariant : kQueryInvariants) queries.emplace_back(invariant.sql);
    for (const auto& invariant : kTransferInvariants) queries.emplace_back(invariant.sql);
    queries.emplace_back(kBalancesSql);
    queries.emplace_back(kLedgerSql);
    return queries;
}

Result<AuditReport> AuditStore(Database& db) {
    AuditReport report;
    {
        // Held around all queries: a booking committed between two of them could otherwise look
        // like a break.
        Transaction snapshot(db, TransactionKind::Read);
        if (!snapshot.Began()) return Fail("cannot begin a read transaction");
        // Lives only to the end of this block, so its closing lines are in the report before it is
        // returned.
        Collector out(report);
        if (auto status = FoldLedger(db, out); !status) return Fail("ledger: " + status.error());
        report.checks = 6;  // the fold: diamond and money balance, balance after, negative, orphan, currency
        // Pointers into the two constant tables, so that one loop serves both without copying the
        // entries.
        std::vector<const QueryInvariant*> invariants;
        for (const auto& invariant : kQueryInvariants) invariants.push_back(&invariant);
        for (const auto& invariant : kTransferInvariants) invariants.push_back(&invariant);
        for (const QueryInvariant* each : invariants) {
            const QueryInvariant& invariant = *each;
            auto stmt = db.Prepare(invariant.sql);
            if (!stmt) return Fail(std::string(invariant.name) + ": " + stmt.error());
            while (stmt->Step()) out.Add(invariant.name, invariant.describe(*stmt));
            if (!stmt->Error().empty()) return Fail(std::string(invariant.name) + ": " + stmt->Error());
            // Counted once the query has been read to its end. A full run gives 6 from the fold, 9
            // and 6 from the tables, 21 in all.
            ++report.checks;
        }
    }
    return report;
}

int RunStoreAudit(const StoreLocation& store, std::ostream& out, std::ostream& err) {
    // Opening would create a missing file; an audit of nothing is an error, not a clean store.
    std::error_code ec;
    // Only a SQLite target is a file path. The error_code form does not throw, and a path that
    // cannot be examined gives false and is treated as missing.
    if (store.kind == StoreKind::Sqlite && !std::filesystem::is_regular_file(store.target, ec)) {
        err << "tilestack-server: --audit: no database file " << store.target << "\n";
        return 2;
    }
    auto db = Database::Open(store);
    if (!db) {
        err << "tilestack-server: --audit: " << db.error() << "\n";
        return 2;
    }
    auto report = AuditStore(**db);
    if (!report) {
        err << "tilestack-server: --audit: " << report.error() << "\n";
        return 2;
    }
    // Breaks and the summary go to `out` and failures to `err`, so the two can be redirected
    // apart.
    for (const auto& found : report->breaks)
        out << "audit: " << found.invariant << ": " << found.detail << "\n";
    if (report->breaks.empty()) {
        out << "audit: clean (" << report->checks << " invariants checked)\n";
        return 0;
    }
    out << "audit: " << report->breaks.size() << " break" << (report->breaks.size() == 1 ? "" : "s") << " in "
        << report->checks << " invariants\n";
    return 1;
}

}  // namespace ts::server
