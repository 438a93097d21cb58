#pragma once
// Balances and their ledger. Every change of a balance is one ledger row, written by the same
// call inside the caller's transaction; the row's (user, reason, reference) is unique, so a
// movement booked twice (a replayed pass, a repeated gift) is refused and pays once.

#include <cstdint>
#include <string_view>

#include "core/Decimal.h"
#include "engine/Result.h"
#include "server/Database.h"

namespace ts::server {

struct Balances {
    std::int64_t diamonds = 0;
    Decimal money;
};

enum class Booking {
    Booked,
    AlreadyBooked,  // this (reason, reference) was booked before; nothing changed
    Insufficient,   // a debit larger than the balance; nothing changed
};

Result<Balances> ReadBalances(Database& db, std::int64_t userId);

// Makes the writers of one account take turns until the caller's write transaction ends: on
// PostgreSQL they wait for the row lock of its balances, so a request reads what the one before
// it wrote; SQLite's write transactions take turns anyway. Every write endpoint takes it first.
Status LockAccount(Database& db, std::int64_t userId);

// Adds `delta` (negative for a debit) to the balance and writes the ledger row. The balance is
// read under its row lock, so concurrent bookings of an account never lose one another.
Result<Booking> BookDiamonds(Database& db, std::int64_t userId, std::int64_t delta, std::string_view reason,
                             std::string_view reference, std::int64_t nowMs);
Result<Booking> BookMoney(Database& db, std::int64_t userId, const Decimal& delta, std::string_view reason,
                          std::string_view reference, std::int64_t nowMs);

}  // namespace ts::server
