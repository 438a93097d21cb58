// The template check: every template and scene file of the game loads with the client's component
// types, and an instance of every template builds without a complaint (every field bound, every
// button's handler found). A new file is checked without being listed here.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GalleryComponents.h"
#include "app/GameApp.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/Canvas.h"
#include "ui/SortingLayers.h"

namespace fs = std::filesystem;

namespace ts {
namespace {

std::vector<std::string>& Complaints() {
    static std::vector<std::string> lines;
    return lines;
}

// The resource paths of every file with this extension under `folder`.
std::vector<std::string> ResourcePaths(const fs::path& folder, std::string_view extension) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).generic_string();
        if (entry.is_regular_file() && relative.ends_with(extension))
            paths.push_back(relative.substr(0, relative.size() - extension.size()));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

class TemplateFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(resources_ / "Scenes")) << "resources not copied into the build";
        TextureCache::Shared().SetFolders({resources_});
        ResourceLibrary::Shared().SetFolders({resources_});
        RegisterClientComponents();
        RegisterGalleryComponents();
        Complaints().clear();
        Log::SetSink([](Log::Level level, std::string_view line) {
            if (level >= Log::Level::Warning) Complaints().emplace_back(line);
        });
    }
    void TearDown() override { Log::SetSink(nullptr); }

    const fs::path resources_ = fs::path(TILESTACK_BUILD_DIR) / "assets" / "Resources";
};

TEST_F(TemplateFilesTest, EveryTemplateLoadsAndBuildsWithoutAComplaint) {
    const std::vector<std::string> templates = ResourcePaths(resources_, ".prefab.json");
    ASSERT_GT(templates.size(), 20u);
    for (const std::string& path : templates) {
        SCOPED_TRACE(path);
        auto loaded = Resources::Load(path);
        ASSERT_TRUE(loaded) << loaded.error();
        // Under a canvas of its own, as the game makes it; inactive templates stay inactive, so
        // nothing starts talking to a server.
        Engine engine;
        GameObject* canvas = engine.CreateScene("Check").CreateGameObject("UICanvas");
        canvas->AddComponent<Canvas>();
        EXPECT_NE(Instantiate(**loaded, canvas), nullptr);
        EXPECT_TRUE(Complaints().empty()) << Complaints().front();
        Complaints().clear();
    }
}

TEST_F(TemplateFilesTest, EverySceneLoads) {
    const std::vector<std::string> scenes = ResourcePaths(resources_ / "Scenes", ".scene.json");
    ASSERT_GE(scenes.size(), 2u);
    for (const std::string& name : scenes) {
        auto loaded = ResourceLibrary::Shared().LoadSceneTemplate(name);
        EXPECT_TRUE(loaded) << name << ": " << loaded.error();
    }
}

// The sorting order a template or scene file gives the Canvas of the object at `path` (names from
// a root, "/"-separated), or -1.
double SortingOrderIn(const Template& file, std::string_view path) {
    const std::vector<TemplateObject>* level = &file.roots();
    const TemplateObject* found = nullptr;
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view name = path.substr(start, end - start);
        found = nullptr;
        for (const TemplateObject& o : *level)
            if (o.name == name) found = &o;
        if (!found) return -1;
        level = &found->children;
        start = end + 1;
    }
    for (const TemplateComponent& c : found->components)
        for (const TemplateField& f : c.fields)
            if (c.type == "Canvas" && f.name == "sortingOrder") return f.value.number;
    return -1;
}

TEST_F(TemplateFilesTest, FilesSortAtTheDocumentedLayers) {
    for (const char* scene : {"GameMainScene", "LoginScenes"}) {
        auto loaded = ResourceLibrary::Shared().LoadSceneTemplate(scene);
        ASSERT_TRUE(loaded) << loaded.error();
        SCOPED_TRACE(scene);
        // The hosts are found under the scene's canvas, wherever it is.
        double dialogs = -1, loading = -1;
        for (const TemplateObject& r : (*loaded)->roots())
            for (const TemplateObject& c : r.children) {
                if (c.name == "DialogCanvas") dialogs = SortingOrderIn(**loaded, r.name + "/" + c.name);
                if (c.name == "LoadingCanvas") loading = SortingOrderIn(**loaded, r.name + "/" + c.name);
            }
        EXPECT_EQ(dialogs, SortingLayer::kDialogs);
        EXPECT_EQ(loading, SortingLayer::kLoadingOverlay);
    }
    auto screen = Resources::Load("Prefer/Base/LoadingScreen");
    ASSERT_TRUE(screen) << screen.error();
    EXPECT_EQ(SortingOrderIn(**screen, "LoadingScreen"), SortingLayer::kLoadingScreen);
    auto effect = Resources::Load("Prefer/Slot/闯关界面/消除动画/ClearIconSlot");
    ASSERT_TRUE(effect) << effect.error();
    EXPECT_EQ(SortingOrderIn(**effect, (*effect)->root().name), SortingLayer::kEffect);
}

}  // namespace
}  // namespace ts
