#include "game/dialogs/PassGamePageScript.h"

#include <string>

#include "engine/graphics/Text.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/widgets/Button.h"
#include "game/dialogs/LevelBoard.h"
#include "game/dialogs/LevelEntryDialogs.h"
#include "game/dialogs/LevelText.h"
#include "ui/SingleTextDialog.h"

namespace ts {

void PassGamePageScript::OnDisable() {
    postTask_.StopAll();
}

void PassGamePageScript::SetDataWithShow(const PassGameResultBean& result, int32_t orderId) {
    data = result;
    OrderId = orderId;
    gameObject()->SetActive(true);
    if (Text* t = _moneyText.Get())
        t->SetText(leveltext::FormatKey("10051", {leveltext::Money(data.RewardAmount)}));
    if (Text* t = returnCapitalTextView.Get())
        t->SetText(leveltext::FormatKey("10051", {leveltext::Money(data.RequireAmount)}));
}

void PassGamePageScript::ToNextGameLevel() {
    if (!panelScript) return;
    if (data.NextLevelNum < 0) {
        panelScript->Back2Home(LevelBoard::kHomeShowDialog, 0);
        return;
    }
    const PassGameResultBean pass = data;
    PassGameTipsDialog::Show(
        pass,
        [board = panelScript, pass](bool accepted) {
            if (!board) return;
            if (!accepted) {
                board->Back2Home("", 0);
                return;
            }
            GameLevelBean level;
            level.LevelNum = pass.NextLevelNum;
            level.RewardAmount = pass.NextRewardAmount;
            level.RequireAmount = pass.NextRequireAmount;
            level.ShowWinRate = pass.NextShowWinRate;
            const bool canStart = pass.canStartNextLevelGame();
            StartGameSc::Show(
                level, canStart,
                [board, canStart, next = pass.NextLevelNum](bool start) {
                    if (!board) return;
                    if (start && canStart)
                        board->ToNextGameLevel(next);
                    else
                        board->Back2Home(start ? LevelBoard::kHomeToRecharge : "", 0);
                },
                "DialogCanvas");
        },
        "DialogCanvas");
}

void PassGamePageScript::UpdateById() {
    UserPassRecordIdBean request;
    request.UserGameRecordId = OrderId;
    request.IsShow = true;
    postTask_.Post<bool>(Api::UpdateById, request, [](bool isOk, std::string msg, bool) {
        if (!isOk) SingleTextDialog::Show("", msg, nullptr, "DialogCanvas");
    });
}

void PassGamePageScript::BackHome() {
    if (LevelBoard* board = panelScript.Get()) board->Back2Home("", 0);
}

void PassGamePageScript::Register(ComponentRegistry& registry) {
    registry.Register<PassGamePageScript>("PassGamePageScript")
        .Field("panelScript", &PassGamePageScript::panelScript)
        .Field("_moneyText", &PassGamePageScript::_moneyText)
        .Field("_ToNextLevelBtn", &PassGamePageScript::_ToNextLevelBtn)
        .Field("returnCapitalTextView", &PassGamePageScript::returnCapitalTextView)
        .Field("updateByIdButton", &PassGamePageScript::updateByIdButton)
        .Field("homeButton", &PassGamePageScript::homeButton)
        .Handler("ToNextGameLevel", &PassGamePageScript::ToNextGameLevel)
        .Handler("UpdateById", &PassGamePageScript::UpdateById)
        .Handler("BackHome", &PassGamePageScript::BackHome);
}

}  // namespace ts
