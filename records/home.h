/*
 * Carries the home page's data between server and client as plain records, with requests built on
 * BaseReq. Small predicates on the records turn raw numbers into the yes-or-no answers a page
 * needs, without changing or fetching anything. Each record names its members a second time in its
 * TS_RECORD line, so a new member has to be added in both places.
 */
#pragma once
// Home page records: the day's level cards, the earning tasks, the daily gift, the ticker,
// notices, the ranking and the game card.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Decimal.h"
#include "core/JsonRecord.h"
#include "records/base.h"

namespace ts {

struct GameLevelBean {
    int LevelNum = 0;
    float RewardAmount = 0;
    float RequireAmount = 0;
    // This flag and the next read the other way round from their names: IsPassLevel tests
    // WhetherUnlock, and WhetherToPass matters only to IsLockedLevel. With WhetherToPass 0 and
    // WhetherUnlock 1 the level counts as passed and not locked.
    int WhetherToPass = 0;  // > 0: unlocked
    int WhetherUnlock = 0;  // > 0: passed
    Decimal ShowWinRate;    // a fraction: 0.25 is 25 %
    int LevelType = 0;      // 1: hard level

    bool IsHardLevel() const { return LevelType == 1; }
    bool IsPassLevel() const { return WhetherUnlock > 0; }
    // Both amounts must be exactly zero; a stake of 0 with a reward of 5 is no novice level and
    // makes NeedShowDialog true.
    bool IsNoviceLevel() const { return RequireAmount == 0 && RewardAmount == 0; }
    bool NeedShowDialog() const { return RequireAmount > 0 || RewardAmount > 0; }
    // Not open to play yet: neither unlocked nor passed (the server refuses to start it).
    bool IsLockedLevel() const { return WhetherToPass <= 0 && !IsPassLevel(); }
    TS_RECORD(GameLevelBean, LevelNum, RewardAmount, RequireAmount, WhetherToPass, WhetherUnlock, ShowWinRate,
              LevelType)
};

struct GameLevel2Bean {
    std::vector<GameLevelBean> list;
    bool IsClearAllLevels = false;
    Decimal TodayBonus;
    std::string PromptMessage;
    int levelNum = 0;  // the level to play next; -1: all cleared

    // Either sign is enough. A default record has levelNum 0 and the flag false, so it does not
    // count as cleared.
    bool IsAllLevelPass() const { return IsClearAllLevels || levelNum == -1; }
    TS_RECORD(GameLevel2Bean, list, IsClearAllLevels, TodayBonus, PromptMessage, levelNum)
};

struct TaskParamBean : BaseReq {
    std::string code;  // "TandleChance_Share" or "TandleChance_Invite_Bidding"
    TS_RECORD_DERIVED(TaskParamBean, BaseReq, code)
};

struct TandleTaskDataBean {
    std::string Name;
    int Num = 0;
    int CompletedNum = 0;
    int TolalNum = 0;
    float DayMaxCount = 0;
    std::string TakeCode;
    std::string ShareUrl;
    TS_RECORD(TandleTaskDataBean, Name, Num, CompletedNum, TolalNum, DayMaxCount, TakeCode, ShareUrl)
};

struct TodayGiveRecordResp {
    int IsShow = 0;  // 0: today's daily-bonus dialog not shown yet
    std::string Remark;

    // Any value other than 0 suppresses the dialog; a default record asks for it.
    bool NeedShowDialog() const { return IsShow == 0; }
    // Changes only this object, so NeedShowDialog turns false here while nothing is sent to the
    // server.
    void SetTodayIsShow() { IsShow = 1; }
    TS_RECORD(TodayGiveRecordResp, IsShow, Remark)
};

struct UserPassLevelRecordItemBean {
    std::string Phone;
    float RewardAmount = 0;
    std::string BeginTime;
    std::int64_t BeginTimeSpan = 0;
    std::string Content;
    int IsShow = 0;

    // No separator is put in between, so any space has to come with Content.
    std::string GetLoopText() const { return Phone + Content; }
    TS_RECORD(UserPassLevelRecordItemBean, Phone, RewardAmount, BeginTime, BeginTimeSpan, Content, IsShow)
};

// Has its own paging members instead of deriving from PageReq, whose defaults are 0 and 10. Pages
// count from 1, so an untouched request asks for the first three notices.
struct NoticeListReq : BaseReq {
    int PageIndex = 1;
    int PageSize = 3;
    TS_RECORD_DERIVED(NoticeListReq, BaseReq, PageIndex, PageSize)
};

struct NoticeItemsItem {
    int NoticeID = 0;
    std::string NoticeTitle;
    std::string NoticeContent;  // HTML fragment
    std::string ReleaseTime;
    std::int64_t ReleaseTimestamp = 0;
    TS_RECORD(NoticeItemsItem, NoticeID, NoticeTitle, NoticeContent, ReleaseTime, ReleaseTimestamp)
};

struct TandleRankingEntity {
    std::string CountryCode;
    int TotalDegree = 0;  // passes today
    Decimal TotalMoney;
    Decimal Money;
    int HighestRanking = 0;  // 1 = first
    std::string CountryName;
    std::string Icon;
    TS_RECORD(TandleRankingEntity, CountryCode, TotalDegree, TotalMoney, Money, HighestRanking, CountryName,
              Icon)
};

struct TandleRankingBean {
    // Kept apart from the page below, so the region's rank is available even when its entry is not
    // among the page's Items.
    int RegionalRankings = 0;  // rank of the user's region; 0 or less: unranked
    BasePageBean<TandleRankingEntity> TandleRankingListDto;
    TS_RECORD(TandleRankingBean, RegionalRankings, TandleRankingListDto)
};

struct GameCardReq : BaseReq {
    // Lower case here, but AppID in RegisterReq and Appid in AppInstallReq; the spellings are
    // separate members and should not be merged by a blanket rename.
    int appid = 0;
    TS_RECORD_DERIVED(GameCardReq, BaseReq, appid)
};

struct GameCardDtoBean {
    std::string DressUrl;
    std::string Version;
    std::string DownloadLink;
    std::string CustomerServiceUrl;
    std::string ShareUrl;
    std::string UserName;
    std::int64_t CreateTime = 0;
    Decimal DiamondSale;
    int CustomsNum = 0;
    int Challenge = 0;  // plays today
    TS_RECORD(GameCardDtoBean, DressUrl, Version, DownloadLink, CustomerServiceUrl, ShareUrl, UserName,
              CreateTime, DiamondSale, CustomsNum, Challenge)
};

struct PassRewardHeadResp {
    Decimal TotalReward;  // all rewards of passed levels
    Decimal TodayReward;
    TS_RECORD(PassRewardHeadResp, TotalReward, TodayReward)
};

struct PassLevelRecordResp {
    int UserGameRecordId = 0;
    int LevelNum = 0;
    std::int64_t EndTimestamp = 0;
    // Decimal here, while GameLevelBean holds the same-named amounts as float, which keeps only
    // about seven significant digits.
    Decimal RewardAmount;
    Decimal RequireAmount;
    int WithdrawStatus = 0;
    TS_RECORD(PassLevelRecordResp, UserGameRecordId, LevelNum, EndTimestamp, RewardAmount, RequireAmount,
              WithdrawStatus)
};

}  // namespace ts
