#pragma once
// InvitationRewardRulesDialog: the rules of the invitation rewards in a dialog; no callback.

#include <string_view>

#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "ui/BaseDialog.h"

namespace ts {

class Text;

class InvitationRewardRulesDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/邀请有奖/规则弹窗_邀请奖励";

    Ref<Text> contentTextView;

    static InvitationRewardRulesDialog* Show(std::string_view contentText, std::string_view parentTag);
    // Closes it as the back key does.
    void CloseNow() { CloseDialog(); }

    TS_COMPONENT(InvitationRewardRulesDialog, BaseDialog)
    TS_REQUIRED(contentTextView)
    TS_HANDLERS(CloseNow)
};

}  // namespace ts
