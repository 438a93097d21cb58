/*
 * Loads a share task, shows its count and reports new shares to the server. OnEnable starts the
 * request that fills stItem; ShareUser starts a share, and ReportShare posts it either directly or
 * from OnApplicationFocus, with ToShow carrying the pending share between the two. Both requests
 * hold the loading overlay through the counter overlays_. ShowTask and ShowProgress read stItem
 * without a test, so they may run only once it is filled.
 */
#include "home/SharSuccDialog.h"

#include <algorithm>
#include <utility>

#include "core/AppUtil.h"
#include "core/LangConst.h"
#include "engine/Log.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "home/PopupText.h"
#include "net/ApiCalls.h"
#include "ui/Loading.h"
#include "ui/ShareHelper.h"
#include "ui/Toast.h"

namespace ts {

namespace {

constexpr std::string_view kOverlayHost = "LoadingCanvas";
constexpr std::string_view kToastHost = "DialogCanvas";

}  // namespace

SharSuccDialog* SharSuccDialog::Show(std::string shareUrl, std::function<void(bool)> onClick,
                                     std::string_view parentTag) {
    auto* dialog = Create<SharSuccDialog>(kTemplate, parentTag);
    // Without a dialog both arguments are dropped and onClick never runs.
    if (!dialog) return nullptr;
    dialog->shareUrl = std::move(shareUrl);
    dialog->onClick = std::move(onClick);
    dialog->PlayOpenSound();
    return dialog;
}

void SharSuccDialog::OnEnable() {
    BaseDialog::OnEnable();
    GetTaskData();
}

// A request stopped by closing the dialog never answers: its overlay goes with the dialog.
void SharSuccDialog::OnDisable() {
    if (overlays_ > 0) Loading::Hide();
    overlays_ = 0;
}

// The task request and a report can overlap: the counter then goes 1, 2, 1, 0, and only the last
// answer hides the overlay. Each call needs one matching HideOverlay.
void SharSuccDialog::ShowOverlay() {
    ++overlays_;
    Loading::Show(kOverlayHost);
}

void SharSuccDialog::HideOverlay() {
    // The first test keeps the counter from going below zero once OnDisable has reset it.
    if (overlays_ > 0 && --overlays_ == 0) Loading::Hide();
}

void SharSuccDialog::GetTaskData() {
    ShowOverlay();
    TaskParamBean request;
    request.code = std::string(kShareTaskCode);
    Post<TandleTaskDataBean>(*this, Api::getTandleTaskData, request,
                             [this](bool isOk, std::string msg, TandleTaskDataBean task) {
                                 // Released before the result is looked at, so a failed request
                                 // does not leave the overlay up.
                                 HideOverlay();
                                 if (!isOk) {
                                     Toast::Show(msg, kToastHost);
                                     return;
                                 }
                                 stItem = std::move(task);
                                 // An address passed to Show wins; the task's own only fills a
                                 // blank one.
                                 if (popuptext::IsBlank(shareUrl)) shareUrl = stItem->ShareUrl;
                                 ShowTask();
                             });
}

void SharSuccDialog::ShowTask() {
    if (stItem->CompletedNum < stItem->TolalNum) {
        SetIcon(0);
        PromptText->SetText(popuptext::FormatKey("10173", {std::to_string(stItem->Num)}));
    } else {
        PromptText->SetText(LangConst::GetValue("10172"));
        SetIcon(1);
    }
    butText->SetText(popuptext::FormatKey(
        "10166", {std::to_string(stItem->CompletedNum), std::to_string(stItem->TolalNum)}));
}

void SharSuccDialog::ShowProgress() {
    // Caps the shown count: with 3 shares allowed, a fourth report makes CompletedNum 4, but the
    // button still says 3.
    const int done = std::min(stItem->CompletedNum, stItem->TolalNum);
    butText->SetText(popuptext::FormatKey("10166", {std::to_string(done), std::to_string(stItem->TolalNum)}));
    if (stItem->CompletedNum < stItem->TolalNum) {
        // The prompt needs no update here, since ShowTask has already written the reward and a
        // report does not change it.
        SetIcon(0);
    } else {
        SetIcon(1);
        PromptText->SetText(LangConst::GetValue("10172"));
    }
}

void SharSuccDialog::SetIcon(size_t index) {
    // A missing or empty entry in src leaves the current picture in place.
    if (index < src.size() && src[index]) icon->SetSprite(src[index]);
}

void SharSuccDialog::ShareUser() {
    if (popuptext::IsBlank(shareUrl)) {
        Log::Warning("SharSuccDialog: no address to share yet");
        return;
    }
    // The outcome decides when to report: a copy at once, an opened sheet at the next return of
    // focus, anything else not at all.
    const ShareOutcome outcome = ShareHelper::ShareByKeys("10169", "10170", AppUtil::GetLangUrl(shareUrl));
    // A desktop's copy to the clipboard is the share itself: no focus change follows it.
    if (outcome == ShareOutcome::kCopied)
        ReportShare();
    else
        ToShow = outcome == ShareOutcome::kSheetOpened;
}

void SharSuccDialog::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus || !ToShow) return;
    // Cleared before reporting, so a later focus change does not report the same share again.
    ToShow = false;
    ReportShare();
}

void SharSuccDialog::ReportShare() {
    ShowOverlay();
    Post<NoPayload>(*this, Api::ActivityCallback, BaseReq{}, [this](bool isOk, std::string msg, NoPayload) {
        HideOverlay();
        // Placed ahead of the early returns, so neither a failed report nor a missing task skips
        // the callback.
        if (onClick) onClick(true);
        if (!isOk) {
            Toast::Show(msg, kToastHost);
            return;
        }
        // A report can succeed although the task request failed, and then there is no count to
        // raise.
        if (!stItem) return;
        stItem->CompletedNum += 1;
        ShowProgress();
    });
}

void SharSuccDialog::OnCancel() {
    CloseDialog();
}

}  // namespace ts
