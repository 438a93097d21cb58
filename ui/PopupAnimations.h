#pragma once
// The open and close animations of pop-ups, for templates that bring no animator of their own.
//
// Both controllers rest in "Hidden" (transparent) until "OpenPanel"; from any state "OpenPanel"
// plays "Open" and "ClosePanel" plays "Close". The clips fade the object's canvas group and call
// the animation-end handlers at their last frame:
//   dialog  Open 0.22 s (OnOpenAnimationRunEnd), Close 0.18 s (OnCloseAnimationRunEnd)
//   toast   Open 0.2 s, rising 40 units (OnShowToast at the start, OnOpenAnimationRunEnd at the
//           end), Close 0.25 s (OnCloseAnimationRunEnd)

#include <memory>

#include "engine/anim/AnimationClip.h"

namespace ts {

class Animator;
class GameObject;

inline constexpr float kDialogOpenSeconds = 0.22f;
inline constexpr float kDialogCloseSeconds = 0.18f;
inline constexpr float kToastOpenSeconds = 0.2f;
inline constexpr float kToastCloseSeconds = 0.25f;

std::shared_ptr<const AnimatorController> DialogAnimatorController();
std::shared_ptr<const AnimatorController> ToastAnimatorController();

// The object's animator, given `fallback` (and a canvas group for its fades) when it has none or
// one without a controller.
Animator* EnsurePopupAnimator(GameObject& object, const std::shared_ptr<const AnimatorController>& fallback);

}  // namespace ts
