// Frames of a running vertical ticker (the home page's line of recent passes) on a portrait
// canvas: the frame's work without drawing, and with the software renderer drawing it. The
// clock is stepped by a tenth of a second, so every 33 frames hold one roll of three.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Text.h"
#include "engine/render/Renderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UISystem.h"
#include "ui/VerticalScrollTextView.h"

namespace ts {
namespace {

// Builds a small scene once per run, then times single engine frames over it. The fixture makes a
// window with a mask, a container inside it holding two text lines, and a ticker that draws its
// texts from the fixture's own list through a callback. The benchmark steps that engine by a fixed
// time and watches the ticker's rolling state. Set-up happens before the timed loop, so only the
// frames count.
constexpr double kStep = 0.1;

// Both offsets are zero, so the line exactly fills its anchored part of the parent and follows the
// parent's size.
Text* Line(GameObject* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax) {
    GameObject* line = parent->AddChild(name);
    RectTransform* rt = line->rectTransform();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    auto* text = line->AddComponent<Text>();
    text->fontSize = 38;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    return text;
}

struct TickerFixture {
    Engine engine;
    std::unique_ptr<Renderer> renderer;
    std::vector<std::string> passes;
    VerticalScrollTextView* ticker = nullptr;

    explicit TickerFixture(bool draw) {
        UISystem::Install(engine);
        if (draw) {
            renderer = std::move(Renderer::CreateSoftware(540, 960)).value();
            RenderSystem::Install(engine).SetRenderer(renderer.get());
        }
        engine.SetScreenSize({540, 960});
        GameObject* canvas = engine.CreateScene("Bench").CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* window = canvas->AddChild("Ticker");
        window->rectTransform()->SetSizeDelta({900, 64});
        window->AddComponent<RectMask2D>();
        GameObject* container = window->AddChild("ScrollView");
        RectTransform* rt = container->rectTransform();
        // Anchored from -1 to 1, the container is twice the window's height: 128 for a window of
        // 64. Its upper half, the first line, covers the window; the second line lies just below
        // it.
        rt->SetAnchors({0, -1}, {1, 1});
        rt->SetPivot({0, 1});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
        for (int i = 0; i < 200; ++i)
            passes.push_back("Player " + std::to_string(1000 + i) + " passed level " +
                             std::to_string(i % 40 + 1) + " and won $" + std::to_string(i % 9 + 1) + ".50");
        ticker = window->AddComponent<VerticalScrollTextView>();
        ticker->textView = Line(container, "Text", {0, 0.5f}, {1, 1});
        ticker->textView2 = Line(container, "Text2", {0, 0}, {1, 0.5f});
        ticker->scrollView = rt;
        engine.RunFrame(kStep);
        // The callback captures this and reads passes, so the fixture must stay at its address
        // while the ticker lives.
        ticker->SetAdapter(static_cast<int>(passes.size()), [this](int i) { return passes[i]; });
    }
};

void VerticalTickerFrame(benchmark::State& state) {
    TickerFixture f(state.range(0) != 0);
    long rolls = 0;
    bool rolling = false;
    for (auto _ : state) {
        f.engine.RunFrame(kStep);
        // Counts only the change from still to rolling, so a roll seen in three successive frames
        // adds 1. This must run before rolling is updated.
        rolls += !rolling && f.ticker->isRolling() ? 1 : 0;
        rolling = f.ticker->isRolling();
    }
    // One roll per 33 frames: the loop really ran.
    state.counters["rolls"] = double(rolls);
}
BENCHMARK(VerticalTickerFrame)->Arg(0)->Arg(1)->ArgName("drawn")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ts
BENCHMARK_MAIN();
