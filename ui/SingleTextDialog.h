#pragma once
// SingleTextDialog: the one-button message dialog ("Prefer/Base/SingleTextDialogSlot"). The back
// key acts like its button. See BaseDialog for the life cycle.

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "ui/BaseDialog.h"

namespace ts {

class Button;
class Text;

using OnSingleClick = std::function<void()>;

class SingleTextDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Base/SingleTextDialogSlot";

    Ref<GameObject> titleBar;
    Ref<Button> confirm;
    Ref<Text> titleText;
    Ref<Text> contentText;
    Ref<Text> confirmText;

    // Title: the text of key "10129".
    static void ShowText(std::string_view content, std::string_view parentTag);
    static void ShowText(std::string_view content, OnSingleClick onClick, std::string_view parentTag);
    // An empty title hides the title strip.
    static void Show(std::string_view title, std::string_view content, OnSingleClick onClick,
                     std::string_view parentTag);
    // The same, returning the dialog (null when it could not be shown).
    static SingleTextDialog* Open(std::string_view title, std::string_view content, OnSingleClick onClick,
                                  std::string_view parentTag);

    void SetConfirmBtnText(std::string_view text);
    void OnConfirm();

    TS_COMPONENT(SingleTextDialog, BaseDialog)
    TS_REQUIRED(titleBar, confirm, titleText, contentText, confirmText)
    TS_HANDLERS(OnConfirm)

protected:
    void InvokeCallback() override;

private:
    OnSingleClick btnAction;
};

}  // namespace ts
