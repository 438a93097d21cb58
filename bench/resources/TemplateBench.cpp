// Templates: reading the gallery scene's file into a template, and making instances of a list row
// (what a list does for every row it creates), of a level dialog (nested base templates, named
// button handlers) and of the whole gallery scene.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GalleryComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineComponents.h"
#include "engine/graphics/GraphicsRegistration.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/UIRegistration.h"
#include "engine/widgets/WidgetRegistration.h"
#include "game/dialogs/LevelDialogs.h"
#include "ui/UiKit.h"

namespace fs = std::filesystem;

namespace ts {
namespace {

fs::path SourceResources() {
    return fs::path(TILESTACK_BENCH_SOURCE_DIR) / "assets" / "Resources";
}
fs::path BuildResources() {
    return fs::path(TILESTACK_BENCH_BUILD_DIR) / "assets" / "Resources";
}

void Setup() {
    static const bool done = [] {
        ComponentRegistry& registry = ComponentRegistry::Global();
        RegisterEngineComponents(registry);
        RegisterUIComponents(registry);
        RegisterGraphicsComponents(registry);
        RegisterWidgetComponents(registry);
        RegisterGalleryComponents(registry);
        RegisterUiKit(registry);
        RegisterLevelDialogs(registry);
        TextureCache::Shared().SetFolders({BuildResources()});
        ResourceLibrary::Shared().SetFolders({SourceResources(), BuildResources()});
        return true;
    }();
    (void)done;
}

std::string ReadScene() {
    std::ifstream in(SourceResources() / "Scenes/UIGallery.scene.json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ParseGalleryScene(benchmark::State& state) {
    Setup();
    const std::string text = ReadScene();
    (void)ResourceLibrary::Shared().LoadSceneTemplate("UIGallery");  // nested templates cached
    for (auto _ : state) {
        auto parsed = ResourceLibrary::Shared().Parse("Scenes/UIGallery", text, Template::Kind::Scene);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(ParseGalleryScene)->Unit(benchmark::kMicrosecond);

void InstantiateListRow(benchmark::State& state) {
    Setup();
    TemplatePtr row = *Resources::Load("Prefer/Gallery/ListRow");
    Engine engine;
    Scene& scene = engine.CreateScene("Bench");
    Instantiate(*row, scene);  // keeps the row's textures cached, as the rows of a shown list do
    GameObject* parent = scene.CreateGameObject("Content");
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(Instantiate(*row, parent));
        state.PauseTiming();
        for (const auto& child : parent->children()) Destroy(child.get());
        engine.RunFrame(1.0 / 60);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(InstantiateListRow)->Unit(benchmark::kMicrosecond);

void InstantiateStartDialog(benchmark::State& state) {
    Setup();
    TemplatePtr dialog = *Resources::Load("Prefer/Slot/首页弹窗/开启关卡前/StartGameDialog");
    Engine engine;
    Scene& scene = engine.CreateScene("Bench");
    Instantiate(*dialog, scene);  // keeps its textures cached
    GameObject* host = scene.CreateGameObject("DialogCanvas");
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(Instantiate(*dialog, host));
        state.PauseTiming();
        for (const auto& child : host->children()) Destroy(child.get());
        engine.RunFrame(1.0 / 60);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(InstantiateStartDialog)->Unit(benchmark::kMicrosecond);

void InstantiateGalleryScene(benchmark::State& state) {
    Setup();
    TemplatePtr scene = *ResourceLibrary::Shared().LoadSceneTemplate("UIGallery");
    // One instance stays alive, so its textures stay cached as they do in a running game.
    Engine keeper;
    (void)InstantiateScene(*scene, keeper.CreateScene("UIGallery"));
    for (auto _ : state) {
        Engine engine;
        Scene& target = engine.CreateScene("UIGallery");
        benchmark::DoNotOptimize(InstantiateScene(*scene, target));
    }
}
BENCHMARK(InstantiateGalleryScene)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ts

BENCHMARK_MAIN();
