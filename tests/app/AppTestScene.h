/*
 * Builds a main scene out of plain objects and runs it on an engine with test doubles.
 * AppFixture's constructor registers the component types and the music player's factory, and Build
 * then makes the scene and steps its first frame, so a scene never comes up without them. The
 * recorders write into storage outside the scene: the music through a shared log, the levels and
 * marks through pointers to the fixture's vectors. Tests read and clear these between steps.
 */
#pragma once
// The main scene's shape in code, for the app shell's tests: the tagged objects, the pages the
// routes switch and the loading screen, wired as the scene file wires them, plus recorders for
// the music, the loaded levels and the loading screen's marks.

#include <memory>
#include <string>
#include <vector>

#include "app/AppRegistration.h"
#include "app/GameControl.h"
#include "app/LoadingControl.h"
#include "app/MusicPlayer.h"
#include "app/PageManager.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineComponents.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/platform/TestDoubles.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIRegistration.h"
#include "engine/ui/UISystem.h"
#include "game/GameSceneInit.h"
#include "game/dialogs/LevelBoard.h"
#include "ui/SortingLayers.h"

namespace ts::test {

// What the music player was told, as "clip:<path>", "play" and "pause".
struct MusicLog {
    std::vector<std::string> events;
    std::string clip;
    bool playing = false;
};

// Keeps no state of its own: clip and playing live in the log, so all players made by one
// fixture's factory share them, and a test can read them without reaching the player.
class RecordingMusicPlayer final : public MusicPlayer {
public:
    explicit RecordingMusicPlayer(std::shared_ptr<MusicLog> log) : log_(std::move(log)) {}
    void SetClip(const std::string& clip) override {
        // A different clip stops the music, while setting the same clip again leaves it playing.
        // The call is logged in both cases.
        if (clip != log_->clip) log_->playing = false;
        log_->clip = clip;
        log_->events.push_back("clip:" + clip);
    }
    void Play() override {
        log_->playing = true;
        log_->events.push_back("play");
    }
    void Pause() override {
        log_->playing = false;
        log_->events.push_back("pause");
    }
    const std::string& clip() const override { return log_->clip; }
    bool isPlaying() const override { return log_->playing; }

private:
    std::shared_ptr<MusicLog> log_;
};

// Sits next to LoadingControl and hears the same animation marks, with the frame they came in.
struct MarkRecord {
    std::string mark;
    int64_t frame;
};
class MarkSpy : public Component {
public:
    // Belongs to the caller and has to outlive this component; while it is null, marks are
    // dropped.
    std::vector<MarkRecord>* out = nullptr;
    void Record(const char* mark) {
        if (out) out->push_back({mark, engine().time().frameCount()});
    }
    // The recorded text is the mark's name in the animation, not the name of the method that hears
    // it.
    void CheckProgress() { Record("SetOnCheckProgress"); }
    void Mid() { Record("OnAnimatRunInMid"); }
    void End() { Record("OnAnimatRunEnd"); }
};

// The board as the game page sees it: the levels it was asked to load.
class LevelRecorder : public LevelBoard {
public:
    // Filled in by AppFixture::Build after the scene is made; a scene built without the fixture
    // leaves it null, and loads are then ignored.
    std::vector<int>* levels = nullptr;
    void LoadLevelData(int level) override {
        if (levels) levels->push_back(level);
    }
    // The rest of the board's interface does nothing, so the routes can be tested without a game
    // behind them.
    bool CanRevive() const override { return false; }
    void ReviveBtnClick() override {}
    void PostGameOver() override {}
    void Back2Home(const std::string&, int) override {}
    void ToNextGameLevel(int) override {}
    void SetBackgroundMusic(bool) override {}
};

inline void RegisterForTests() {
    ComponentRegistry& r = ComponentRegistry::Global();
    RegisterEngineComponents(r);
    RegisterUIComponents(r);
    RegisterAppComponents(r);
    // Marks reach a component by these handler names, so they must match the animation's marks
    // exactly; a misspelt one would be missing from the record.
    r.Register<MarkSpy>("MarkSpy")
        .Handler("SetOnCheckProgress", &MarkSpy::CheckProgress)
        .Handler("OnAnimatRunInMid", &MarkSpy::Mid)
        .Handler("OnAnimatRunEnd", &MarkSpy::End);
}

// Plain pointers into the built scene, which owns the objects; they must not be used once that
// scene is gone.
struct MainScene {
    GameControl* control = nullptr;
    PageManager* pages = nullptr;
    LoadingControl* loading = nullptr;
    GameSceneInit* gameInit = nullptr;
    GameObject* homePage = nullptr;
    GameObject* splash = nullptr;
    GameObject* levelScreen = nullptr;
    GameObject* walletPage = nullptr;
    GameObject* settingPage = nullptr;
    GameObject* gamePage = nullptr;
    CanvasGroup* gameFade = nullptr;
    GameObject* settingPanel = nullptr;
    LevelRecorder* board = nullptr;
};

inline GameObject* AddCanvas(Scene& scene, const char* name, const char* tag, int sortingOrder) {
    GameObject* o = scene.CreateGameObject(name);
    // A null tag leaves the canvas untagged, as for the loading screen, which GameControl gets by
    // pointer instead.
    if (tag) o->SetTag(tag);
    auto* canvas = o->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return o;
}

inline GameObject* AddPage(GameObject* parent, const char* name, bool active) {
    GameObject* page = parent->AddChild(name);
    // Anchors from corner to corner stretch the page over its whole parent.
    page->rectTransform()->SetAnchors({0, 0}, {1, 1});
    page->SetActive(active);
    return page;
}

// Builds the main scene in `scene`; `marks` (may be null) hears the loading screen's marks.
inline MainScene BuildMainScene(Scene& scene, std::vector<MarkRecord>* marks = nullptr) {
    MainScene m;
    // Lasts until the function returns, so it covers the wiring at the end as well as the creation
    // of the objects.
    Engine::BuildScope build(scene.engine());
    GameObject* controller = scene.CreateGameObject("GameController");
    controller->SetTag("GameController");
    GameObject* pager = scene.CreateGameObject("PagerManager");
    pager->SetTag("PagerManager");

    GameObject* ui = AddCanvas(scene, "UICanvas", "UICanvas", 0);
    m.homePage = AddPage(ui, "HomePage", true);
    m.splash = AddPage(m.homePage, "SplashScreen", true);
    m.levelScreen = AddPage(m.homePage, "LevelScreen", false);
    // The setting, wallet and game pages are built active on purpose: GameControlTest checks that
    // they are hidden after the first frame.
    m.settingPage = AddPage(m.homePage, "SettingPage", true);
    m.walletPage = AddPage(m.homePage, "WalletPage", true);
    m.gamePage = AddPage(ui, "GamePage", true);
    GameObject* content = AddPage(m.gamePage, "GameContent", true);
    // The fade group sits on the content and not on the game page, so it doesn't cover the setting
    // panel, which is a sibling of the content.
    m.gameFade = content->AddComponent<CanvasGroup>();
    GameObject* board = AddPage(content, "GamingLevelPanel", true);
    m.settingPanel = AddPage(m.gamePage, "SettingPanel", false);
    m.settingPanel->AddComponent<Animator>();
    m.gameInit = m.gamePage->AddComponent<GameSceneInit>();
    m.gameInit->SettingPanel = m.settingPanel;
    m.gameInit->GamingLevelPanel = board;
    m.board = board->AddComponent<LevelRecorder>();

    GameObject* loading = AddCanvas(scene, "LoadingScreen", nullptr, SortingLayer::kLoadingScreen);
    loading->AddComponent<CanvasGroup>();
    loading->AddComponent<Animator>();
    m.loading = loading->AddComponent<LoadingControl>();
    // The spy goes on the object that carries the Animator and LoadingControl, since that is where
    // the marks are delivered.
    if (marks) loading->AddComponent<MarkSpy>()->out = marks;
    loading->SetActive(false);
    AddCanvas(scene, "DialogCanvas", "DialogCanvas", SortingLayer::kDialogs);
    AddCanvas(scene, "LoadingCanvas", "LoadingCanvas", SortingLayer::kLoadingOverlay);

    // The pager and the controller were created first but get their components last, when every
    // page they point to exists.
    m.pages = pager->AddComponent<PageManager>();
    m.pages->gameInitPage = m.gameInit;
    m.pages->homePage = m.homePage;
    m.pages->settingPage = m.settingPage;
    m.pages->walletMainPage = m.walletPage;

    m.control = controller->AddComponent<GameControl>();
    m.control->pageManager = m.pages;
    m.control->HomePage = m.homePage;
    m.control->GamePage = m.gamePage;
    m.control->SplashScreen = m.splash;
    m.control->LevelScreen = m.levelScreen;
    m.control->LoadingCanvas = loading;
    m.control->HomeMusic = "Sound/music/home";
    m.control->GamingMusic = "Sound/music/game";
    return m;
}

// An engine with the UI system, a platform of doubles, a recording music player and a level
// recorder. The scene is built on construction and has run its first frame (Start).
class AppFixture {
public:
    explicit AppFixture(TestPlatformOptions options = {}) : platform(std::move(options)) {
        RegisterForTests();
        // Has to be provided before a scene is built. The lambda holds its own share of the log,
        // which is already made here because members are initialised before the constructor's body
        // runs.
        engine.services().Provide<MusicPlayerFactory>(std::make_unique<MusicPlayerFactory>(
            MusicPlayerFactory{[log = music] { return std::make_unique<RecordingMusicPlayer>(log); }}));
        UISystem::Install(engine);
    }

    // Separate from the constructor so that a test can change preferences first, such as switching
    // the music off. The level log is connected before the step, so nothing loaded in the first
    // frame is missed.
    void Build() {
        scene = BuildMainScene(engine.CreateScene("GameMainScene"), &marks);
        scene.board->levels = &levels;
        driver.Step();
    }

    TestPlatform platform;
    Engine engine;
    // Made from the engine, so it has to stay declared after it.
    HeadlessDriver driver{engine};
    std::shared_ptr<MusicLog> music = std::make_shared<MusicLog>();
    std::vector<int> levels;
    std::vector<MarkRecord> marks;
    MainScene scene;
};

}  // namespace ts::test
