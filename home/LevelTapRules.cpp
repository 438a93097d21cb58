/*
 * Turns the level list, a card and the balance into a LevelTapDecision, changing none of them.
 * Both entry points return at the first test that matches, so the order of the tests is the rule.
 * The balance is weighed only for RequireDialog, where a shortfall is passed on in canStartGame.
 */
#include "home/LevelTapRules.h"

#include "core/Decimal.h"

namespace ts {

namespace {

using Kind = LevelTapDecision::Kind;

// The last card of the list showing level `levelNum`.
const GameLevelBean* LastCardOf(const GameLevel2Bean& info, int levelNum) {
    // No early exit, so a later card replaces an earlier one: cards 3, 4, 4 with levelNum 4 give
    // the third. The pointer reaches into info.list; callers copy the card into their decision.
    const GameLevelBean* found = nullptr;
    for (const GameLevelBean& card : info.list)
        if (card.LevelNum == levelNum) found = &card;
    return found;
}

LevelTapDecision Decision(Kind kind, const GameLevelBean& level = {}, bool canStartGame = false) {
    return LevelTapDecision{kind, level, canStartGame};
}

}  // namespace

bool CanStartGame(const std::optional<DiamondBalanceResultBean>& balance, const GameLevelBean& level) {
    if (!balance) return false;
    // A stake that does not convert to Decimal counts as not covered. Equality is enough: balance
    // 5 covers stake 5.
    const Result<Decimal> stake = Decimal::FromFloat(level.RequireAmount);
    return stake && balance->Balance >= *stake;
}

LevelTapDecision DecideLevelTap(const std::optional<GameLevel2Bean>& info, const GameLevelBean& card,
                                const std::optional<DiamondBalanceResultBean>& balance) {
    if (!info) return Decision(Kind::Nothing);
    if (info->IsAllLevelPass()) return Decision(Kind::TodayComplete);
    if (card.IsLockedLevel()) return Decision(Kind::Locked, card);
    if (card.IsNoviceLevel()) return Decision(Kind::StartNow, card);
    if (card.IsPassLevel()) {
        if (info->levelNum <= 0) return Decision(Kind::Nothing);
        const GameLevelBean* next = LastCardOf(*info, info->levelNum);
        return next ? Decision(Kind::NextLevelOffer, *next) : Decision(Kind::Nothing);
    }
    if (card.NeedShowDialog()) return Decision(Kind::RequireDialog, card, CanStartGame(balance, card));
    return Decision(Kind::StartNow, card);
}

LevelTapDecision DecideStartButton(const std::optional<GameLevel2Bean>& info,
                                   const std::optional<DiamondBalanceResultBean>& balance) {
    if (!info || info->list.empty()) return Decision(Kind::Nothing);
    if (info->IsAllLevelPass() || info->levelNum <= 0) return Decision(Kind::TodayComplete);
    const GameLevelBean* card = LastCardOf(*info, info->levelNum);
    if (!card) return Decision(Kind::Nothing);
    if (card->IsLockedLevel()) return Decision(Kind::Locked, *card);
    // Asked before IsPassLevel, so a passed level that needs no dialog starts at once;
    // DecideLevelTap asks in the other order.
    if (!card->NeedShowDialog()) return Decision(Kind::StartNow, *card);
    if (card->IsPassLevel()) return Decision(Kind::NextLevelOffer, *card);
    return Decision(Kind::RequireDialog, *card, CanStartGame(balance, *card));
}

}  // namespace ts
