/*
 * Shows a pass result and serves the page's buttons: the next-level offer, the request that marks
 * the pass as shown, and the way home. SetDataWithShow must come first, since the offer and the
 * request use the data and OrderId it stores.
 */
#include "game/dialogs/PassGamePageScript.h"

#include <string>

#include "engine/graphics/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/widgets/Button.h"
#include "game/dialogs/LevelBoard.h"
#include "game/dialogs/LevelText.h"
#include "game/dialogs/NextLevelOffer.h"
#include "ui/SingleTextDialog.h"

namespace ts {

void PassGamePageScript::SetDataWithShow(const PassGameResultBean& result, int32_t orderId) {
    data = result;
    OrderId = orderId;
    gameObject()->SetActive(true);
    _moneyText->SetText(leveltext::FormatKey("10051", {leveltext::Money(data.RewardAmount)}));
    returnCapitalTextView->SetText(leveltext::FormatKey("10051", {leveltext::Money(data.RequireAmount)}));
}

void PassGamePageScript::ToNextGameLevel() {
    if (!panelScript) return;
    // The offer gets its own copy of data, so a later SetDataWithShow does not alter one already
    // running.
    StartCoroutine(OfferNextLevel(panelScript, data,
                                  [](LevelBoard& board, int level) { board.ToNextGameLevel(level); }));
}

void PassGamePageScript::UpdateById() {
    UserPassRecordIdBean request;
    request.UserGameRecordId = OrderId;
    request.IsShow = true;
    // Success shows nothing; a failure shows msg in a dialog.
    postTask_.Post<bool>(Api::UpdateById, request, [](bool isOk, std::string msg, bool) {
        if (!isOk) SingleTextDialog::Show("", msg, nullptr, "DialogCanvas");
    });
}

void PassGamePageScript::BackHome() {
    if (LevelBoard* board = panelScript.Get()) board->Back2Home("", 0);
}

}  // namespace ts
