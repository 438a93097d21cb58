#pragma once
// The UI kit fixture: an engine with the UI system on a 1080 × 1920 screen, a root canvas tagged
// "UICanvas" holding the two pop-up hosts "DialogCanvas" and "LoadingCanvas", an event system,
// the platform's test doubles, the recording audio backend, the language manager and the real
// localisation workbook of the build in English. Pop-ups come from the template files of the
// source tree as the build copies them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManagerle.h"
#include "core/LangConst.h"
#include "core/UserUtils.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineComponents.h"
#include "engine/graphics/GraphicsRegistration.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/platform/TestDoubles.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/HeadlessInput.h"
#include "engine/ui/UIRegistration.h"
#include "engine/ui/UISystem.h"
#include "engine/widgets/WidgetRegistration.h"
#include "ui/AudioHelper.h"
#include "ui/Loading.h"
#include "ui/UiKit.h"

namespace ts::testuikit {

inline void LoadLanguagePack() {
    LangConst::Reset();
    std::ifstream in(std::string(TILESTACK_BUILD_DIR) + "/assets/StreamingAssets/LanguagePack.xlsx",
                     std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << "the build's LanguagePack.xlsx";
    ASSERT_TRUE(LangConst::LoadWorkbook(bytes));
}

class UiKitTest : public ::testing::Test {
protected:
    explicit UiKitTest(Vector2 screen = {1080, 1920})
        : scene_(engine_.CreateScene("Main")), driver_(engine_) {
        static const bool once = [] {
            // Every shared resource lookup (textures, sounds, the manifest) sees the build's assets.
            setenv("TILESTACK_RESOURCES_DIR", TILESTACK_BUILD_DIR "/assets/Resources", 1);
            TextureCache::Shared().SetFolders({std::string(TILESTACK_BUILD_DIR) + "/assets/Resources"});
            ComponentRegistry& registry = ComponentRegistry::Global();
            RegisterUIComponents(registry);
            RegisterEngineComponents(registry);
            RegisterGraphicsComponents(registry);
            RegisterWidgetComponents(registry);
            RegisterUiKit(registry);
            return true;
        }();
        (void)once;
        UISystem::Install(engine_);
        driver_.Resize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        auto backend = std::make_unique<RecordingAudioBackend>();
        sounds_ = backend.get();
        AudioPlayer::InstallShared(std::make_unique<AudioPlayer>(
            std::move(backend), std::vector<std::filesystem::path>{TILESTACK_BUILD_DIR "/assets/Resources"}));
        LoadLanguagePack();
        engine_.services().Provide<LanguageSettingWriter>(std::make_unique<LanguageSettingWriter>(
            LanguageSettingWriter{[](const std::string& l) { UserUtils::SaveLanguageSetting(l); }}));

        scene_.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        canvasObject_ = scene_.CreateGameObject("UICanvas");
        canvasObject_->SetTag("UICanvas");
        canvasObject_->AddComponent<Canvas>();
        canvasObject_->AddComponent<GraphicRaycaster>();
        dialogHost_ = MakeHost("DialogCanvas");
        loadingHost_ = MakeHost("LoadingCanvas");
        manager_ = GameManagerle::CreatePersistent(engine_);
        manager_->ChangeLanguage("en-GB");
        Frame();
    }
    ~UiKitTest() override {
        Loading::Hide();
        LangConst::Reset();
    }

    GameObject* MakeHost(std::string tag) {
        GameObject* host = canvasObject_->AddChild(tag);
        host->SetTag(std::move(tag));
        RectTransform* rt = host->transform();
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
        return host;
    }

    void Frame(int count = 1) { driver_.Step(count); }
    // Frames until `seconds` of simulated time have passed.
    void Seconds(double seconds) { driver_.StepSeconds(seconds); }
    void Back() { driver_.PressKey(Key::Escape); }
    Status Tap(std::string_view path) { return TapObject(driver_, path); }

    int SoundsNamed(std::string_view clip) const {
        int n = 0;
        for (const auto& p : sounds_->OneShots()) n += p == clip ? 1 : 0;
        return n;
    }

    TestPlatform platform_;
    Engine engine_;
    Scene& scene_;
    HeadlessDriver driver_;
    RecordingAudioBackend* sounds_ = nullptr;  // owned by the shared player
    GameObject* canvasObject_ = nullptr;
    GameObject* dialogHost_ = nullptr;
    GameObject* loadingHost_ = nullptr;
    GameManagerle* manager_ = nullptr;
};

}  // namespace ts::testuikit
