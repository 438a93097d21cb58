#pragma once
// Invitations (internal to the server): a player's invitation link, the reward ratio as shown, and
// the figures of the invitation rewards page. A friend is an account registered with the player's
// invite code (users.inviter_id); seeded demo players are never anybody's friends here.
//
// What a friend brought in are the player's money ledger rows of reason kInviteRewardReason whose
// reference begins with the friend's user id and ":" (the rest names the friend's spend), so the
// page reads them per friend without another table.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Decimal.h"
#include "engine/Result.h"
#include "server/Database.h"
#include "server/Economy.h"

namespace ts::server {

struct RequestContext;

inline constexpr std::string_view kInviteRewardReason = "commission";
// The page an invitation link leads to when the invite task names none.
inline constexpr std::string_view kInvitePage = "/pages/invite";

// The reward ratio in per cent without trailing zeros ("5", "5.5").
std::string InvitePercentText(const Economy& economy);

// The link a player shares: the invite task's page with the player's code as the first of the
// invite-code prefixes, "_" and the code ("https://host/pages/invite?code=TS_12345678"), which
// the clipboard reading of a new player's registration takes the code from.
std::string InviteLink(const RequestContext& ctx, std::string_view inviteCode);

// The sum of the player's invitation rewards, all or those a friend (`friendId` > 0) brought in.
Result<Decimal> InviteRewards(Database& db, std::int64_t userId, std::int64_t friendId = 0);

}  // namespace ts::server
