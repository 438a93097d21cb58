#pragma once
// The dialogs before a level starts: the start dialog with the stake, reward and pass rate
// (StartGameSc), the hard-level start dialog (StartLevelGameSc), the next-level dialog
// (StartNextGameSc), the day-complete dialog (TodayCompleteSc) and the tips dialog after a pass
// that leads to the next level (PassGameTipsDialog).
//
// Each shows from its template under the host tagged `parentTag` ("DialogCanvas" at every call
// site), plays its open sound, fills its labels, and follows the pop-up life cycle of BaseDialog;
// the answer reaches the callback after the close animation.
//
//     StartGameSc::Show(level, balanceCoversStake, [](bool start) { ... }, "DialogCanvas");

#include <string_view>

#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "game/dialogs/LevelChoiceDialog.h"
#include "records/game_play.h"
#include "records/home.h"

namespace ts {

class Button;
class Text;

class StartGameSc : public LevelChoiceDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/首页弹窗/开启关卡前/StartGameDialog";

    Ref<Text> contentTextView;       // the stake
    Ref<Text> bonusTextView;         // the reward
    Ref<GameObject> amountLowPanel;  // shown when the balance does not cover the stake
    Ref<Text> startGameBtnText;      // "Start", or "Top Up" when the balance is too low
    Ref<Text> passRatioTextView;     // the pass rate
    Ref<Text> levelTitleText;        // "Level N"

    // `canStartGame`: the balance covers the stake. The answer is true for the confirm button
    // (start, or go and top up).
    static StartGameSc* Show(const GameLevelBean& data, bool canStartGame, LevelChoice onClick,
                             std::string_view parentTag);
    void InitView(const GameLevelBean& data, bool canStartGame);

    TS_COMPONENT(StartGameSc, LevelChoiceDialog)
    TS_REQUIRED(contentTextView, bonusTextView, amountLowPanel, startGameBtnText, passRatioTextView,
                levelTitleText)
};

class StartLevelGameSc : public LevelChoiceDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/首页弹窗/开启关卡前/StartLevelDialog";

    Ref<Text> contentTextView;    // stake and reward
    Ref<Text> passRatioTextView;  // the pass rate
    Ref<Text> levelTitleText;     // "Level N"

    static StartLevelGameSc* Show(const GameLevelBean& data, LevelChoice onClick, std::string_view parentTag);
    void InitView(const GameLevelBean& data);

    TS_COMPONENT(StartLevelGameSc, LevelChoiceDialog)
    TS_REQUIRED(contentTextView, passRatioTextView, levelTitleText)
};

class StartNextGameSc : public LevelChoiceDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/首页弹窗/开启关卡前/StartNextGameDialog";

    Ref<Text> bonusTextView;   // the reward
    Ref<Text> levelTitleText;  // "Level N"

    static StartNextGameSc* Show(const GameLevelBean& data, LevelChoice action, std::string_view parentTag);
    void InitView(const GameLevelBean& data);
    // Closes without changing the answer.
    void CloseNow() override;

    TS_COMPONENT(StartNextGameSc, LevelChoiceDialog)
    TS_REQUIRED(bonusTextView, levelTitleText)
};

// No answer: every button just closes it.
class TodayCompleteSc : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/首页弹窗/开启关卡前/TodayCompleteDialog";

    Ref<Text> bonusTextView;  // today's bonus
    Ref<Button> confirmButton;
    Ref<Button> cancelButton;
    Ref<Button> closeButton;

    static TodayCompleteSc* Show(const GameLevel2Bean& data, std::string_view parentTag);
    void InitView(const GameLevel2Bean& data);
    void OnConfirm() { CloseDialog(); }
    void OnCancel() { CloseDialog(); }
    void CloseNow() { CloseDialog(); }

    TS_COMPONENT(TodayCompleteSc, BaseDialog)
    TS_REQUIRED(bonusTextView, confirmButton, closeButton)
    TS_FIELDS(cancelButton)
    TS_HANDLERS(OnConfirm, OnCancel, CloseNow)
};

// Plays no close sound.
class PassGameTipsDialog : public LevelChoiceDialog {
public:
    static constexpr std::string_view kTemplate =
        "Prefer/Slot/首页弹窗/开启关卡前/PassGameTipsDialog/PassGameTipsDialogSlot";

    Ref<Text> nextLevelTitle;  // the next level's stake
    Ref<Text> passNumber;      // players who passed it
    Ref<Text> passBouns;       // rewards paid on it

    static PassGameTipsDialog* Show(const PassGameResultBean& data, LevelChoice action,
                                    std::string_view parentTag);
    void InitView(const PassGameResultBean& data);

    TS_COMPONENT(PassGameTipsDialog, LevelChoiceDialog)
    TS_REQUIRED(nextLevelTitle, passNumber, passBouns)
};

}  // namespace ts
