/*
 * Passes each kind of feedback to the matching callback in the board's services, or to the UI kit
 * if that callback is empty. The choice is made per callback and at every call, so a page can
 * replace the sound alone and keep the standard toasts.
 */
#include "game/board/BoardFeedback.h"

#include "core/LangConst.h"
#include "game/PanelScript.h"
#include "ui/AudioHelper.h"
#include "ui/ControlUtils.h"
#include "ui/Loading.h"
#include "ui/Toast.h"

namespace ts {

BoardFeedback::BoardFeedback(PanelScript& board) : board_(&board) {}

void BoardFeedback::PlayClip(const std::string& clip) const {
    if (board_->services.playSound)
        board_->services.playSound(clip);
    else
        AudioHelper::Playing(clip, 1.0f, true);
}

void BoardFeedback::Vibrate() const {
    if (board_->services.vibrate)
        board_->services.vibrate();
    else
        ControlUtils::CallVibrate(true);
}

void BoardFeedback::Toast(const char* key) const {
    // Going through ToastText lets the toast callback receive keyed messages too, already
    // localised.
    ToastText(LangConst::GetValue(key));
}

void BoardFeedback::ToastText(const std::string& text) const {
    if (board_->services.toast)
        board_->services.toast(text);
    else
        Toast::Show(text, "DialogCanvas");
}

void BoardFeedback::ShowLoading(bool shown) const {
    if (board_->services.loading)
        board_->services.loading(shown);
    else if (shown)
        Loading::Show("LoadingCanvas");
    else
        Loading::Hide();
}

}  // namespace ts
