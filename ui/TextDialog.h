#pragma once
// TextDialog: the two-button confirmation dialog ("Prefer/Base/TextDialogSlot"). The callback
// gets true when the dialog was closed by confirm, false for cancel and the back key. See
// BaseDialog for the life cycle.
//
//     TextDialog::ShowText(LangConst::GetValue("10218"), [](bool confirm) { ... }, "DialogCanvas");

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "ui/BaseDialog.h"

namespace ts {

class Button;
class Text;

using OnClick = std::function<void(bool confirm)>;

class TextDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Base/TextDialogSlot";
    static constexpr std::string_view kTitleKey = "10129";

    Ref<GameObject> titleBar;
    Ref<Button> cancel;
    Ref<Button> confirm;
    Ref<Text> titleText;
    Ref<Text> contentText;
    Ref<Text> cancelText;
    Ref<Text> confirmText;

    // Title: the text of key "10129".
    static TextDialog* ShowText(std::string_view content, std::string_view parentTag);
    static TextDialog* ShowText(std::string_view content, OnClick onClick, std::string_view parentTag);
    // An empty title hides the title strip.
    static TextDialog* Show(std::string_view title, std::string_view content, OnClick onClick,
                            std::string_view parentTag);

    void SetCancelBtnText(std::string_view text);
    void SetConfirmBtnText(std::string_view text);

    void OnCancel();
    void OnConfirm();

    TS_COMPONENT(TextDialog, BaseDialog)
    TS_REQUIRED(titleBar, cancel, confirm, titleText, contentText, cancelText, confirmText)
    TS_HANDLERS(OnCancel, OnConfirm)

protected:
    void InvokeCallback() override;

private:
    OnClick btnAction;
    bool result = false;
};

}  // namespace ts
