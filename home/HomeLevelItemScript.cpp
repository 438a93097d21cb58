/*
 * Draws one level card from a copy of its level record. SetData stores the record first, since
 * DrawHard and DrawNormal read it from levelData, then shows one of the two views and fills only
 * that one.
 */
#include "home/HomeLevelItemScript.h"

#include <string>

#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/scene/GameObject.h"
#include "game/dialogs/LevelText.h"
#include "home/HomeLabels.h"

namespace ts {

namespace {

constexpr std::string_view kMoneyKey = "10051";
constexpr std::string_view kPassRateKey = "10337";
constexpr std::string_view kStakeKey = "10232";
constexpr std::string_view kHardStakeKey = "10338";

// Gives a null sprite for an index past the end, so a short picture list is never read out of
// bounds.
SpritePtr At(const std::vector<SpritePtr>& sprites, size_t index) {
    return index < sprites.size() ? sprites[index] : nullptr;
}

}  // namespace

void HomeLevelItemScript::SetData(const GameLevelBean& newData) {
    levelData = newData;
    const bool hard = levelData.IsHardLevel();
    viewHard->SetActive(hard);
    viewDefault->SetActive(!hard);
    // lockedView is optional, unlike the other views, so it is tested before use.
    if (GameObject* locked = lockedView.Get()) locked->SetActive(levelData.IsLockedLevel());
    if (hard)
        DrawHard();
    else
        DrawNormal();
}

void HomeLevelItemScript::DrawHard() {
    BindLabel(*hardPassRatioText, kPassRateKey, leveltext::Percent(levelData.ShowWinRate));
    BindLabel(*hardLevelText, kHardStakeKey, leveltext::Amount(levelData.RequireAmount));
    BindLabel(*hardBounsText, kMoneyKey, leveltext::Amount(levelData.RewardAmount));
    hardBtnBackground->SetSprite(At(src, levelData.IsPassLevel() ? 1 : 2));
}

void HomeLevelItemScript::DrawNormal() {
    BindLabel(*passRatioText, kPassRateKey, leveltext::Percent(levelData.ShowWinRate));
    BindLabel(*levelText, kStakeKey, leveltext::Amount(levelData.RequireAmount));
    BindLabel(*bounsText, kMoneyKey, leveltext::Amount(levelData.RewardAmount));
    const int level = levelData.LevelNum;
    // Level 9 uses picture 9; level 12 or -1 falls back to picture 0.
    background->SetSprite(At(cardSrc, level >= 0 && level <= 9 ? static_cast<size_t>(level) : 0));
    // A passed novice level keeps the play picture, src[0].
    const bool passedPaid = levelData.IsPassLevel() && !levelData.IsNoviceLevel();
    btnBackground->SetSprite(At(src, passedPaid ? 1 : 0));
}

}  // namespace ts
