/*
 * Builds the fallback dialog and toast controllers in code and gives them to pop-ups. Fade makes
 * one alpha clip, PopupController joins an open and a close state with a resting Hidden one, and
 * each getter builds its controller on first call and shares it as const afterwards.
 * EnsurePopupAnimator installs the controller its caller passes.
 */
#include "ui/PopupAnimations.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace ts {
namespace {

AnimatorState Fade(std::string name, float from, float to, float seconds, Ease ease,
                   std::vector<AnimationMark> marks) {
    AnimatorState state;
    state.name = std::move(name);
    state.clip.name = state.name;
    state.clip.length = seconds;
    // Two keys span the whole clip: the dialog's Close runs from alpha 1 at 0 s to alpha 0 at 0.18
    // s.
    state.clip.alpha = {{0.0f, from, ease}, {seconds, to, ease}};
    state.clip.marks = std::move(marks);
    return state;
}

AnimatorController PopupController(std::string name, AnimatorState open, AnimatorState close) {
    AnimatorController c;
    c.name = std::move(name);
    AnimatorState hidden;
    hidden.name = "Hidden";
    hidden.clip.name = "Hidden";
    hidden.clip.alpha = {{0.0f, 0.0f, Ease::Linear}};
    c.states = {std::move(hidden), std::move(open), std::move(close)};
    c.defaultState = "Hidden";
    // The empty source name stands for any state, so ClosePanel can start Close while Open is
    // still running.
    c.transitions = {{"", "Open", "OpenPanel"}, {"", "Close", "ClosePanel"}};
    return c;
}

}  // namespace

std::shared_ptr<const AnimatorController> DialogAnimatorController() {
    static const auto controller = std::make_shared<const AnimatorController>(
        PopupController("Dialog",
                        Fade("Open", 0.0f, 1.0f, kDialogOpenSeconds, Ease::OutQuad,
                             {{kDialogOpenSeconds, "OnOpenAnimationRunEnd"}}),
                        Fade("Close", 1.0f, 0.0f, kDialogCloseSeconds, Ease::InQuad,
                             {{kDialogCloseSeconds, "OnCloseAnimationRunEnd"}})));
    return controller;
}

std::shared_ptr<const AnimatorController> ToastAnimatorController() {
    static const auto controller = [] {
        AnimatorState open = Fade("Open", 0.0f, 1.0f, kToastOpenSeconds, Ease::OutQuad,
                                  {{0.0f, "OnShowToast"}, {kToastOpenSeconds, "OnOpenAnimationRunEnd"}});
        // The rise uses the same 0.2 s and easing as the fade, so both finish together, when
        // OnOpenAnimationRunEnd is due.
        open.clip.offset = {{0.0f, {0.0f, -40.0f}, Ease::OutQuad},
                            {kToastOpenSeconds, {0.0f, 0.0f}, Ease::OutQuad}};
        AnimatorState close = Fade("Close", 1.0f, 0.0f, kToastCloseSeconds, Ease::InQuad,
                                   {{kToastCloseSeconds, "OnCloseAnimationRunEnd"}});
        return std::make_shared<const AnimatorController>(
            PopupController("Toast", std::move(open), std::move(close)));
    }();
    return controller;
}

Animator* EnsurePopupAnimator(GameObject& object, const std::shared_ptr<const AnimatorController>& fallback) {
    auto* animator = object.GetComponent<Animator>();
    // A template's own controller wins: the object is returned untouched, without even a canvas
    // group added.
    if (animator && animator->controller()) return animator;
    if (!object.GetComponent<CanvasGroup>()) object.AddComponent<CanvasGroup>();
    // An animator that merely lacks a controller is reused, so the object does not get a second
    // one.
    if (!animator) animator = object.AddComponent<Animator>();
    animator->SetController(fallback);
    return animator;
}

}  // namespace ts
