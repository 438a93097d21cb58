/*
 * Takes a prop from button press to effect. Press checks that the prop can be used and asks in a
 * dialog; a yes sends the request, and its answer updates the availability flag before Revoke,
 * MoveToBag or Shuffle acts on the tray and tiles. The flags live on the board and are shared with
 * BoardOutcome, which reads the revive flag to choose its panel. Revive sends its request
 * directly, with no dialog here.
 */
#include "game/board/BoardProps.h"

#include "core/UserUtils.h"
#include "engine/graphics/Image.h"
#include "engine/scene/GameObject.h"
#include "engine/widgets/Button.h"
#include "game/GetPropDialogScript.h"
#include "game/NumberConerSc.h"
#include "game/PanelScript.h"
#include "game/SellPanelScript.h"

namespace ts {

BoardProps::BoardProps(PanelScript& board) : board_(&board) {}

void BoardProps::BindButtons() {
    PanelScript& board = *board_;
    auto bind = [&](const Ref<GameObject>& button, PropsType propsType) {
        if (auto* press = button->GetComponent<Button>())
            press->onClick.AddListener([owner = board_, propsType] { owner->props().Press(propsType); },
                                       &board);
    };
    bind(board.MoveOutBtn, PropsType::MoveOut);
    bind(board.RevokeBtn, PropsType::Revoke);
    bind(board.UpsetBtn, PropsType::Upset);
}

// Returns a reference so that the same lookup serves the check in Press and the write when the
// answer arrives. Every type other than the three buttons' maps to the revive flag.
bool& BoardProps::FlagOf(PropsType propsType) {
    PanelScript& board = *board_;
    switch (propsType) {
        case PropsType::MoveOut:
            return board.HasMoveOutTimes;
        case PropsType::Revoke:
            return board.HasRevokeTimes;
        case PropsType::Upset:
            return board.HasUpsetTimes;
        default:
            return board.HasReviveTimes;
    }
}

void BoardProps::Press(PropsType propsType) {
    PanelScript& board = *board_;
    const SellPanelScript* tray = board.sellPanelScript.Get();
    // Checked before the movement test, so a used-up prop is explained even while tiles move; a
    // press during movement or a lock is ignored without a message.
    if (!FlagOf(propsType)) {
        board.feedback().Toast("10097");
        return;
    }
    if (board.tiles().IsMoving() || board.isLock || !board.levelInfoByLevelData) return;
    // A missing tray counts as no history. A triple empties the list, so a press right after one
    // ends here until another tile is tapped.
    if (propsType == PropsType::Revoke && !(tray && tray->HasHistory())) {
        board.feedback().Toast("10099");
        return;
    }
    if (propsType == PropsType::MoveOut && !(tray && tray->HasIconSlot() && tray->HasEmptyBag())) {
        board.feedback().Toast("10098");
        return;
    }
    // The service's price comes first, then the last balance record: with a TandleConsumeNum of 30
    // the dialog gets 30. With neither, the default Decimal is passed on.
    Decimal price;
    if (board.services.propPrice)
        price = board.services.propPrice();
    else if (UserUtils::diamondBalanceResultData)
        price = Decimal(UserUtils::diamondBalanceResultData->TandleConsumeNum);
    // The dialog may answer after the board is gone.
    auto onChoice = [owner = board_, propsType](bool confirmed) {
        if (!confirmed || !owner) return;
        owner->requests().UseProp(propsType, [owner, propsType](bool isOk, bool hasTimes) {
            // Checked a second time because the board can also go away between the confirmation
            // and the server's answer.
            if (!owner) return;
            BoardProps& props = owner->props();
            // The flag and badges follow the answer even when it is a refusal, which is why the
            // isOk test comes after them.
            props.FlagOf(propsType) = hasTimes;
            props.ShowAvailability();
            if (!isOk) return;
            if (propsType == PropsType::Revoke) props.Revoke();
            if (propsType == PropsType::MoveOut) props.MoveToBag();
            if (propsType == PropsType::Upset) props.Shuffle();
        });
    };
    if (propsType == PropsType::Revoke)
        GetPropDialogScript::ShowGetRevokePropPropDialog(price, onChoice, "DialogCanvas");
    if (propsType == PropsType::MoveOut)
        GetPropDialogScript::ShowGetMoveOutPropDialog(price, onChoice, "DialogCanvas");
    if (propsType == PropsType::Upset)
        GetPropDialogScript::ShowGetUpSetPropDialog(price, onChoice, "DialogCanvas");
}

void BoardProps::ResetForPlay() {
    PanelScript& board = *board_;
    // The revive flag is reset as well, though it has no button or badge here; the game-over panel
    // shows its effect.
    board.HasMoveOutTimes = board.HasRevokeTimes = board.HasUpsetTimes = board.HasReviveTimes = true;
    ShowAvailability();
}

void BoardProps::ShowAvailability() {
    PanelScript& board = *board_;
    auto show = [&](const Ref<GameObject>& button, const Ref<NumberConerSc>& badge, bool available) {
        if (auto* image = button->GetComponent<Image>())
            image->SetColor(available ? Color::White() : board.unEnableColor);
        badge->UpdateNumber(available ? 1 : 0);
    };
    show(board.MoveOutBtn, board.MoveOutNumber, board.HasMoveOutTimes);
    show(board.RevokeBtn, board.RevokeNumber, board.HasRevokeTimes);
    show(board.UpsetBtn, board.UpsetNumber, board.HasUpsetTimes);
}

void BoardProps::Revive() {
    board_->requests().UseProp(PropsType::Revive, [owner = board_](bool isOk, bool hasTimes) {
        if (!owner) return;
        owner->HasReviveTimes = hasTimes;
        // The conditions run in order, so the tray tries the revive only after a granted request,
        // and play resumes only if the tray reports success.
        if (isOk && owner->sellPanelScript && owner->sellPanelScript->Revive()) owner->outcome().Revived();
    });
}

void BoardProps::Revoke() {
    PanelScript& board = *board_;
    SellPanelScript* tray = board.sellPanelScript.Get();
    if (!tray || tray->IsHasAnimationRunning()) return;
    // RevokeToBag gets the first try. If it returns false and an entry is left, the last tapped
    // tile goes back to the board instead.
    if (!tray->RevokeToBag() && tray->HasHistory()) {
        // The tile is read before RemoveLastHistory, since the list owns the entry. If the tile no
        // longer exists, just the entry is dropped.
        if (ItemSlotScript* tile = tray->GetHistory().back()->item.Get()) board.tiles().PutBack(*tile);
        tray->RemoveLastHistory();
    }
    ShowAvailability();
}

void BoardProps::MoveToBag() {
    SellPanelScript* tray = board_->sellPanelScript.Get();
    // The tray may have started moving while the dialog and request ran, so its rest is checked
    // again before the move.
    if (tray && !tray->IsHasAnimationRunning() && tray->MoveToBag()) ShowAvailability();
}

void BoardProps::Shuffle() {
    PanelScript& board = *board_;
    // Undo entries keep probe points from the moment of the tap, so they are dropped before the
    // tiles are shuffled.
    if (board.sellPanelScript) board.sellPanelScript->ClearHistory();
    board.feedback().PlayClip("Sound/game/shuffle");
    board.tiles().Shuffle();
}

}  // namespace ts
