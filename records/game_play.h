#pragma once
// Records of a play's exchanges with the server: level information, start, prop uses, pass,
// failure and the figures shown around them. The layout answer itself is in records/game.h.

#include <string>
#include <vector>

#include "core/Decimal.h"
#include "core/JsonRecord.h"
#include "records/base.h"

namespace ts {

struct GetLevelInfoByLevelReq : BaseReq {
    int LevelNum = 0;
    TS_RECORD_DERIVED(GetLevelInfoByLevelReq, BaseReq, LevelNum)
};

struct LevelInfoByLevelResult {
    int LevelNum = 0;
    std::string CreateTime;
    int CreateUser = 0;
    std::string IsEnable;
    float RewardAmount = 0;
    TS_RECORD(LevelInfoByLevelResult, LevelNum, CreateTime, CreateUser, IsEnable, RewardAmount)
};

struct StartGameReq : BaseReq {
    int LevelNum = 0;
    TS_RECORD_DERIVED(StartGameReq, BaseReq, LevelNum)
};

// Prop types of ConsumablePropsReq::Type.
enum class PropsType : int { MoveOut = 1, Revoke = 2, Upset = 3, Revive = 4 };

struct ConsumablePropsReq : BaseReq {
    int GameRecordId = 0;  // OrderId of the play
    int Type = 0;          // PropsType
    TS_RECORD_DERIVED(ConsumablePropsReq, BaseReq, GameRecordId, Type)
};

struct ConsumbalePropsRsultBean {
    int StatusCode = 0;  // 0 used, 1 no uses left, 2 no such play, 3 failed, 4 balance too low, 5 no account
    int RemainNum = 0;   // uses of this prop still allowed in this play

    bool OnPropsUseSuccess() const { return StatusCode == 0; }
    bool BalanceLow() const { return StatusCode == 4; }
    bool HasRemainTimes() const { return RemainNum > 0; }
    std::string GetMessage() const {
        switch (StatusCode) {
            case 0:
                return "道具使用成功";
            case 1:
                return "道具使用次数不足";
            case 3:
                return "使用失败";
            case 4:
                return "账户余额不足";
            case 5:
                return "账户不存在";
            default:
                return "游戏记录不存在";
        }
    }
    TS_RECORD(ConsumbalePropsRsultBean, StatusCode, RemainNum)
};

struct PassGameReq : BaseReq {
    int OrderId = 0;
    std::vector<int> PassLevelData;  // one picture number per cleared triple, in clearing order
    TS_RECORD_DERIVED(PassGameReq, BaseReq, OrderId, PassLevelData)
};

struct PassGameResultBean {
    int NextLevelNum = -1;  // negative: nothing more today
    float NextRewardAmount = 0;
    float NextRequireAmount = 0;
    Decimal RewardAmount;
    Decimal RequireAmount;
    Decimal Balance;
    int NextPassNum = 0;
    Decimal NextPassBonus;
    Decimal NextShowWinRate;

    bool canStartNextLevelGame() const { return Balance.ToFloat() >= NextRequireAmount; }
    TS_RECORD(PassGameResultBean, NextLevelNum, NextRewardAmount, NextRequireAmount, RewardAmount,
              RequireAmount, Balance, NextPassNum, NextPassBonus, NextShowWinRate)
};

struct GameOverReq : BaseReq {
    int OrderId = 0;
    TS_RECORD_DERIVED(GameOverReq, BaseReq, OrderId)
};

struct GameOverInfoReq : BaseReq {
    int LevelNum = 0;
    TS_RECORD_DERIVED(GameOverInfoReq, BaseReq, LevelNum)
};

struct GameOverInfoResp {
    std::string HowManyPeopleCustoms;
    int HighestRanking = 0;
    Decimal RequireAmount;
    TS_RECORD(GameOverInfoResp, HowManyPeopleCustoms, HighestRanking, RequireAmount)
};

struct UserPassRecordIdBean : BaseReq {
    int UserGameRecordId = 0;
    bool IsShow = false;
    TS_RECORD_DERIVED(UserPassRecordIdBean, BaseReq, UserGameRecordId, IsShow)
};

}  // namespace ts
