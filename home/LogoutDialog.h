#pragma once
// LogoutDialog: asks whether to log out of the account. `btnAction(result)` runs after the close
// animation: true when the player confirmed, false for cancel, the close button and the back key.
// See BaseDialog for the life cycle.

#include <functional>
#include <string_view>

#include "engine/scene/ComponentDeclaration.h"
#include "ui/BaseDialog.h"

namespace ts {

class LogoutDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Base/LogoutDialogSlot";

    std::function<void(bool result)> btnAction;
    bool result = false;

    static LogoutDialog* Show(std::function<void(bool result)> onClick, std::string_view parentTag);

    void OnConfirm();
    void OnCancel();

    TS_COMPONENT(LogoutDialog, BaseDialog)
    TS_HANDLERS(OnConfirm, OnCancel)

protected:
    void InvokeCallback() override;
};

}  // namespace ts
