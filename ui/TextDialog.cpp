/*
 * Creates a two-button dialog whose callback learns which button was chosen. The static overloads
 * all end in Show, which returns null, dropping the callback uncalled, when creation fails.
 * OnCancel and OnConfirm store the answer in `result` before closing, and InvokeCallback passes it
 * on.
 */
#include "ui/TextDialog.h"

#include "core/LangConst.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/widgets/Button.h"
#include "ui/DialogCaption.h"

namespace ts {

TextDialog* TextDialog::ShowText(std::string_view content, std::string_view parentTag) {
    return ShowText(content, nullptr, parentTag);
}

TextDialog* TextDialog::ShowText(std::string_view content, OnClick onClick, std::string_view parentTag) {
    return Show(LangConst::GetValue(kTitleKey), content, std::move(onClick), parentTag);
}

TextDialog* TextDialog::Show(std::string_view title, std::string_view content, OnClick onClick,
                             std::string_view parentTag) {
    auto* dialog = Create<TextDialog>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    dialog->btnAction = std::move(onClick);
    dialog->PlayOpenSound();
    dialog->FillTextView(dialog->titleBar.Get(), dialog->titleText.Get(), title, dialog->contentText.Get(),
                         content);
    return dialog;
}

void TextDialog::SetCancelBtnText(std::string_view text) {
    SetCaption(cancelText.Get(), text);
}

void TextDialog::SetConfirmBtnText(std::string_view text) {
    SetCaption(confirmText.Get(), text);
}

void TextDialog::OnCancel() {
    // Ignores taps while the dialog is closing, so the first answer stands: Confirm followed by
    // Cancel still reports true.
    if (isClosing()) return;
    result = false;
    CloseDialog();
}

void TextDialog::OnConfirm() {
    if (isClosing()) return;
    result = true;
    CloseDialog();
}

void TextDialog::InvokeCallback() {
    // A dialog shown without a callback has an empty function here, and calling that would throw.
    if (btnAction) {
        OnClick action = std::move(btnAction);  // at most once, and safe if it shows another dialog
        action(result);
    }
}

}  // namespace ts
