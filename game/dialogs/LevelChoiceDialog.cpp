/*
 * Records the player's yes or no in result_, starts the close, and hands the answer to the
 * callback later.
 */
#include "game/dialogs/LevelChoiceDialog.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/widgets/Button.h"

namespace ts {

void LevelChoiceDialog::OnConfirm() {
    // A second tap during closing must not flip the stored answer.
    if (isClosing()) return;
    result_ = true;
    CloseDialog();
}

void LevelChoiceDialog::OnCancel() {
    if (isClosing()) return;
    result_ = false;
    CloseDialog();
}

void LevelChoiceDialog::CloseNow() {
    OnCancel();
}

void LevelChoiceDialog::InvokeCallback() {
    if (!callback_) return;
    LevelChoice callback = std::move(callback_);  // once, and safe if it opens another dialog
    callback(result_);
}

}  // namespace ts
