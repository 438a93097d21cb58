#include "game/dialogs/LevelChoiceDialog.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/widgets/Button.h"

namespace ts {

void LevelChoiceDialog::Awake() {
    BaseDialog::Awake();
    if (Button* b = confirmButton.Get()) b->onClick.AddListener([this] { OnConfirm(); }, this);
    if (Button* b = cancelButton.Get()) b->onClick.AddListener([this] { OnCancel(); }, this);
    if (Button* b = closeButton.Get()) b->onClick.AddListener([this] { CloseNow(); }, this);
}

void LevelChoiceDialog::OnConfirm() {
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
