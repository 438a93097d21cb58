#pragma once
// LowBalanceDialog: warns that the balance is low. Its check box suppresses the warning for the
// rest of the local day (ticked when it is suppressed already); Cancel answers false, Confirm
// true, after the close animation.

#include <functional>
#include <string_view>

#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "ui/BaseDialog.h"

namespace ts {

class Toggle;

class LowBalanceDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/首页弹窗/余额不足/LowBalanceSlot";

    Ref<Toggle> checkBox;
    std::function<void(bool)> onClick;
    bool result = false;

    static LowBalanceDialog* Show(std::function<void(bool)> onClick, std::string_view parentTag);

    void OnCancel();
    void OnConfirm();
    void Start() override;

    TS_COMPONENT(LowBalanceDialog, BaseDialog)
    TS_REQUIRED(checkBox)
    TS_HANDLERS(OnCancel, OnConfirm)

protected:
    void InvokeCallback() override {
        if (onClick) onClick(result);
    }
};

}  // namespace ts
