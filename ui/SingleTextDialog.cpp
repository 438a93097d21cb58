/*
 * Creates a one-button message dialog from its template and keeps the caller's callback until the
 * dialog hands it out. The static overloads all end in Open; the button itself only closes the
 * dialog, and InvokeCallback runs the action.
 */
#include "ui/SingleTextDialog.h"

#include "core/LangConst.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/widgets/Button.h"
#include "ui/DialogCaption.h"
#include "ui/TextDialog.h"

namespace ts {

void SingleTextDialog::ShowText(std::string_view content, std::string_view parentTag) {
    ShowText(content, nullptr, parentTag);
}

void SingleTextDialog::ShowText(std::string_view content, OnSingleClick onClick, std::string_view parentTag) {
    Show(LangConst::GetValue(TextDialog::kTitleKey), content, std::move(onClick), parentTag);
}

void SingleTextDialog::Show(std::string_view title, std::string_view content, OnSingleClick onClick,
                            std::string_view parentTag) {
    Open(title, content, std::move(onClick), parentTag);
}

SingleTextDialog* SingleTextDialog::Open(std::string_view title, std::string_view content,
                                         OnSingleClick onClick, std::string_view parentTag) {
    auto* dialog = Create<SingleTextDialog>(kTemplate, parentTag);
    // When no dialog could be created, onClick is dropped without being called.
    if (!dialog) return nullptr;
    dialog->btnAction = std::move(onClick);
    dialog->PlayOpenSound();
    dialog->FillTextView(dialog->titleBar.Get(), dialog->titleText.Get(), title, dialog->contentText.Get(),
                         content);
    return dialog;
}

void SingleTextDialog::SetConfirmBtnText(std::string_view text) {
    SetCaption(confirmText.Get(), text);
}

void SingleTextDialog::OnConfirm() {
    CloseDialog();
}

void SingleTextDialog::InvokeCallback() {
    if (btnAction) {
        // Moved into a local first, so the callable stays alive while it runs, even if the action
        // destroys this dialog.
        OnSingleClick action = std::move(btnAction);
        action();
    }
}

}  // namespace ts
