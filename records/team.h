#pragma once
// Team reward records: the overview's head data, one row per team level, and the member and
// earnings lists (pages of TeamUserListItem).

#include <cstdint>
#include <string>

#include "core/Decimal.h"
#include "core/JsonRecord.h"
#include "records/base.h"

namespace ts {

struct TeamHeadDataResp {
    int AgentLevelUserCount = 0;  // members of the team over its three levels
    Decimal TotalCommissions;     // what the whole team earned: the user and the members
    Decimal Commissions;          // what the user earned from the team
    std::string TeamRulesUrl;
    std::string ShareMsg;
    std::string ShareUrl;

    TS_RECORD(TeamHeadDataResp, AgentLevelUserCount, TotalCommissions, Commissions, TeamRulesUrl, ShareMsg,
              ShareUrl)
};

struct TeamCommissionsListResp {
    Decimal Bonus;  // earned from this level
    int Level = 0;  // 1 to 3
    int UserCount = 0;
    Decimal Proportion;  // the level's commission rate

    TS_RECORD(TeamCommissionsListResp, Bonus, Level, UserCount, Proportion)
};

// The request of both lists: the members of one level (IsHiddenPart true) or the earnings
// (Level 0, IsHiddenPart false).
struct TeamUserListReq {
    int Level = 0;
    bool IsHiddenPart = false;
    int PageIndex = 1;
    int PageSize = 20;

    TS_RECORD(TeamUserListReq, Level, IsHiddenPart, PageIndex, PageSize)
};

struct TeamUserListItem {
    std::string MobilePhone;  // the member's account, masked in the members list
    std::string EMail;
    int Login = 0;
    std::string CreateTime;
    Decimal TotalCommissions;
    Decimal Commissions;  // the row's amount: what the member brought, or the earning entry
    Decimal CommissionsRate;
    Decimal Amount;
    std::string CreateTimeStr;
    std::int64_t CreateTimestamp = 0;  // milliseconds since 1970-01-01 UTC

    TS_RECORD(TeamUserListItem, MobilePhone, EMail, Login, CreateTime, TotalCommissions, Commissions,
              CommissionsRate, Amount, CreateTimeStr, CreateTimestamp)
};

}  // namespace ts
