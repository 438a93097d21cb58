#pragma once
// Easing curves: map linear progress t in [0, 1] to eased progress (0 → 0, 1 → 1; the Back and
// Elastic families overshoot in between). OutQuad is the engine's default.

namespace ts {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

float EaseValue(Ease ease, float t);

}  // namespace ts
