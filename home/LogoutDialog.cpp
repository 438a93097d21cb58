/*
 * Stores the player's answer in `result`, closes the dialog and hands that answer to the callback
 * once.
 */
#include "home/LogoutDialog.h"

#include <utility>

namespace ts {

LogoutDialog* LogoutDialog::Show(std::function<void(bool result)> onClick, std::string_view parentTag) {
    auto* dialog = Create<LogoutDialog>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    dialog->btnAction = std::move(onClick);
    dialog->PlayOpenSound();
    return dialog;
}

void LogoutDialog::OnConfirm() {
    // A press while the dialog is closing is ignored, so the first answer still stands when
    // InvokeCallback reads it.
    if (isClosing()) return;
    result = true;
    CloseDialog();
}

void LogoutDialog::OnCancel() {
    if (isClosing()) return;
    result = false;
    CloseDialog();
}

void LogoutDialog::InvokeCallback() {
    if (!btnAction) return;
    auto action = std::move(btnAction);  // once, and safe if it loads another scene
    action(result);
}

}  // namespace ts
