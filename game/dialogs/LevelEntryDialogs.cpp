/*
 * Opens the pop-ups around a level's start and fills their labels from the given records. Each
 * Show creates the dialog from its template, stores the callback where there is an answer, and
 * then calls InitView, which plays the open sound and formats the texts through leveltext. The
 * buttons and the delivery of the answer come from LevelChoiceDialog, except in TodayCompleteSc,
 * which has no answer.
 */
#include "game/dialogs/LevelEntryDialogs.h"

#include <string>

#include "core/LangConst.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/widgets/Button.h"
#include "game/dialogs/LevelText.h"

namespace ts {

namespace {

constexpr std::string_view kLevelNameKey = "10096";

std::string LevelName(int levelNum) {
    return leveltext::FormatKey(kLevelNameKey, {std::to_string(levelNum)});
}

}  // namespace

// ---- StartGameSc

StartGameSc* StartGameSc::Show(const GameLevelBean& data, bool canStartGame, LevelChoice onClick,
                               std::string_view parentTag) {
    auto* dialog = Create<StartGameSc>(kTemplate, parentTag);
    // Create can fail; null goes back to the caller and onClick is not called from here.
    if (!dialog) return nullptr;
    dialog->SetCallback(std::move(onClick));
    dialog->InitView(data, canStartGame);
    return dialog;
}

void StartGameSc::InitView(const GameLevelBean& data, bool canStartGame) {
    PlayOpenSound();
    levelTitleText->SetText(LevelName(data.LevelNum));
    contentTextView->SetText(leveltext::FormatKey("10235", {leveltext::Amount(data.RequireAmount)}));
    bonusTextView->SetText(leveltext::FormatKey("10094", {leveltext::Amount(data.RewardAmount)}));
    // One flag drives both hints: with canStartGame false the low-balance panel shows and the
    // button takes its other text. Confirm still answers true then, so the caller must keep the
    // flag to tell the two cases apart, as OfferNextLevel does.
    amountLowPanel->SetActive(!canStartGame);
    startGameBtnText->SetText(LangConst::GetValue(canStartGame ? "10001" : "10278"));
    passRatioTextView->SetText(leveltext::FormatKey("10342", {leveltext::Percent(data.ShowWinRate)}));
}

// ---- StartLevelGameSc

StartLevelGameSc* StartLevelGameSc::Show(const GameLevelBean& data, LevelChoice onClick,
                                         std::string_view parentTag) {
    auto* dialog = Create<StartLevelGameSc>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    dialog->SetCallback(std::move(onClick));
    dialog->InitView(data);
    return dialog;
}

void StartLevelGameSc::InitView(const GameLevelBean& data) {
    PlayOpenSound();
    levelTitleText->SetText(LevelName(data.LevelNum));
    // Argument order matters: {0} in the text is the stake and {1} the reward.
    contentTextView->SetText(leveltext::FormatKey(
        "10339", {leveltext::Amount(data.RequireAmount), leveltext::Amount(data.RewardAmount)}));
    passRatioTextView->SetText(leveltext::FormatKey("10341", {leveltext::Percent(data.ShowWinRate)}));
}

// ---- StartNextGameSc

StartNextGameSc* StartNextGameSc::Show(const GameLevelBean& data, LevelChoice action,
                                       std::string_view parentTag) {
    auto* dialog = Create<StartNextGameSc>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    dialog->SetCallback(std::move(action));
    dialog->InitView(data);
    return dialog;
}

void StartNextGameSc::InitView(const GameLevelBean& data) {
    PlayOpenSound();
    levelTitleText->SetText(LevelName(data.LevelNum));
    bonusTextView->SetText(leveltext::FormatKey("10311", {leveltext::Amount(data.RewardAmount)}));
}

// The base version goes through OnCancel and stores false. This one leaves result_ as it is, which
// is false unless OnConfirm or SetResult changed it before.
void StartNextGameSc::CloseNow() {
    CloseDialog();
}

// ---- TodayCompleteSc

TodayCompleteSc* TodayCompleteSc::Show(const GameLevel2Bean& data, std::string_view parentTag) {
    auto* dialog = Create<TodayCompleteSc>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    dialog->InitView(data);
    return dialog;
}

void TodayCompleteSc::InitView(const GameLevel2Bean& data) {
    PlayOpenSound();
    bonusTextView->SetText(leveltext::FormatKey("10236", {leveltext::Money(data.TodayBonus)}));
}

// ---- PassGameTipsDialog

PassGameTipsDialog* PassGameTipsDialog::Show(const PassGameResultBean& data, LevelChoice action,
                                             std::string_view parentTag) {
    auto* dialog = Create<PassGameTipsDialog>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    dialog->SetCallback(std::move(action));
    dialog->InitView(data);
    return dialog;
}

void PassGameTipsDialog::InitView(const PassGameResultBean& data) {
    // Clearing closeSound here keeps the later close silent; the open sound still plays.
    closeSound.clear();
    PlayOpenSound();
    passNumber->SetText(leveltext::FormatKey("10321", {std::to_string(data.NextPassNum)}));
    // The bonus uses the number's own text, without the cut to two decimals that Money makes.
    passBouns->SetText(leveltext::FormatKey("10322", {data.NextPassBonus.ToString()}));
    nextLevelTitle->SetText(leveltext::FormatKey("10326", {leveltext::Amount(data.NextRequireAmount)}));
}

}  // namespace ts
