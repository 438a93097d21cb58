// One engine frame over a UI-sized tree: 5,000 objects (a root, 50 panels of 100 rows, minus
// one), each row with a component that updates, 500 running tweens, and a layout pass that
// reads every object's world corners (what layout and drawing need), without drawing.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"

namespace ts {
namespace {

struct Row : Component {
    float phase = 0;
    void Update() override { phase += engine().time().deltaTime(); }
};

// Visits the whole tree each frame, as the layout and draw stages do.
struct WorldCornersPass : EngineSystem {
    float sink = 0;
    void Layout(Engine& engine) override {
        Engine::TraversalGuard guard(engine);
        for (const auto& scene : engine.scenes())
            for (const auto& root : scene->rootObjects())
                root->Walk([&](GameObject* o) {
                    if (!o->activeInHierarchy()) return false;
                    sink += o->rectTransform()->GetWorldCorners()[2].x;
                    return true;
                });
    }
};

struct Fixture {
    Engine engine;
    WorldCornersPass* layout = nullptr;

    explicit Fixture(bool withLayout) {
        if (withLayout) layout = &engine.AddSystem<WorldCornersPass>();
        GameObject* root = engine.CreateScene("Bench").CreateGameObject("Canvas");
        root->rectTransform()->SetSizeDelta({1080, 1920});
        int tweens = 0;
        for (int p = 0; p < 50; ++p) {
            GameObject* panel = root->AddChild("Panel");
            panel->rectTransform()->SetAnchors({0, 0}, {1, 1});
            for (int r = 0; r < (p == 49 ? 98 : 99); ++r) {
                GameObject* row = panel->AddChild("Row");
                RectTransform* rect = row->rectTransform();
                rect->SetAnchors({0, 1}, {1, 1});
                rect->SetSizeDelta({0, 80});
                rect->SetAnchoredPosition({0, -80.0f * static_cast<float>(r)});
                row->AddComponent<Row>();
                // Long tweens stay running for the whole benchmark.
                if (tweens < 500 && r % 10 == 0) {
                    DOAnchorPos(rect, {500, -80.0f * static_cast<float>(r)}, 1e6f).SetEase(Ease::Linear);
                    ++tweens;
                }
            }
        }
        engine.RunFrame(1.0 / 60);  // Start everything
    }
};

void BM_EngineFrame(benchmark::State& state) {
    Fixture f(state.range(0) != 0);
    for (auto _ : state) f.engine.RunFrame(1.0 / 60);
    state.counters["objects"] = 5000;
    state.counters["tweens"] = static_cast<double>(f.engine.tweens().activeCount());
    if (f.layout) benchmark::DoNotOptimize(f.layout->sink);
}
BENCHMARK(BM_EngineFrame)->Arg(1)->Arg(0)->ArgName("layout")->Unit(benchmark::kMicrosecond);

// Building and destroying 100 objects with a component each (a board of tiles).
void BM_CreateDestroy100(benchmark::State& state) {
    Engine engine;
    GameObject* root = engine.CreateScene("Bench").CreateGameObject("Board");
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) root->AddChild("Tile")->AddComponent<Row>();
        for (const auto& child : root->children()) Destroy(child.get());
        engine.RunFrame(1.0 / 60);
    }
}
BENCHMARK(BM_CreateDestroy100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ts

BENCHMARK_MAIN();
