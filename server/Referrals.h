#pragma once
// Referrals: who invited whom (an account's `inviter_id`, recorded at registration from the
// invitation code), read as teams of three levels, and the team commissions booked on what a
// team spends.
//
// An account's team is the friends it invited (level 1), the friends those invited (level 2) and
// theirs (level 3). Each spend of a member (a stake, a prop use, a purchase) earns the accounts
// above it a commission at the rate of their level, paid in the economy's commission currency.
// A commission is a `commissions` row, unique per spend and level, and a ledger row of the
// receiver (reason "commission"), both written in the spend's own transaction: a spend pays each
// level once, however its requests race, on either store.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Decimal.h"
#include "engine/Result.h"
#include "server/Database.h"
#include "server/Economy.h"

namespace ts::server {

inline constexpr int kTeamLevels = 3;

// The accounts above `userId`, nearest first: its inviter, the inviter's inviter and so on, up to
// `levels` of them (fewer where the chain ends).
Result<std::vector<std::int64_t>> InviterChain(Database& db, std::int64_t userId, int levels = kTeamLevels);

struct TeamMember {
    std::int64_t id = 0;
    std::string account;
    std::int64_t createdAt = 0;  // registration, milliseconds since 1970
};

// The members of `userId`'s team at `level` (1: the friends it invited), newest first.
Result<std::int64_t> CountTeamMembers(Database& db, std::int64_t userId, int level);
Result<std::vector<TeamMember>> ListTeamMembers(Database& db, std::int64_t userId, int level,
                                                std::int64_t offset, int limit);
// The friends `userId` invited, newest first.
inline Result<std::vector<TeamMember>> DirectFriends(Database& db, std::int64_t userId, std::int64_t offset,
                                                     int limit) {
    return ListTeamMembers(db, userId, 1, offset, limit);
}

// One spend of a team member: its own ledger row (reason and reference) and what it is worth in
// money.
struct Spend {
    std::int64_t spenderId = 0;
    std::string_view reason;  // "stake", "prop", "order"
    std::string_view reference;
    Decimal money;
};

// The money worth of diamonds spent.
Result<Decimal> DiamondsWorth(const TeamConfig& team, std::int64_t diamonds);

// A commission in the currency's smallest units (cents or diamonds) of a spend worth `money` at
// `level`: cut down, never rounded up.
Result<std::int64_t> CommissionUnits(const TeamConfig& team, const Decimal& money, int level);

// The units as an amount of the currency: cents as money with two decimals, diamonds whole.
Decimal CommissionAmount(CommissionCurrency currency, std::int64_t units);
std::string_view CurrencyName(CommissionCurrency currency);

// Books the commissions of `spend` for every account above the spender, inside the caller's write
// transaction (after the spend's own booking, so the spender's lock is taken first and the locks
// go up the chain). A level booked before is left alone. Returns the commissions booked.
Result<int> BookCommissions(Database& db, const TeamConfig& team, const Spend& spend, std::int64_t nowMs);

}  // namespace ts::server
