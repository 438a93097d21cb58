/*
 * Follows the inviter links of the users table both ways: up from an account to those above it,
 * and down to the members of a team level. BookCommissions joins the parts: it takes the chain
 * upwards, computes each level's share in whole units, inserts a commissions row and credits the
 * receiver only if that row is new. No transaction is opened here, so the caller's has to cover
 * the whole booking.
 */
#include "server/Referrals.h"

#include <algorithm>

#include "server/Ledger.h"

namespace ts::server {
namespace {

// The accounts of a team level as a subquery over one bound inviter id.
std::string MembersOf(int level) {
    // Each further level wraps the query once more. Level 2 reads: ids whose inviter is in (ids
    // whose inviter is ?). However deep it goes there is one placeholder, so callers bind the same
    // way for every level.
    std::string inner = "SELECT id FROM users WHERE inviter_id = ?";
    for (int i = 1; i < level; ++i) inner = "SELECT id FROM users WHERE inviter_id IN (" + inner + ")";
    return inner;
}

// Guards the index into the team's rates as well as the depth of the nested query.
Status CheckLevel(int level) {
    if (level < 1 || level > kTeamLevels)
        return Fail("team level " + std::to_string(level) + " is not 1 to 3");
    return {};
}

}  // namespace

// Climbs one account per query. The chain ends without an error at an account that is not found or
// has no inviter, so an empty result is normal.
Result<std::vector<std::int64_t>> InviterChain(Database& db, std::int64_t userId, int levels) {
    std::vector<std::int64_t> chain;
    auto stmt = db.Prepare("SELECT inviter_id FROM users WHERE id = ?");
    if (!stmt) return Fail(stmt.error());
    std::int64_t current = userId;
    while (static_cast<int>(chain.size()) < levels) {
        // The one prepared statement serves every step and has to be reset before it is bound to
        // the next account.
        stmt->Reset();
        stmt->BindAll(current);
        if (!stmt->Step()) {
            if (!stmt->Error().empty()) return Fail(stmt->Error());
            break;
        }
        if (stmt->IsNull(0)) break;
        const std::int64_t inviter = stmt->Int(0);
        // An inviter is always an older account, so a chain never returns to itself; a store
        // changed by hand could, and pays nobody twice for it.
        if (inviter == userId || std::find(chain.begin(), chain.end(), inviter) != chain.end()) break;
        chain.push_back(inviter);
        current = inviter;
    }
    return chain;
}

Result<std::int64_t> CountTeamMembers(Database& db, std::int64_t userId, int level) {
    if (auto status = CheckLevel(level); !status) return Fail(status.error());
    // The alias `m` is needed because older PostgreSQL servers refuse a subquery in FROM without
    // one.
    auto stmt = db.Prepare("SELECT COUNT(*) FROM (" + MembersOf(level) + ") m");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(userId);
    if (!stmt->Step()) return Fail("team count: " + stmt->Error());
    return stmt->Int(0);
}

Result<std::vector<TeamMember>> ListTeamMembers(Database& db, std::int64_t userId, int level,
                                                std::int64_t offset, int limit) {
    if (auto status = CheckLevel(level); !status) return Fail(status.error());
    // The id breaks ties between accounts created in the same millisecond; without it a member
    // could show up on two pages or on none.
    auto stmt = db.Prepare("SELECT id, account, created_at FROM users WHERE id IN (" + MembersOf(level) +
                           ") ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?");
    if (!stmt) return Fail(stmt.error());
    // The inviter id comes first because its placeholder sits in the subquery, ahead of LIMIT and
    // OFFSET.
    stmt->BindAll(userId, static_cast<std::int64_t>(limit), offset);
    std::vector<TeamMember> members;
    while (stmt->Step()) members.push_back({stmt->Int(0), stmt->Text(1), stmt->Int(2)});
    if (!stmt->Error().empty()) return Fail(stmt->Error());
    return members;
}

Result<Decimal> DiamondsWorth(const TeamConfig& team, std::int64_t diamonds) {
    return Decimal::Multiply(Decimal(diamonds), team.diamondValue);
}

// Money times the level's rate, turned into cents or diamonds and cut to a whole number. At a rate
// of 0.05, money of 12.34 gives 0.617: that is 61 cents, or 6 diamonds if one is worth 0.1. A
// spend of zero or less earns nothing.
Result<std::int64_t> CommissionUnits(const TeamConfig& team, const Decimal& money, int level) {
    if (auto status = CheckLevel(level); !status) return Fail(status.error());
    if (money.IsNegative() || money.IsZero()) return std::int64_t{0};
    auto share = Decimal::Multiply(money, team.rates[level - 1]);
    if (!share) return Fail("commission: " + share.error());
    // The fraction is kept until the final Truncate; cutting the share before the conversion would
    // lose units.
    Decimal units = *share;
    if (team.currency == CommissionCurrency::Money) {
        auto cents = Decimal::Multiply(*share, Decimal(100));
        if (!cents) return Fail("commission: " + cents.error());
        units = *cents;
    } else {
        auto diamonds = Decimal::Divide(*share, team.diamondValue);
        if (!diamonds) return Fail("commission: " + diamonds.error());
        units = *diamonds;
    }
    return units.Truncate(0).ToInt64();
}

// The reverse of the cents conversion in CommissionUnits: 61 units of money become 0.61.
Decimal CommissionAmount(CommissionCurrency currency, std::int64_t units) {
    if (currency == CommissionCurrency::Diamond) return Decimal(units);
    auto amount = Decimal::Divide(Decimal(units), Decimal(100));
    return amount ? amount->Round(2) : Decimal();
}

std::string_view CurrencyName(CommissionCurrency currency) {
    return currency == CommissionCurrency::Money ? "money" : "diamond";
}

Result<int> BookCommissions(Database& db, const TeamConfig& team, const Spend& spend, std::int64_t nowMs) {
    // The default depth is kTeamLevels, so every level in the loop passes CheckLevel.
    auto chain = InviterChain(db, spend.spenderId);
    if (!chain) return Fail(chain.error());
    int booked = 0;
    const std::string_view currency = CurrencyName(team.currency);
    for (int level = 1; level <= static_cast<int>(chain->size()); ++level) {
        const std::int64_t receiver = (*chain)[level - 1];
        auto units = CommissionUnits(team, spend.money, level);
        if (!units) return Fail(units.error());
        // A share below one unit writes no row. The loop goes on, since a higher level may have a
        // larger rate.
        if (*units <= 0) continue;
        // Names one spend at one level, such as "7:stake:42:1", and ties the commission row to its
        // ledger row.
        const std::string reference = std::to_string(spend.spenderId) + ":" + std::string(spend.reason) +
                                      ":" + std::string(spend.reference) + ":" + std::to_string(level);
        // The constraint decides: of two bookings of the same spend and level, one inserts.
        auto insert = db.Prepare(
            "INSERT OR IGNORE INTO commissions (spender_id, spend_reason, spend_reference, level, "
            "receiver_id, currency, units, reference, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        if (!insert) return Fail(insert.error());
        if (auto status =
                insert
                    ->BindAll(spend.spenderId, spend.reason, spend.reference,
                              static_cast<std::int64_t>(level), receiver, currency, *units, reference, nowMs)
                    .Run();
            !status) {
            return Fail(status.error());
        }
        // No inserted row means this level was booked before, so the credit below must not run
        // again.
        if (db.Changes() != 1) continue;
        const Decimal amount = CommissionAmount(team.currency, *units);
        auto credited = team.currency == CommissionCurrency::Money
                            ? BookMoney(db, receiver, amount, "commission", reference, nowMs)
                            : BookDiamonds(db, receiver, *units, "commission", reference, nowMs);
        // The commission row is already written at this point, so on an error the caller must roll
        // back, or the row would stay without its credit.
        if (!credited) return Fail(credited.error());
        // The commission row is new, so its ledger row must be too.
        if (*credited != Booking::Booked) return Fail("commission " + reference + " was credited before");
        ++booked;
    }
    return booked;
}

}  // namespace ts::server
