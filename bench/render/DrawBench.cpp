// Draw cost of a game-like frame: 300 tile-sized sliced images, 50 labels and a mesh on a
// 1080 × 1920 screen, in the software renderer (headless) and, when a display is reachable, in
// the window renderer. Each iteration is one whole engine frame (events, layout, draw, present).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/driver/HeadlessScreen.h"
#include "engine/driver/WindowDriver.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/MeshGraphic.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Text.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/TextRunCache.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"

namespace ts {
namespace {

// Draws a disc as 32 triangles around a centre vertex. The radius is half the rect's width and the
// height is ignored, so a rect that isn't square still gives a circle.
class Fan : public MeshGraphic {
public:
    void OnPopulateMesh(Mesh& mesh) override {
        const Rect r = rectTransform()->rect();
        const int centre = mesh.AddVertex(r.center(), color);
        // Runs to 32 inclusive: the last rim vertex repeats the first one's position and closes
        // the disc, which makes 33 rim vertices.
        for (int i = 0; i <= 32; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 32;
            mesh.AddVertex(r.center() + Vector2{std::cos(a), std::sin(a)} * (r.width * 0.5f), color);
            // Rim vertex i has index centre + i + 1, so each triangle joins the previous rim
            // vertex to the current one. At i = 1 that is centre + 1 and centre + 2; i = 0 has no
            // previous vertex and is skipped.
            if (i > 0) mesh.AddTriangle(centre, centre + i, centre + i + 1);
        }
    }
};

// Plain pointers into the engine's objects, for benchmarks that alter tiles or labels after the
// build. They must not be used once the engine is gone.
struct Board {
    std::vector<Image*> tiles;
    std::vector<Text*> labels;
};

Board BuildBoard(Engine& engine) {
    Board board;
    GameObject* root = engine.CreateScene("Bench").CreateGameObject("Canvas");
    root->AddComponent<Canvas>();
    // Anchors and pivot all sit at (0, 0), so pos is the offset of the item's own corner from the
    // same corner of its parent.
    auto place = [](GameObject* parent, Vector2 pos, Vector2 size) {
        GameObject* go = parent->AddChild("Item");
        go->rectTransform()->SetAnchors({0, 0}, {0, 0});
        go->rectTransform()->SetPivot({0, 0});
        go->rectTransform()->SetAnchoredPosition(pos);
        go->rectTransform()->SetSizeDelta(size);
        return go;
    };
    // All 300 images share this sprite. Its 24-pixel borders leave a 48-pixel centre.
    SpritePtr tile = Sprite::FromTexture(Texture::Solid(96, 96, Color::White()), {24, 24, 24, 24});
    // Makes 20 rows of 15 tiles. The last tile, i = 299, sits at x = 964 and y = 1630 and ends at
    // 1028 and 1702, inside the screen.
    for (int i = 0; i < 300; ++i) {
        auto* image = place(root, {40.0f + (i % 15) * 66.0f, 300.0f + (i / 15) * 70.0f}, {64, 72})
                          ->AddComponent<Image>();
        image->sprite = tile;
        image->type = Image::Type::Sliced;
        // Red changes every third tile and blue every second, so neighbours in the list never
        // share a colour.
        image->color = Color{0.5f + 0.5f * (i % 3 == 0), 0.7f, 0.5f + 0.5f * (i % 2 == 0), 1};
        board.tiles.push_back(image);
    }
    // Ten rows step down from y = 1750 to 1390, so the lower ones overlap the upper tile rows.
    for (int i = 0; i < 50; ++i) {
        auto* label = place(root, {40.0f + (i % 5) * 200.0f, 1750.0f - (i / 5) * 40.0f}, {190, 36})
                          ->AddComponent<Text>();
        // Chinese, Latin and Devanagari take turns, so text drawing is measured over three
        // scripts.
        label->text = (i % 3 == 0 ? "关卡 " : i % 3 == 1 ? "Level " : "स्तर ") + std::to_string(i);
        label->fontSize = 28;
        board.labels.push_back(label);
    }
    place(root, {440, 100}, {200, 200})->AddComponent<Fan>()->color = Color{0.4f, 0.6f, 1, 1};
    return board;
}

// Reads the renderer's statistics once, after the loop; nothing is summed over the iterations.
void Report(benchmark::State& state, const Renderer& renderer) {
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["triangles"] = renderer.stats().triangles;
}

void BM_SoftwareFrame(benchmark::State& state) {
    // The engine is declared first so that it is destroyed last, after the driver and screen made
    // from it.
    Engine engine;
    HeadlessDriver driver(engine);
    auto screen = std::move(HeadlessScreen::Create(engine, 1080, 1920)).value();
    Board board = BuildBoard(engine);
    if (state.range(0) != 0)  // turned tiles take the triangle path instead of rectangle blits
        for (Image* tile : board.tiles) tile->rectTransform()->SetLocalRotation(8);
    // Two untimed frames keep the first-frame work on the new objects out of the measurement.
    driver.Step(2);
    for (auto _ : state) driver.Step();
    Report(state, screen->renderer());
}
BENCHMARK(BM_SoftwareFrame)->ArgName("rotated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every label changes its text every frame: layout and rasterising on top of drawing.
void BM_SoftwareFrameChangingLabels(benchmark::State& state) {
    Engine engine;
    HeadlessDriver driver(engine);
    auto screen = std::move(HeadlessScreen::Create(engine, 1080, 1920)).value();
    Board board = BuildBoard(engine);
    driver.Step(2);
    int n = 0;
    for (auto _ : state) {
        ++n;
        // The number ranges of successive frames do not meet: 50 to 99 at n = 1, then 100 to 149
        // at n = 2. No label repeats an earlier text, so text kept from past frames cannot be
        // reused.
        for (size_t i = 0; i < board.labels.size(); ++i)
            board.labels[i]->text = "Score " + std::to_string(n * 50 + i);
        driver.Step();
    }
    Report(state, screen->renderer());
}
BENCHMARK(BM_SoftwareFrameChangingLabels)->Unit(benchmark::kMillisecond);

void BM_WindowFrame(benchmark::State& state) {
    Engine engine;
    // The window is half the headless screen's width and height, a quarter of its area, so its
    // times are not like for like with the software frames. VSync is off so that a frame does not
    // wait for the display.
    auto driver = WindowDriver::Create(engine, {540, 960, "bench", VSync::Off});
    if (!driver) {
        state.SkipWithError(("no window: " + driver.error()).c_str());
        return;
    }
    engine.time().SetTargetFrameRate(0);  // unpaced
    BuildBoard(engine);
    (*driver)->RunFrame();
    (*driver)->RunFrame();
    for (auto _ : state) (*driver)->RunFrame();
    SDL_RendererInfo info;
    SDL_GetRendererInfo((*driver)->renderer().sdl(), &info);
    // The video driver and render backend depend on the machine, so the label records them with
    // the renderer's actual size, which can differ from the size asked for.
    state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + "/" + info.name + " " +
                   std::to_string((*driver)->renderer().width()) + "x" +
                   std::to_string((*driver)->renderer().height()));
    Report(state, (*driver)->renderer());
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ts

BENCHMARK_MAIN();
