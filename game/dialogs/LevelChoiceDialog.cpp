#include "game/dialogs/LevelChoiceDialog.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/widgets/Button.h"

namespace ts {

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

void LevelChoiceDialog::Register(ComponentRegistry& registry) {
    registry.Register<LevelChoiceDialog>("LevelChoiceDialog")
        .Inherit<BaseDialog>(registry)
        .Field("confirmButton", &LevelChoiceDialog::confirmButton)
        .Field("cancelButton", &LevelChoiceDialog::cancelButton)
        .Field("closeButton", &LevelChoiceDialog::closeButton)
        .Handler("OnConfirm", &LevelChoiceDialog::OnConfirm)
        .Handler("OnCancel", &LevelChoiceDialog::OnCancel)
        .Handler("CloseNow", &LevelChoiceDialog::CloseNow);
}

}  // namespace ts
