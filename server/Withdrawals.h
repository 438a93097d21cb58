#pragma once
// Withdrawals and coin deposits in the store: what the endpoints (server/WithdrawEndpoints.cpp),
// the operator commands of tilestack-server and the local server's automatic settling share.
//
// A withdrawal takes its amount from the balance when it is made: the `withdrawals` row (state
// pending) and its ledger row (reason "withdraw", reference "withdraw:ID") are written in the
// same transaction. It ends once, moved out of pending by a conditional UPDATE under its
// account's lock: paid (the operator sent the money; the ledger is not touched again), rejected
// by the operator or cancelled by the player (the amount is booked back, reason
// "withdraw_return"). Of two ends racing (a cancel and a settle, two cancels) only the one whose
// UPDATE moved the row counts; the ledger's (user, reason, reference) constraint books the
// return once in any case.
//
// A deposit is credited once per chain and transfer id (`coin_deposits` is unique on them), with
// its ledger row (reason "deposit", reference "deposit:ID") in the same transaction.
//
// Every function runs inside the caller's write transaction.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Decimal.h"
#include "engine/Result.h"
#include "server/Database.h"
#include "server/Economy.h"

namespace ts::server {

enum class WithdrawalEnd { Paid, Rejected, Cancelled };
std::string_view WithdrawalEndName(WithdrawalEnd end);  // the state it leaves: "paid", ...

enum class CloseResult {
    Closed,         // ended now (and, unless paid, the money booked back now)
    AlreadyClosed,  // ended before; nothing changed
    Unknown,        // no such withdrawal (of this user)
};

// Ends withdrawal `id`. `ownerId` above 0 limits it to that user's withdrawals (a player's
// cancel); 0 is the operator's.
Result<CloseResult> CloseWithdrawal(Database& db, std::int64_t id, WithdrawalEnd end, std::int64_t ownerId,
                                    std::int64_t nowMs);

struct PendingWithdrawal {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::string account;  // the user's account (phone or e-mail)
    std::string kind;     // "bank" or "coin"
    Decimal amount;       // US dollars
    Decimal paidOut;      // what is to be sent, in `currency`
    std::string currency;
    std::string destination;  // the bank account or coin address, with its bank, code or chain
    std::int64_t createdAt = 0;
};
// The oldest pending withdrawals, at most `limit`.
Result<std::vector<PendingWithdrawal>> PendingWithdrawals(Database& db, int limit);

// Settles (as paid) pending withdrawals made before `before`, at most `limit`; answers how many.
Result<int> SettleDueWithdrawals(Database& db, std::int64_t before, std::int64_t nowMs, int limit);

enum class DepositResult { Credited, AlreadyCredited, UnknownAddress };
struct DepositOutcome {
    DepositResult result = DepositResult::UnknownAddress;
    std::int64_t depositId = 0;
    std::int64_t userId = 0;
    Decimal money;  // US dollars credited
};
// Credits a transfer of `coins` of `coin` to the deposit address `address` on `chain`, once per
// (chain, transferId). The address must be one the server handed out.
Result<DepositOutcome> CreditDeposit(Database& db, const WithdrawConfig& config, std::string_view coin,
                                     std::string_view chain, std::string_view address, const Decimal& coins,
                                     std::string_view transferId, std::int64_t nowMs);

}  // namespace ts::server
