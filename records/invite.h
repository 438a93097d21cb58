#pragma once
// The invitation rewards page's records: its head and the invited friends of its paged list.

#include <cstdint>
#include <string>

#include "core/Decimal.h"
#include "core/JsonRecord.h"
#include "records/base.h"

namespace ts {

// The head: what the player earned from the friends they invited.
struct InviteRewardHomeResp {
    int SubUserCount = 0;          // friends who registered with the player's invite code
    Decimal TotalReward;           // every reward earned from them
    Decimal RewardsToBeWithdrawn;  // the part of it not withdrawn yet
    Decimal RewardRatio;           // the reward as a fraction of a friend's top-up (0.05 = 5 %)
    std::string AwardShare;        // the invitation link to share

    TS_RECORD(InviteRewardHomeResp, SubUserCount, TotalReward, RewardsToBeWithdrawn, RewardRatio, AwardShare)
};

// A page of the friends (PageSize is always kPageSize).
struct InviteFriendsListReq : BaseReq {
    static constexpr int kPageSize = 20;
    int PageIndex = 1;
    int PageSize = kPageSize;

    TS_RECORD_DERIVED(InviteFriendsListReq, BaseReq, PageIndex, PageSize)
};

// One invited friend.
struct InviteFriendsListResp {
    std::string MobilePhone;  // the friend's account as shown (masked)
    std::string EMail;
    std::string UserStatus;
    Decimal ContributionProfit;  // what the player earned from this friend
    std::string CreateTime;
    std::int64_t CreateTimestamp = 0;  // registration, milliseconds since 1970-01-01

    const std::string& GetAccount() const { return MobilePhone; }

    TS_RECORD(InviteFriendsListResp, MobilePhone, EMail, UserStatus, ContributionProfit, CreateTime,
              CreateTimestamp)
};

}  // namespace ts
