/*
 * Turns scaler settings and a screen size into a scale and the canvas size in canvas units,
 * raising sizes below one pixel to one so the divisions and logarithms stay defined.
 */
#include "engine/ui/CanvasScaling.h"

#include <algorithm>
#include <cmath>

namespace ts {

CanvasScaling ComputeCanvasScaling(const CanvasScalerSettings& settings, float screenWidth,
                                   float screenHeight) {
    const float sw = std::max(screenWidth, 1.0f);
    const float sh = std::max(screenHeight, 1.0f);
    float scale = 1.0f;
    if (settings.mode == CanvasScaleMode::ScaleWithScreenSize) {
        const float rw = std::max(settings.referenceWidth, 1.0f);
        const float rh = std::max(settings.referenceHeight, 1.0f);
        if (settings.screenMatchMode == ScreenMatchMode::Expand) {
            scale = std::min(sw / rw, sh / rh);
        } else {
            const float m = std::clamp(settings.matchWidthOrHeight, 0.0f, 1.0f);
            const float logWidth = std::log2(sw / rw);
            const float logHeight = std::log2(sh / rh);
            // For a 2160x1920 screen and a 1080x1920 reference the logarithms are 1 and 0, so m =
            // 0 gives 2 and m = 0.5 about 1.41.
            scale = std::exp2((1.0f - m) * logWidth + m * logHeight);
        }
    } else {
        scale = settings.scaleFactor > 0.0f ? settings.scaleFactor : 1.0f;
    }
    return CanvasScaling{scale, sw / scale, sh / scale};
}

}  // namespace ts
