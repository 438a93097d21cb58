/*
 * Fills the dialog in two steps, the title and picture at once and the task's texts when the
 * server answers, and then follows a share to its end. ShareUser sets `ToShow` once something was
 * shared; a copy goes straight to ShareDone, while any other share waits for OnApplicationFocus.
 * `shareHandled_` keeps a share from being finished twice, and InvokeCallback passes `ToShow` and
 * the type to the caller.
 */
#include "team/InvitWPDialog.h"

#include <utility>

#include "core/AppUtil.h"
#include "core/LangConst.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "net/ApiCalls.h"
#include "team/InviteText.h"
#include "ui/Loading.h"
#include "ui/PageOpeners.h"
#include "ui/ShareHelper.h"
#include "ui/Toast.h"

namespace ts {

namespace {

constexpr std::string_view kOverlayHost = "LoadingCanvas";
constexpr std::string_view kToastHost = "DialogCanvas";

}  // namespace

InvitWPDialog* InvitWPDialog::Show(int Type, std::string shareUrl, std::function<void(bool, int)> onClick,
                                   std::string_view parentTag) {
    auto* dialog = Create<InvitWPDialog>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    // Any type other than 1 becomes an invitation, so 7 is treated as 0. The fields are set before
    // Fill, which picks the task, picture and title by them.
    dialog->DialogType = Type == kShare ? kShare : kInvite;
    dialog->onClick = std::move(onClick);
    dialog->shareUrl = std::move(shareUrl);
    dialog->Fill();
    return dialog;
}

void InvitWPDialog::Fill() {
    PlayOpenSound();
    GetTaskData();
    // The type is the index into the sprites: with a single sprite, type 1 fails 1 < 1 and the
    // template's picture stays.
    if (static_cast<size_t>(DialogType) < moneySprites.size() && moneySprites[DialogType])
        ShowImage->SetSprite(moneySprites[DialogType]);
    TitleText->SetText(LangConst::GetValue(DialogType == kInvite ? "10161" : "10162"));
    if (GameObject* friends = friendsButton.Get()) friends->SetActive(DialogType == kInvite);
}

// A request stopped by closing the dialog never answers: its overlay goes with the dialog.
void InvitWPDialog::OnDisable() {
    // One Hide is enough whatever the count, as HideOverlay also calls it only once.
    if (overlays_ > 0) Loading::Hide();
    overlays_ = 0;
}

void InvitWPDialog::ShowOverlay() {
    ++overlays_;
    Loading::Show(kOverlayHost);
}

void InvitWPDialog::HideOverlay() {
    if (overlays_ > 0 && --overlays_ == 0) Loading::Hide();
}

void InvitWPDialog::GetTaskData() {
    ShowOverlay();
    TaskParamBean request;
    request.code = DialogType == kInvite ? "TandleChance_Invite_Bidding" : "TandleChance_Share";
    Post<TandleTaskDataBean>(*this, Api::getTandleTaskData, request,
                             [this](bool isOk, std::string /*msg*/, TandleTaskDataBean task) {
                                 HideOverlay();
                                 if (!isOk)
                                     return;  // the template's texts stay; the given address still shares
                                 stItem = std::move(task);
                                 // An address given by the caller wins over the task's. With a
                                 // blank one there is nothing to share until this answer arrives.
                                 if (invitetext::IsBlank(shareUrl)) shareUrl = stItem->ShareUrl;
                                 ShowTask();
                             });
}

void InvitWPDialog::ShowTask() {
    const bool share = DialogType == kShare;
    // Only the two share or invite keys differ; the numbers go into the text in the order given
    // here, so the translations depend on that order.
    PromptText->SetText(invitetext::FormatKey(
        share ? "10165" : "10163", {std::to_string(stItem->Num), AppUtil::trimZero(stItem->DayMaxCount)}));
    butText->SetText(invitetext::FormatKey(
        share ? "10166" : "10164", {std::to_string(stItem->CompletedNum), std::to_string(stItem->TolalNum)}));
}

void InvitWPDialog::ShareUser() {
    if (shareHandled_ || isClosing()) return;
    if (invitetext::IsBlank(shareUrl)) {
        Log::Warning("InvitWPDialog: no address to share yet");
        return;
    }
    const bool invite = DialogType == kInvite;
    const ShareOutcome outcome = ShareHelper::ShareByKeys(
        invite ? "10167" : "10169", invite ? "10168" : "10170", AppUtil::GetLangUrl(shareUrl));
    // When nothing was shared `ToShow` isn't set, so later focus changes are still ignored and the
    // player can try again.
    if (outcome == ShareOutcome::kNothing) return;
    ToShow = true;
    // The desktop's copy is the share itself: no focus change follows it.
    if (outcome == ShareOutcome::kCopied) ShareDone();
}

void InvitWPDialog::OnApplicationFocus(bool hasFocus) {
    // Focus changes before a share, or while one is being finished, have no effect.
    if (!ToShow || shareHandled_) return;
    // Leaving for the share sheet takes the focus away; the share is done when it comes back.
    if (DialogType == kInvite)
        CloseDialog();
    else if (hasFocus)
        ShareDone();
}

void InvitWPDialog::ShareDone() {
    // This is set before the report goes out, so neither a tap nor a focus change can send a
    // second one while it is on its way.
    shareHandled_ = true;
    if (DialogType == kInvite) {
        CloseDialog();
        return;
    }
    ReportShare();
}

void InvitWPDialog::ReportShare() {
    ShowOverlay();
    Post<NoPayload>(*this, Api::ActivityCallback, BaseReq{}, [this](bool isOk, std::string msg, NoPayload) {
        if (!isOk) {
            HideOverlay();
            shareHandled_ = false;  // the player may share again or close
            Toast::Show(msg, kToastHost);
            return;
        }
        // The overlay stays up for the dialog that follows (the share-success dialog).
        overlays_ = 0;
        // With the count already at zero, OnDisable finds no overlay to hide.
        CloseDialog();
    });
}

void InvitWPDialog::OpenFriendsPage() {
    const auto* opener = engine().services().Find<FriendsPageOpener>();
    // Without the service the dialog stays open, so the player isn't left with neither the dialog
    // nor the page.
    if (!opener || !opener->open) {
        Log::Warning("InvitWPDialog: no invitation rewards page");
        return;
    }
    opener->open();
    CloseDialog();
}

void InvitWPDialog::InvokeCallback() {
    if (onClick) onClick(ToShow, DialogType);
}

}  // namespace ts
