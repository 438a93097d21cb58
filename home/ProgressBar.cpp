/*
 * Animates the width of a fill image inside its frame and reports the width reached. Awake
 * measures the frame once, and later widths are scaled from that measure, so a frame resized
 * afterwards is not followed. Visible and Invisible act only on a change of state, judged by the
 * object's own active flag.
 */
#include "home/ProgressBar.h"

#include <algorithm>
#include <utility>

#include "engine/graphics/Image.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"

namespace ts {

void ProgressBar::Awake() {
    const Vector2 frame = rectTransform()->size();
    // A frame of 200 x 20 with padding 4 leaves 192 x 12; the lower bound of 0 covers frames
    // smaller than their margins.
    usableWidth_ = std::max(0.0f, frame.x - 2 * padding);
    barHeight_ = std::max(0.0f, frame.y - 2 * padding);
    RectTransform* bar = progressBar->rectTransform();
    bar->SetAnchors({0, 0.5f}, {0, 0.5f});
    // With anchor and pivot on the left edge, a change of width moves only the right end.
    bar->SetPivot({0, 0.5f});
    bar->SetAnchoredPosition({padding, 0});
    SetFillWidth(0);
}

void ProgressBar::SetFillWidth(float width) {
    progressBar->rectTransform()->SetSizeDelta({width, barHeight_});
}

float ProgressBar::shownFraction() const {
    // Avoids a division by zero before Awake or in a frame without usable width.
    if (usableWidth_ <= 0) return 0;
    return progressBar->rectTransform()->sizeDelta().x / usableWidth_;
}

void ProgressBar::SetOnProgressChangeListener(Listener listener) {
    listener_ = std::move(listener);
    Visible();
}

void ProgressBar::RemoveListener() {
    listener_ = nullptr;
    Invisible();
}

void ProgressBar::UpdateProgress(float percentage) {
    const float p = std::clamp(percentage, 0.0f, 1.0f);
    GameObject* fill = progressBar->gameObject();
    KillTweens(fill);
    DOSizeDelta(fill->rectTransform(), {p * usableWidth_, barHeight_}, kStepSeconds).OnComplete([this] {
        // The listener is looked up when the animation ends, not when it starts.
        if (listener_) listener_(shownFraction());
    });
}

void ProgressBar::Visible() {
    if (gameObject()->activeSelf()) return;
    KillTweens(progressBar->gameObject());
    SetFillWidth(0);
    gameObject()->SetActive(true);
}

void ProgressBar::Invisible() {
    if (!gameObject()->activeSelf()) return;
    GameObject* fill = progressBar->gameObject();
    KillTweens(fill);
    DOSizeDelta(fill->rectTransform(), {usableWidth_, barHeight_}, kFinishSeconds).OnComplete([this] {
        gameObject()->SetActive(false);
    });
}

}  // namespace ts
