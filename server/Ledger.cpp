/*
 * Books changes of a player's diamonds and money, and reads the balances. A booking reads the
 * balance under the row lock, looks for an earlier row of the same movement, checks that the
 * result is not negative, then updates the balance and adds the ledger row. These steps rely on
 * the caller's write transaction: it holds the lock to the end and must be rolled back when a
 * booking fails, since the balance may already be updated by then.
 */
#include "server/Ledger.h"

#include <string>

namespace ts::server {
namespace {

Result<bool> AlreadyBooked(Database& db, std::int64_t userId, std::string_view reason,
                           std::string_view reference) {
    // The currency is not part of the test, so a movement that changes both diamonds and money
    // needs a different reason or reference for each.
    auto stmt = db.Prepare("SELECT 1 FROM ledger WHERE user_id = ? AND reason = ? AND reference = ?");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(userId, reason, reference);
    const bool found = stmt->Step();
    // Step is false both for no row and for a failure; only the error text tells them apart, and a
    // failure must not count as "not booked".
    if (!stmt->Error().empty()) return Fail(stmt->Error());
    return found;
}

// Amounts of both currencies arrive as text. The currency word matters to readers of the table:
// InviteRewards selects the rows marked 'money'.
Status WriteRow(Database& db, std::int64_t userId, const char* currency, const std::string& amount,
                const std::string& after, std::string_view reason, std::string_view reference,
                std::int64_t nowMs) {
    auto insert = db.Prepare(
        "INSERT INTO ledger (user_id, currency, amount, balance_after, reason, reference, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    if (!insert) return Fail(insert.error());
    return insert->BindAll(userId, currency, amount, after, reason, reference, nowMs).Run();
}

Result<Balances> SelectBalances(Database& db, std::int64_t userId, bool locked) {
    const std::string sql =
        std::string("SELECT diamonds, money FROM balances WHERE user_id = ?") + (locked ? db.RowLock() : "");
    auto stmt = db.Prepare(sql);
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(userId);
    // A user without a balances row is an error here, not a zero balance, so bookings do not
    // create accounts.
    if (!stmt->Step()) return Fail("no balance for user " + std::to_string(userId) + " " + stmt->Error());
    Balances balances;
    balances.diamonds = stmt->Int(0);
    auto money = Decimal::Parse(stmt->Text(1));
    if (!money) return Fail("stored money is not a decimal: " + money.error());
    balances.money = *money;
    return balances;
}

}  // namespace

Result<Balances> ReadBalances(Database& db, std::int64_t userId) {
    return SelectBalances(db, userId, false);
}

Status LockAccount(Database& db, std::int64_t userId) {
    // An empty lock clause means the store has no row locks, and no statement is needed.
    if (*db.RowLock() == '\0') return {};
    auto stmt = db.Prepare(std::string("SELECT user_id FROM balances WHERE user_id = ?") + db.RowLock());
    if (!stmt) return Fail(stmt.error());
    return stmt->BindAll(userId).Run();
}

Result<Booking> BookDiamonds(Database& db, std::int64_t userId, std::int64_t delta, std::string_view reason,
                             std::string_view reference, std::int64_t nowMs) {
    // The lock first: a concurrent booking of the same movement is then seen as booked.
    auto balances = SelectBalances(db, userId, true);
    if (!balances) return Fail(balances.error());
    // This comes before the balance check: a repeated debit whose first booking emptied the
    // account is reported as AlreadyBooked, not as Insufficient.
    auto booked = AlreadyBooked(db, userId, reason, reference);
    if (!booked) return Fail(booked.error());
    if (*booked) return Booking::AlreadyBooked;
    // With 50 diamonds a delta of -80 gives -30 and nothing is written; -50 gives 0 and is booked.
    const std::int64_t after = balances->diamonds + delta;
    if (after < 0) return Booking::Insufficient;
    auto update = db.Prepare("UPDATE balances SET diamonds = ? WHERE user_id = ?");
    if (!update) return Fail(update.error());
    if (auto status = update->BindAll(after, userId).Run(); !status) return Fail(status.error());
    if (auto status = WriteRow(db, userId, "diamond", std::to_string(delta), std::to_string(after), reason,
                               reference, nowMs);
        !status) {
        return Fail(status.error());
    }
    return Booking::Booked;
}

Result<Booking> BookMoney(Database& db, std::int64_t userId, const Decimal& delta, std::string_view reason,
                          std::string_view reference, std::int64_t nowMs) {
    // The lock first: a concurrent booking of the same movement is then seen as booked.
    auto balances = SelectBalances(db, userId, true);
    if (!balances) return Fail(balances.error());
    auto booked = AlreadyBooked(db, userId, reason, reference);
    if (!booked) return Fail(booked.error());
    if (*booked) return Booking::AlreadyBooked;
    // Unlike the diamonds' integer sum, a decimal addition can fail, and that ends the booking
    // before any write.
    auto after = balances->money + delta;
    if (!after) return Fail(after.error());
    // A zero that carries a minus sign is no overdraft, hence the second test.
    if (after->IsNegative() && !after->IsZero()) return Booking::Insufficient;
    auto update = db.Prepare("UPDATE balances SET money = ? WHERE user_id = ?");
    if (!update) return Fail(update.error());
    // One text serves both writes, so the stored balance and the row's balance_after are
    // identical.
    const std::string afterText = after->ToString();
    if (auto status = update->BindAll(afterText, userId).Run(); !status) return Fail(status.error());
    if (auto status = WriteRow(db, userId, "money", delta.ToString(), afterText, reason, reference, nowMs);
        !status) {
        return Fail(status.error());
    }
    return Booking::Booked;
}

}  // namespace ts::server
