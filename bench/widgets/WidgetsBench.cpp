// Frames of the widget layer: the layout stage with nothing changed (its per-frame check), with
// one preferred size changing every frame (a rebuild), and a virtualised list of 10,000 items
// scrolled every frame.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "engine/widgets/LoopListView.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/layout/LayoutElement.h"
#include "engine/widgets/layout/LayoutGroup.h"
#include "engine/widgets/layout/LayoutSystem.h"

namespace ts {
namespace {

// Times whole engine frames over three widget scenes, each built before its timed loop. The two
// layout benchmarks share one fixture and differ only in whether a row's preferred height is
// altered before the frame. The list benchmark builds its own engine and moves the scroll content
// by hand. Each set-up ends with one untimed frame, which keeps the first pass over the new scene
// out of the results.
constexpr double kFrame = 1.0 / 60.0;

// 20 vertical groups of 50 rows, each row with a layout element.
struct LayoutFixture {
    Engine engine;
    LayoutElement* changing = nullptr;
    LayoutFixture() {
        UISystem::Install(engine);
        LayoutSystem::Install(engine);
        GameObject* canvas = engine.CreateScene("Bench").CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        for (int g = 0; g < 20; ++g) {
            GameObject* panel = canvas->AddChild("Panel");
            auto* group = panel->AddComponent<VerticalLayoutGroup>();
            group->spacing = 4;
            group->childForceExpandHeight = false;
            panel->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
            for (int r = 0; r < 50; ++r) {
                auto* e = panel->AddChild("Row")->AddComponent<LayoutElement>();
                e->preferredHeight = 40;
                // Overwritten for each row, so it ends up pointing at the last row of the last
                // panel. The rows and gaps of a panel add up to 50 × 40 + 49 × 4 = 2196.
                changing = e;
            }
        }
        engine.RunFrame(kFrame);
    }
};

void LayoutUnchanged(benchmark::State& state) {
    LayoutFixture f;
    for (auto _ : state) f.engine.RunFrame(kFrame);
}
BENCHMARK(LayoutUnchanged)->Unit(benchmark::kMicrosecond);

void LayoutOneChange(benchmark::State& state) {
    LayoutFixture f;
    float h = 40;
    for (auto _ : state) {
        // h starts at the row's current height, so even the first iteration makes a real change,
        // to 41, and the next goes back to 40.
        h = h == 40 ? 41 : 40;
        f.changing->preferredHeight = h;
        f.engine.RunFrame(kFrame);
    }
}
BENCHMARK(LayoutOneChange)->Unit(benchmark::kMicrosecond);

void ListScroll(benchmark::State& state) {
    Engine engine;
    UISystem::Install(engine);
    GameObject* canvas = engine.CreateScene("Bench").CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* view = canvas->AddChild("List");
    view->rectTransform()->SetSizeDelta({1000, 1600});
    GameObject* content = view->AddChild("Content");
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content->rectTransform();
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    auto* list = view->AddComponent<LoopListView>();
    list->itemSize = {1000, 120};
    list->spacing = {0, 8};
    GameObject* cell = content->AddChild("Cell");
    cell->AddComponent<Graphic>();
    cell->AddChild("Icon")->AddComponent<Graphic>();
    long filled = 0;
    // Summing the indices gives the callback a visible result, which is handed to DoNotOptimize
    // after the loop.
    list->SetCellTemplate(cell, [&](GameObject*, int index) { filled += index; });
    list->SetListItemCount(10000);
    engine.RunFrame(kFrame);
    float y = 0;
    for (auto _ : state) {
        y += 37;
        // One row takes 120 + 8 = 128, so the last offset with a full view is 10000 × 128 - 1600 =
        // 1278400. In steps of 37 the wrap to 0 comes on step 34552. Keep these numbers in step
        // with the item count, item size, spacing and view height above.
        if (y > 10000 * 128 - 1600) y = 0;
        content->rectTransform()->SetAnchoredPosition({0, y});
        engine.RunFrame(kFrame);
    }
    benchmark::DoNotOptimize(filled);
}
BENCHMARK(ListScroll)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ts
BENCHMARK_MAIN();
