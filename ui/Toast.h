#pragma once
// Toast: a short message that closes by itself ("Prefer/Base/ToastSlot", under the host tagged
// "DialogCanvas" as a rule). It stays `interval` seconds of game time (scaled, the engine clock
// of the frame), then plays its close animation and destroys itself. Toasts are not queued: each
// Show makes its own, later ones on top, each on its own timer.

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"

namespace ts {

class ComponentRegistry;
class Text;

class Toast : public Component {
public:
    static constexpr std::string_view kTemplate = "Prefer/Base/ToastSlot";
    static constexpr float kDefaultInterval = 2.0f;
    // The widest a toast grows; longer messages wrap.
    static constexpr float kMaxWidth = 960.0f;

    Ref<Text> text;
    float interval = kDefaultInterval;
    // Room around the label inside the toast (horizontal, vertical).
    float paddingX = 64.0f;
    float paddingY = 36.0f;

    static Toast* Show(std::string_view content, std::string_view parentTag);
    static Toast* Show(std::string_view content, float newInterval, std::string_view parentTag);

    // Animation handlers.
    void OnShowToast();
    void OnHideToast();
    void OnOpenAnimationRunEnd() {}
    void OnCloseAnimationRunEnd() { OnHideToast(); }
    // Sizes the toast to its message: as wide as the text needs up to kMaxWidth, as tall as the
    // wrapped text needs.
    void ListenerChange();

    float shownAt() const { return lastTime; }
    bool isClosing() const { return closing_; }

    void Awake() override;
    void Update() override;

    TS_COMPONENT(Toast, Component)
    TS_REQUIRED(text)
    TS_FIELDS(interval, paddingX, paddingY)
    TS_HANDLERS(OnShowToast, OnHideToast, OnOpenAnimationRunEnd, OnCloseAnimationRunEnd, ListenerChange)

private:
    float lastTime = 0.0f;
    float curTime = 0.0f;
    bool closing_ = false;
};

}  // namespace ts
