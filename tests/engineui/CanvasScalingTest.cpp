#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/CanvasScaling.h"

namespace ts {

struct ScalingCase {
    float screenWidth, screenHeight, match;
    float scale, canvasWidth, canvasHeight;
};

TEST(CanvasScaling, ScaleWithScreenSizeBlendsWidthAndHeightByMatch) {
    const ScalingCase cases[] = {
        {1080, 1920, 0.0f, 1.0f, 1080, 1920},
        {1080, 1920, 1.0f, 1.0f, 1080, 1920},
        {540, 960, 0.5f, 0.5f, 1080, 1920},    // same aspect: every match agrees
        {1080, 2400, 0.0f, 1.0f, 1080, 2400},  // tall phone, follow the width
        {1080, 2400, 1.0f, 1.25f, 864, 1920},  // follow the height
        {1080, 2400, 0.5f, 1.118034f, 965.9814f, 2146.6308f},
        {1920, 1080, 0.0f, 1.7777778f, 1080, 607.5f},  // landscape window
        {1920, 1080, 1.0f, 0.5625f, 3413.3333f, 1920},
        {1920, 1080, 0.5f, 1.0f, 1920, 1080},  // log blend of 16/9 and 9/16
        {720, 1280, 0.25f, 0.6666667f, 1080, 1920},
        {800, 1920, 2.0f, 1.0f, 800, 1920},  // match clamps to 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenWidth << "x" << c.screenHeight << " m=" << c.match);
        CanvasScalerSettings settings;
        settings.matchWidthOrHeight = c.match;
        const CanvasScaling s = ComputeCanvasScaling(settings, c.screenWidth, c.screenHeight);
        EXPECT_NEAR(s.scale, c.scale, 1e-4f);
        EXPECT_NEAR(s.width, c.canvasWidth, 1e-2f);
        EXPECT_NEAR(s.height, c.canvasHeight, 1e-2f);
    }
}

// Expand keeps the whole reference rectangle on the screen: the canvas is never smaller than it.
TEST(CanvasScaling, ExpandFitsTheReferenceOnBothAxes) {
    const ScalingCase cases[] = {
        {1080, 1920, 0, 1.0f, 1080, 1920},
        {1920, 1080, 0, 0.5625f, 3413.3333f, 1920},  // landscape: follow the height
        {1536, 2048, 0, 1.0666667f, 1440, 1920},     // 3:4 tablet: follow the height
        {1080, 2520, 0, 1.0f, 1080, 2520},           // 9:21 phone: follow the width
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenWidth << "x" << c.screenHeight);
        CanvasScalerSettings settings;
        settings.screenMatchMode = ScreenMatchMode::Expand;
        const CanvasScaling s = ComputeCanvasScaling(settings, c.screenWidth, c.screenHeight);
        EXPECT_NEAR(s.scale, c.scale, 1e-4f);
        EXPECT_NEAR(s.width, c.canvasWidth, 1e-2f);
        EXPECT_NEAR(s.height, c.canvasHeight, 1e-2f);
    }
}

TEST(CanvasScaling, ConstantPixelSizeAndDegenerateScreens) {
    CanvasScalerSettings constant;
    constant.mode = CanvasScaleMode::ConstantPixelSize;
    constant.scaleFactor = 2.0f;
    const CanvasScaling c = ComputeCanvasScaling(constant, 800, 600);
    EXPECT_FLOAT_EQ(c.scale, 2.0f);
    EXPECT_FLOAT_EQ(c.width, 400.0f);
    EXPECT_FLOAT_EQ(c.height, 300.0f);

    // A minimised window reports 0 × 0; the canvas stays finite instead of dividing by zero.
    const CanvasScaling zero = ComputeCanvasScaling(CanvasScalerSettings{}, 0, 0);
    EXPECT_GT(zero.scale, 0.0f);
    EXPECT_TRUE(std::isfinite(zero.width));
    EXPECT_TRUE(std::isfinite(zero.height));
}

}  // namespace ts
