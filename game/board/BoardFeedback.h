#pragma once
// BoardFeedback: the board's part that tells the player — one-shot clips, vibration, toasts and the
// shared loading overlay.
//
// Each goes through the page's BoardServices when it has one (the board tool's and the tests'
// recorders), and otherwise through the UI kit: the clip through AudioHelper and the vibration
// through the platform, each only while its switch is on, the toast over "DialogCanvas" and the
// overlay on "LoadingCanvas".

#include <string>

#include "engine/scene/Ref.h"

namespace ts {

class PanelScript;

class BoardFeedback {
public:
    explicit BoardFeedback(PanelScript& board);

    void PlayClip(const std::string& clip) const;
    void Vibrate() const;
    // The localised text of `key`.
    void Toast(const char* key) const;
    void ToastText(const std::string& text) const;
    void ShowLoading(bool shown) const;

private:
    Ref<PanelScript> board_;
};

}  // namespace ts
