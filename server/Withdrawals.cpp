/*
 * Keeps the database side of withdrawals and coin deposits, moving account money only through
 * BookMoney. A withdrawal leaves the 'pending' state once, through CloseWithdrawal, which
 * SettleDueWithdrawals also calls for rows that have waited long enough. PendingWithdrawals only
 * reads the same rows and turns them into display-ready items. CreditDeposit goes the other way:
 * it finds the owner of an address, records the transfer and books its value. Both money paths
 * take the account lock before they check whether the work was already done, so that order must
 * stay.
 */
#include "server/Withdrawals.h"

#include "server/Ledger.h"

namespace ts::server {

// The returned text is written to the state column by CloseWithdrawal, so changing a word here
// changes stored data, and none may equal 'pending'. The views point at string literals and stay
// valid for the whole run.
std::string_view WithdrawalEndName(WithdrawalEnd end) {
    switch (end) {
        case WithdrawalEnd::Paid:
            return "paid";
        case WithdrawalEnd::Rejected:
            return "rejected";
        case WithdrawalEnd::Cancelled:
            return "cancelled";
    }
    return "";
}

// An ownerId above 0 limits the call to that user's withdrawals; 0 or less skips the check, as
// SettleDueWithdrawals does. Unknown and AlreadyClosed are ordinary results, while Fail is kept
// for database, parsing and booking errors.
Result<CloseResult> CloseWithdrawal(Database& db, std::int64_t id, WithdrawalEnd end, std::int64_t ownerId,
                                    std::int64_t nowMs) {
    auto find = db.Prepare("SELECT user_id, amount, record_id FROM withdrawals WHERE id = ?");
    if (!find) return Fail(find.error());
    find->BindAll(id);
    // Step returns false both for no row and for an error, so the error text has to be read to
    // tell them apart.
    if (!find->Step()) {
        if (!find->Error().empty()) return Fail(find->Error());
        return CloseResult::Unknown;
    }
    const std::int64_t userId = find->Int(0);
    auto amount = Decimal::Parse(find->Text(1));
    const std::int64_t recordId = find->Int(2);
    // An unreadable amount stops the call before anything is written, even for a Paid end that
    // books nothing.
    if (!amount) return Fail("withdrawal " + std::to_string(id) + ": " + amount.error());
    // Another user's withdrawal gives the same answer as a missing id, so the caller can't learn
    // that it exists.
    if (ownerId > 0 && userId != ownerId) return CloseResult::Unknown;

    // The account's writers take turns from here; the conditional UPDATE decides which end wins.
    if (auto status = LockAccount(db, userId); !status) return Fail(status.error());
    auto update =
        db.Prepare("UPDATE withdrawals SET state = ?, closed_at = ? WHERE id = ? AND state = 'pending'");
    if (!update) return Fail(update.error());
    if (auto status = update->BindAll(WithdrawalEndName(end), nowMs, id).Run(); !status)
        return Fail(status.error());
    // The WHERE clause matches only a pending row, so zero changes means another end got there
    // first. Returning here keeps the money from being given back twice.
    if (db.Changes() != 1) return CloseResult::AlreadyClosed;
    // A paid withdrawal books nothing; only Rejected and Cancelled go on to return the amount.
    if (end == WithdrawalEnd::Paid) return CloseResult::Closed;

    // Withdrawal 42 gives "withdraw:42", the same text on every attempt, so a repeated return
    // shows up as a result other than Booked.
    const std::string reference = "withdraw:" + std::to_string(id);
    auto booked = BookMoney(db, userId, *amount, "withdraw_return", reference, nowMs);
    if (!booked) return Fail(booked.error());
    if (*booked != Booking::Booked) return Fail("the return of " + reference + " was booked before");
    // Only a withdrawal tied to a record has a pass to release; both ids must match, so another
    // user's pass stays untouched.
    if (recordId > 0) {
        auto record = db.Prepare("UPDATE passes SET withdrawn = 0 WHERE play_id = ? AND user_id = ?");
        if (!record) return Fail(record.error());
        if (auto status = record->BindAll(recordId, userId).Run(); !status) return Fail(status.error());
    }
    return CloseResult::Closed;
}

Result<std::vector<PendingWithdrawal>> PendingWithdrawals(Database& db, int limit) {
    auto rows = db.Prepare(
        "SELECT w.id, w.user_id, u.account, w.kind, w.amount, w.paid_out, w.currency, w.account_name, "
        "w.account_number, w.bank_name, w.document_code, w.chain, w.created_at FROM withdrawals w "
        "JOIN users u ON u.id = w.user_id WHERE w.state = 'pending' ORDER BY w.created_at, w.id LIMIT ?");
    if (!rows) return Fail(rows.error());
    rows->BindAll(limit);
    std::vector<PendingWithdrawal> list;
    while (rows->Step()) {
        PendingWithdrawal item;
        item.id = rows->Int(0);
        item.userId = rows->Int(1);
        item.account = rows->Text(2);
        item.kind = rows->Text(3);
        auto amount = Decimal::Parse(rows->Text(4));
        auto paidOut = Decimal::Parse(rows->Text(5));
        // One unreadable row fails the whole list instead of being left out silently.
        if (!amount || !paidOut)
            return Fail("withdrawal " + std::to_string(item.id) + ": unreadable amounts");
        item.amount = *amount;
        item.paidOut = *paidOut;
        item.currency = rows->Text(6);
        // For coins the destination is the chain, a space and the account number. Otherwise it is
        // name and number, then bank and document code if present, as in "name, number, bank
        // (code)".
        if (item.kind == "coin") {
            item.destination = rows->Text(11) + " " + rows->Text(8);
        } else {
            item.destination = rows->Text(7) + ", " + rows->Text(8);
            if (!rows->Text(9).empty()) item.destination += ", " + rows->Text(9);
            if (!rows->Text(10).empty()) item.destination += " (" + rows->Text(10) + ")";
        }
        item.createdAt = rows->Int(12);
        list.push_back(std::move(item));
    }
    if (!rows->Error().empty()) return Fail(rows->Error());
    return list;
}

// Marks as paid up to limit withdrawals created strictly before the given time, oldest first. The
// first failure ends the batch and the count so far is not returned.
Result<int> SettleDueWithdrawals(Database& db, std::int64_t before, std::int64_t nowMs, int limit) {
    // The ids are collected first, and the inner scope ends the SELECT before CloseWithdrawal
    // starts updating the same table.
    std::vector<std::int64_t> due;
    {
        auto rows = db.Prepare(
            "SELECT id FROM withdrawals WHERE state = 'pending' AND created_at < ? ORDER BY created_at, id "
            "LIMIT ?");
        if (!rows) return Fail(rows.error());
        rows->BindAll(before, limit);
        while (rows->Step()) due.push_back(rows->Int(0));
        if (!rows->Error().empty()) return Fail(rows->Error());
    }
    int settled = 0;
    for (const std::int64_t id : due) {
        auto closed = CloseWithdrawal(db, id, WithdrawalEnd::Paid, 0, nowMs);
        if (!closed) return Fail(closed.error());
        // A withdrawal closed by someone else since the SELECT is passed over without counting.
        if (*closed == CloseResult::Closed) ++settled;
    }
    return settled;
}

Result<DepositOutcome> CreditDeposit(Database& db, const WithdrawConfig& config, std::string_view coin,
                                     std::string_view chain, std::string_view address, const Decimal& coins,
                                     std::string_view transferId, std::int64_t nowMs) {
    const CoinConfig* coinConfig = config.Coin(coin);
    if (!coinConfig || !coinConfig->Chain(chain))
        return Fail("no coin " + std::string(coin) + " on " + std::string(chain));
    if (transferId.empty() || transferId.size() > 128) return Fail("a transfer id has 1 to 128 characters");
    // Truncating must leave the amount unchanged: with 6 decimals, 1.2345678 becomes 1.234567 and
    // is refused, while 1.5 passes.
    if (coins.IsNegative() || coins.IsZero() || coins.Truncate(coinConfig->decimals) != coins)
        return Fail("the amount must be above 0 with at most " + std::to_string(coinConfig->decimals) +
                    " decimals");

    DepositOutcome outcome;
    auto owner = db.Prepare("SELECT user_id FROM deposit_addresses WHERE chain = ? AND address = ?");
    if (!owner) return Fail(owner.error());
    owner->BindAll(chain, address);
    if (!owner->Step()) {
        if (!owner->Error().empty()) return Fail(owner->Error());
        // An address without an owner is not an error: the outcome goes back with its defaults and
        // nothing is written.
        return outcome;
    }
    outcome.userId = owner->Int(0);
    // Under the account's lock a second credit of the transfer sees the first one's row.
    if (auto status = LockAccount(db, outcome.userId); !status) return Fail(status.error());
    auto seen = db.Prepare("SELECT id, money FROM coin_deposits WHERE chain = ? AND transfer_id = ?");
    if (!seen) return Fail(seen.error());
    seen->BindAll(chain, transferId);
    // A repeated transfer reports the stored id and money, not a value worked out again at today's
    // price. The chain is part of the key, so an equal transfer id on another chain counts
    // separately.
    if (seen->Step()) {
        outcome.result = DepositResult::AlreadyCredited;
        outcome.depositId = seen->Int(0);
        auto money = Decimal::Parse(seen->Text(1));
        if (money) outcome.money = *money;
        return outcome;
    }
    if (!seen->Error().empty()) return Fail(seen->Error());

    auto usd = coins * coinConfig->usdPrice;
    if (!usd) return Fail(usd.error());
    // Cuts to two decimals without rounding up: 12.345 coins at 0.5 make 6.1725, credited as 6.17.
    outcome.money = usd->Truncate(2);
    auto insert = db.Prepare(
        "INSERT INTO coin_deposits (user_id, coin, chain, address, transfer_id, coins, money, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (!insert) return Fail(insert.error());
    if (auto status = insert
                          ->BindAll(outcome.userId, coin, chain, address, transferId, coins.ToString(),
                                    outcome.money.ToString(), nowMs)
                          .Run();
        !status)
        return Fail(status.error());
    // The row's id goes into the booking reference, so the insert must come first and the id be
    // read before any other insert.
    outcome.depositId = db.LastInsertId();
    auto booked = BookMoney(db, outcome.userId, outcome.money, "deposit",
                            "deposit:" + std::to_string(outcome.depositId), nowMs);
    if (!booked) return Fail(booked.error());
    if (*booked != Booking::Booked)
        return Fail("deposit " + std::to_string(outcome.depositId) + " was booked before");
    outcome.result = DepositResult::Credited;
    return outcome;
}

}  // namespace ts::server
