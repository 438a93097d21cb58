#pragma once
// TodaysBonesDialog: the daily bonus, a text and a claim button.
//
// Confirm does not close the dialog: it calls `onClick(dialog, true)`, and the home page closes
// it with CloseNow() once the claim succeeded, so a failed claim can be tried again. Cancel, back
// and CloseNow() close it; after the close animation `onClick(nullptr, false)` runs.

#include <functional>
#include <string_view>

#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "ui/BaseDialog.h"

namespace ts {

class Text;

class TodaysBonesDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/首页弹窗/每日奖励/TodaysBonesDialogSlot";
    using OnClick = std::function<void(TodaysBonesDialog* dialog, bool result)>;

    Ref<Text> contentTextView;
    OnClick onClick;
    bool result = false;

    static TodaysBonesDialog* Show(std::string_view contentText, OnClick onClick, std::string_view parentTag);

    void OnConfirm();
    void OnCancel();
    void CloseNow();

    TS_COMPONENT(TodaysBonesDialog, BaseDialog)
    TS_REQUIRED(contentTextView)
    TS_HANDLERS(OnConfirm, OnCancel, CloseNow)

protected:
    void InvokeCallback() override;
};

}  // namespace ts
