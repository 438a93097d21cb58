/*
 * Reorders four figures at fixed points of a progress value by looking up their back-to-front
 * order in a table.
 */
#include "game/dialogs/TandleRunCtrlSc.h"

#include <array>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace ts {

namespace {

// Figures by number: 1 One, 2 Two, 3 Three, 4 Four.
using Order = std::array<int, 4>;

struct Step {
    float progress;
    Order order;  // back to front
};

// The steps are multiples of 0.5, which a float holds exactly, so the == in RunProgress can match;
// 2.25 matches none and leaves the order alone.
constexpr Step kSteps[] = {
    {0.0f, {1, 2, 3, 4}}, {1.0f, {1, 2, 3, 4}}, {1.5f, {1, 2, 4, 3}}, {2.0f, {1, 2, 4, 3}},
    {2.5f, {4, 1, 3, 2}}, {3.0f, {4, 1, 3, 2}}, {3.5f, {4, 3, 2, 1}}, {4.0f, {4, 3, 2, 1}},
    {5.0f, {1, 4, 3, 2}}, {5.5f, {3, 4, 2, 1}}, {6.0f, {3, 2, 1, 4}}, {6.5f, {2, 3, 4, 1}},
    {7.0f, {2, 1, 3, 4}}, {7.5f, {1, 2, 3, 4}}, {8.0f, {1, 2, 3, 4}},
};

}  // namespace

void TandleRunCtrlSc::RunProgress(float progress) {
    const Order* order = nullptr;
    for (const Step& step : kSteps)
        if (step.progress == progress) order = &step.order;
    if (!order) return;
    const std::array<GameObject*, 4> figures{tandleOne.Get(), tandleTwo.Get(), tandleThree.Get(),
                                             tandleFour.Get()};
    int position = 0;
    // Indexes are given from 0 up, so later moves do not disturb figures already placed; 2.5 puts
    // four, one, three, two at 0 to 3.
    for (int figure : *order) figures[static_cast<size_t>(figure - 1)]->SetSiblingIndex(position++);
}

}  // namespace ts
