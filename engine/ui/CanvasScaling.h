#pragma once
// How a screen-space canvas maps its reference layout onto the real screen.
//
// "Scale with screen size" blends the width ratio and the height ratio logarithmically by the
// match value m (0: follow the width, 1: follow the height):
//     scale = 2^((1 − m)·log2(sw / rw) + m·log2(sh / rh))
// and the canvas is screen size / scale units large, so a layout made for the reference
// resolution fills the screen on that axis whatever the real size is. With the "Expand" match
// mode the scale is min(sw / rw, sh / rh) instead: the canvas is at least the reference size on
// both axes, so anything laid out for the reference resolution stays on the screen at every
// shape. "Constant pixel size" uses a fixed scale factor.

namespace ts {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

struct CanvasScalerSettings {
    CanvasScaleMode mode = CanvasScaleMode::ScaleWithScreenSize;
    float referenceWidth = 1080.0f;
    float referenceHeight = 1920.0f;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // clamped to 0..1
    float scaleFactor = 1.0f;         // the scale in ConstantPixelSize mode
};

struct CanvasScaling {
    float scale = 1.0f;  // screen pixels per canvas unit
    float width = 0.0f;  // canvas size in canvas units
    float height = 0.0f;
};

// The scale and canvas size for a screen of the given pixel size. A screen or reference size of
// zero (a minimised window) is treated as one pixel, so the result stays finite and positive.
CanvasScaling ComputeCanvasScaling(const CanvasScalerSettings& settings, float screenWidth,
                                   float screenHeight);

}  // namespace ts
