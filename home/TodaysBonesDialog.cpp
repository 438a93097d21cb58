/*
 * Shows a bonus text and leaves closing after a confirm to the owner. One callback serves both
 * events, and its first argument tells them apart.
 */
#include "home/TodaysBonesDialog.h"

#include <string>
#include <utility>

#include "engine/graphics/Text.h"

namespace ts {

TodaysBonesDialog* TodaysBonesDialog::Show(std::string_view contentText, OnClick onClick,
                                           std::string_view parentTag) {
    auto* dialog = Create<TodaysBonesDialog>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    dialog->onClick = std::move(onClick);
    dialog->PlayOpenSound();
    dialog->contentTextView->SetText(std::string(contentText));
    return dialog;
}

void TodaysBonesDialog::OnConfirm() {
    // Presses during the close animation are dropped, so no new claim starts from a closing
    // dialog.
    if (isClosing()) return;
    if (onClick) onClick(this, true);
}

void TodaysBonesDialog::OnCancel() {
    CloseNow();
}

void TodaysBonesDialog::CloseNow() {
    result = false;
    CloseDialog();
}

void TodaysBonesDialog::InvokeCallback() {
    // OnConfirm leaves result untouched, so this call passes false even after a successful claim.
    if (onClick) onClick(nullptr, result);
}

}  // namespace ts
