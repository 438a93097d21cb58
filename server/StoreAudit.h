#pragma once
// StoreAudit: checks the invariants that keep money exact across crashes, races and instances,
// and reports every break it finds. Nothing is changed; all checks read one snapshot.
//
//  - every balance equals the sum of its ledger rows (an account opens at zero and its gifts are
//    ledger rows), and each row's balance_after is the running sum up to that row;
//  - no balance is below zero, no ledger row lacks its account's balance;
//  - no movement (account, reason, reference) is booked twice;
//  - every reward belongs to a recorded pass of the same account, every pass to a passed play of
//    the same account, every staked play has its stake booked;
//  - no account has more than one open play;
//  - every paid order is credited once with its amounts, and nothing but a paid order is
//    credited as one (a cancelled or expired order never);
//  - every withdrawal took its amount once, and gave it back once exactly when it was rejected or
//    cancelled; a game record's reward is out at most once; every coin deposit is credited once
//    with its money; no withdrawal or deposit movement belongs to nothing.
//
// The queries are kept in StoreAudit.cpp in the SQL that SQLite and PostgreSQL both accept, so
// any store can run them. Sums of money are added in code with Decimal, since SQLite has no
// exact decimal type.

#include <string>
#include <vector>

#include "engine/Result.h"
#include "server/Database.h"

namespace ts::server {

struct AuditBreak {
    std::string invariant;  // the check's name, e.g. "money balance"
    std::string detail;     // which rows, and what was found
};

struct AuditReport {
    int checks = 0;  // invariants checked
    std::vector<AuditBreak> breaks;
};

// Cap on the breaks reported per invariant; the count beyond it is still reported.
inline constexpr int kAuditBreaksPerInvariant = 100;

// Every query the audit runs (the checks, then the balances and the ledger it folds), so another
// store can be shown to accept them.
std::vector<std::string> AuditQueries();

// Runs every check on `db` inside one read transaction. Fails when the store cannot be read (no
// such table, a value that is not a number).
Result<AuditReport> AuditStore(Database& db);

// The command line's audit of a store: prints each break and a summary to `out`, errors to
// `err`. Returns the exit code: 0 clean, 1 with breaks, 2 when the audit could not run.
int RunStoreAudit(const StoreLocation& store, std::ostream& out, std::ostream& err);

}  // namespace ts::server
