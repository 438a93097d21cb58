#pragma once
// ProgressBar: the splash screen's progress bar. The component sits on the bar's frame; the
// filled bar (`progressBar`) grows from the frame's left edge inside a margin of `padding` on
// every side.
//
// UpdateProgress(p) animates the fill to p (clamped to 0..1) of the usable width over one
// second; when that animation ends the listener hears the fraction reached. A newer update
// replaces a running animation, so the listener hears only the last one. Setting a listener shows
// the bar, removing it hides the bar (after a short run to full width).

#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"

namespace ts {

class Image;

class ProgressBar : public Component {
public:
    static constexpr float kStepSeconds = 1.0f;
    static constexpr float kFinishSeconds = 0.1f;

    Ref<Image> progressBar;  // the filled bar
    float padding = 4;

    using Listener = std::function<void(float reached)>;
    // Stores the listener and shows the bar.
    void SetOnProgressChangeListener(Listener listener);
    // Clears the listener and hides the bar.
    void RemoveListener();
    void UpdateProgress(float percentage);
    // Shows a hidden bar, empty.
    void Visible();
    // Runs a shown bar to full width in kFinishSeconds, then hides it.
    void Invisible();

    // The fill's width as a fraction of the usable width.
    float shownFraction() const;

    void Awake() override;

    TS_COMPONENT(ProgressBar, Component)
    TS_REQUIRED(progressBar)
    TS_FIELDS(padding)

private:
    void SetFillWidth(float width);

    float usableWidth_ = 0;
    float barHeight_ = 0;
    Listener listener_;
};

}  // namespace ts
