#pragma once
// TaskDialog: the ways to earn diamonds when the balance is too low: share, invite or top up.
// Each way shows what one share or one invited friend pays, from the server's task list.
//
// The answer reaches `onClick` after the close animation: 0 cancel or back, 1 share, 2 invite,
// 3 top up (which also opens the shop through the engine's ShopOpener). Offer() is what the
// level board shows with its task list: the dialog, then the invite-with-prize dialog the answer
// leads to (through the engine's InviteDialogOpener) and, after a share, the share-success dialog.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "records/home.h"
#include "ui/BaseDialog.h"

namespace ts {

class Text;

class TaskDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/首页弹窗/任务/TaskDialogSlot";
    enum Result { kCancel = 0, kShare = 1, kInvite = 2, kRecharge = 3 };

    Ref<Text> ContentText;
    Ref<Text> ShareFriends;
    Ref<Text> ShareFriendsCoin;
    Ref<Text> InvitationFriends;
    Ref<Text> InvitationFriendsCoin;
    std::vector<TandleTaskDataBean> data;
    std::function<void(int result)> onClick;
    int result = kCancel;

    static TaskDialog* Show(std::vector<TandleTaskDataBean> data, std::function<void(int)> onClick,
                            std::string_view parentTag);
    // The board's offer: the dialog for `tasks`, then what its answer leads to. `refreshBalance`
    // runs after a share was made and after each share report of the success dialog.
    static TaskDialog* Offer(std::vector<TandleTaskDataBean> tasks, std::function<void()> refreshBalance);

    void shareBtnClick();
    void inviteBtnClick();
    void goONChargeBtnClick();
    void OnCancel();

    TS_COMPONENT(TaskDialog, BaseDialog)
    TS_REQUIRED(ShareFriendsCoin, InvitationFriendsCoin)
    TS_FIELDS(ContentText, ShareFriends, InvitationFriends)
    TS_HANDLERS(shareBtnClick, inviteBtnClick, goONChargeBtnClick, OnCancel)

protected:
    void InvokeCallback() override;

private:
    void InitView();
    void CloseWith(int value);
};

}  // namespace ts
