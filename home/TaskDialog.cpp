/*
 * Shows what sharing and inviting pay and turns the pressed button into one result code. The
 * buttons go through CloseWith, which stores the code and starts the close; InvokeCallback later
 * hands it to onClick. Offer builds on Show by installing an onClick that opens the invite dialog
 * in the mode the answer asks for, with the address taken from the dialog's own task list.
 */
#include "home/TaskDialog.h"

#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Text.h"
#include "home/PopupText.h"
#include "home/SharSuccDialog.h"
#include "ui/PageOpeners.h"

namespace ts {

namespace {

constexpr std::string_view kDialogHost = "DialogCanvas";

constexpr std::string_view kShareTask = "TandleChance_Share";
constexpr std::string_view kInviteTask = "TandleChance_Invite_Bidding";

// Returns a pointer into `tasks`, valid only while that vector lives unchanged. If a code occurs
// twice, the first entry wins.
const TandleTaskDataBean* TaskOf(const std::vector<TandleTaskDataBean>& tasks, std::string_view code) {
    for (const TandleTaskDataBean& task : tasks)
        if (task.TakeCode == code) return &task;
    return nullptr;
}

std::string ShareUrlOf(const std::vector<TandleTaskDataBean>& tasks, std::string_view code) {
    const TandleTaskDataBean* task = TaskOf(tasks, code);
    return task ? task->ShareUrl : std::string();
}

// What one completion of the task pays, as the server's task list says; nothing when the list
// does not hold the task, rather than a figure the server would not pay.
std::string RewardText(const std::vector<TandleTaskDataBean>& tasks, std::string_view code) {
    const TandleTaskDataBean* task = TaskOf(tasks, code);
    return task ? popuptext::FormatKey("10347", {std::to_string(task->Num)}) : std::string();
}

}  // namespace

TaskDialog* TaskDialog::Show(std::vector<TandleTaskDataBean> data, std::function<void(int)> onClick,
                             std::string_view parentTag) {
    auto* dialog = Create<TaskDialog>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    dialog->data = std::move(data);
    dialog->onClick = std::move(onClick);
    // InitView reads data for the reward texts, so it has to follow the move above.
    dialog->InitView();
    return dialog;
}

void TaskDialog::InitView() {
    PlayOpenSound();
    ShareFriendsCoin->SetText(RewardText(data, kShareTask));
    InvitationFriendsCoin->SetText(RewardText(data, kInviteTask));
}

void TaskDialog::CloseWith(int value) {
    // The first answer counts: a second press during the close animation would otherwise overwrite
    // result.
    if (isClosing()) return;
    result = value;
    CloseDialog();
}

void TaskDialog::shareBtnClick() {
    CloseWith(kShare);
}

void TaskDialog::inviteBtnClick() {
    CloseWith(kInvite);
}

void TaskDialog::goONChargeBtnClick() {
    // CloseWith makes the same test, but only after the shop has been opened, so a second press
    // would open it again.
    if (isClosing()) return;
    if (const auto* shop = engine().services().Find<ShopOpener>(); shop && shop->open)
        shop->open();
    else
        Log::Warning("TaskDialog: page not there yet: the shop");
    CloseWith(kRecharge);
}

void TaskDialog::OnCancel() {
    CloseWith(kCancel);
}

void TaskDialog::InvokeCallback() {
    if (onClick) onClick(result);
}

TaskDialog* TaskDialog::Offer(std::vector<TandleTaskDataBean> tasks, std::function<void()> refreshBalance) {
    // Shown without a callback at first, because the callback needs a reference to the dialog that
    // this call creates.
    TaskDialog* dialog = Show(std::move(tasks), nullptr, kDialogHost);
    if (!dialog) return nullptr;
    // A Ref and not a raw pointer, so the callback can find out whether the dialog still exists.
    Ref<TaskDialog> self = dialog;
    dialog->onClick = [self, refresh = std::move(refreshBalance)](int what) {
        TaskDialog* d = self.Get();  // the answer comes before the dialog goes
        // Cancel needs no further step, and for a top-up the button has already dealt with the
        // shop.
        if (!d || (what != kShare && what != kInvite)) return;
        const auto* invite = d->engine().services().Find<InviteDialogOpener>();
        // The service must be registered and its function set; if not, the answer ends with this
        // warning.
        if (!invite || !invite->open) {
            Log::Warning("TaskDialog: page not there yet: InvitWPDialog");
            return;
        }
        if (what == kInvite) {
            // The first argument tells the two uses apart: 0 for an invitation, 1 for a share.
            invite->open(0, ShareUrlOf(d->data, kInviteTask), nullptr);
            return;
        }
        // Copied out of the task list because the callback below may run after this dialog and its
        // data are gone.
        std::string shareUrl = ShareUrlOf(d->data, kShareTask);
        invite->open(1, shareUrl, [shareUrl, refresh](bool shared, int) {
            if (shared)
                SharSuccDialog::Show(
                    shareUrl,
                    [refresh](bool) {
                        if (refresh) refresh();
                    },
                    kDialogHost);
            if (refresh) refresh();
        });
    };
    return dialog;
}

}  // namespace ts
