/*
 * Moves the player between the splash, home and game pages behind the loading screen and keeps the
 * music in step. Awake offers the controller and a set of callbacks as services and readies the
 * language; Start finds the loading control, without which the page routes return early, and makes
 * the music player. A route hands the loading control a covered callback that swaps the pages and,
 * between home and game, an end callback that picks the music.
 */
#include "app/GameControl.h"

#include <utility>

#include "app/LoadingControl.h"
#include "app/PageManager.h"
#include "app/SceneMgr.h"
#include "app/SceneUtils.h"
#include "core/ConstantField.h"
#include "core/FileUtils.h"
#include "core/LangConst.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/ui/CanvasGroup.h"
#include "game/GameSceneInit.h"
#include "home/HomePageScript.h"
#include "home/HomePanelCtrlSc.h"
#include "ui/ControlUtils.h"
#include "wallet/WalletPages.h"

namespace ts {

namespace {
constexpr std::string_view kLanguagePackFile = "LanguagePack.xlsx";

void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

void GameControl::Awake() {
    engine().services().Provide<GameRoutes>(*this, this);
    // These callbacks hold a bare this and count on the owner passed to Provide to end the service
    // with the controller. pageManager is looked up at each call, so a page request without one is
    // dropped.
    homeRoutes_.RouterHomePageFromSplash = [this] { RouterHomePageFromSplash(); };
    homeRoutes_.ToLoginScene = [this](std::vector<SocialPlatformListBean> socialPlatforms,
                                      bool registerForm) {
        ToLoginScene(std::move(socialPlatforms), registerForm);
    };
    homeRoutes_.OpenPage = [this](HomeSubPage page) {
        if (PageManager* pages = pageManager.Get()) pages->OpenHomeSubPage(page);
    };
    homeRoutes_.ClosePage = [this](HomeSubPage page) {
        if (PageManager* pages = pageManager.Get()) pages->CloseHomeSubPage(page);
    };
    homeRoutes_.ShowInviteWithPrize = [this](int type, std::function<void(bool, int)> onClose) {
        if (PageManager* pages = pageManager.Get()) pages->ShowInviteWithPrize(type, std::move(onClose));
    };
    engine().services().Provide<HomeRoutes>(homeRoutes_, this);
    engine().time().SetTargetFrameRate(60);
    // Comes before the table is loaded, as LoadLanguageTable ends in ChangeLanguage, which goes
    // through this manager when there is one.
    EnsureLanguageManager();
    LoadLanguageTable();
}

void GameControl::EnsureLanguageManager() {
    if (!gameManagerle) gameManagerle = GameManagerle::CreatePersistent(engine());
}

// The table is built once per run; every visit of the main scene switches to the stored
// language again.
void GameControl::LoadLanguageTable() {
    // Having no default language stands for having no table yet. An empty read skips the load, and
    // the stored language is applied all the same.
    if (!LangConst::DefaultLanguage()) {
        auto bytes =
            FileUtils::GetFileBytes(Platform::Current().folders().streamingAssets / kLanguagePackFile);
        if (!bytes.empty()) (void)LangConst::LoadWorkbook(bytes);  // a bad workbook is logged there
    }
    std::string language = UserUtils::GetLanguageSetting();
    ChangeLanguage(language);
}

void GameControl::Start() {
    if (GameObject* screen = LoadingCanvas.Get()) loadingControl = screen->GetComponent<LoadingControl>();
    if (!loadingControl) Log::Error("GameControl: the loading screen has no LoadingControl");
    audioSource = MusicPlayer::Create(engine());
    audioSource->SetClip(HomeMusic);
    if (ControlUtils::IsBgMusicEnable())
        audioSource->Play();
    else
        audioSource->Pause();
    if (PageManager* pages = pageManager.Get()) pages->FirstInit();
}

// Null when the page has no children or its first child no CanvasGroup; callers then leave the
// fade out and the route goes on.
CanvasGroup* GameControl::GamePageFade() const {
    GameObject* page = GamePage.Get();
    if (!page || page->childCount() == 0) return nullptr;
    return page->GetChild(0)->GetComponent<CanvasGroup>();
}

GameSceneInit* GameControl::GameInit() const {
    if (PageManager* pages = pageManager.Get(); pages && pages->gameInitPage)
        return pages->gameInitPage.Get();
    GameObject* page = GamePage.Get();
    return page ? page->GetComponent<GameSceneInit>() : nullptr;
}

void GameControl::RouterGamePage(int level) {
    LoadingControl* loading = loadingControl.Get();
    if (!loading) return;
    Ref<GameControl> self = this;
    bool accepted = loading->StartLoadingAndWait(
        [self] {
            if (GameControl* c = self.Get()) c->ShowGamePageCovered();
        },
        [self] {
            if (GameControl* c = self.Get()) c->SetGamingBgMusic();
        });
    // A refused run must leave the pages as they are, so nothing is shown or loaded before this
    // point. The page is then activated ahead of LoadLevel, with its fade at 0 so that it stays
    // unseen until the covered callback sets 1.
    if (!accepted) return;
    SetActive(GamePage, true);
    if (CanvasGroup* fade = GamePageFade()) fade->alpha = 0.0f;
    if (GameSceneInit* game = GameInit()) game->LoadLevel(level);
}

void GameControl::ShowGamePageCovered() {
    PauseBgMusic();
    if (CanvasGroup* fade = GamePageFade()) fade->alpha = 1.0f;
    SetActive(HomePage, false);
}

void GameControl::RouterHomePageFromGame(const std::string& tag, int64_t /*data*/) {
    LoadingControl* loading = loadingControl.Get();
    if (!loading) return;
    Ref<GameControl> self = this;
    // Copies tag, since the caller's string may be gone when the screen is covered. Both callbacks
    // are named and passed unmoved because the takeover below needs them after StartLoading has
    // refused.
    auto covered = [self, tag] {
        if (GameControl* c = self.Get()) c->ShowHomePageCovered(tag);
    };
    auto end = [self] {
        if (GameControl* c = self.Get()) c->SetHomeBgMusic();
    };
    if (loading->StartLoading(covered, end)) return;
    // A game route's run that still waits for the level's information: the level was given up,
    // so this run ends on the home page instead of holding the screen for good.
    if (loading->TakeOverWaitingRun(covered, end)) Log::Info("GameControl: the waiting game route goes home");
}

void GameControl::ShowHomePageCovered(const std::string& tag) {
    PauseBgMusic();
    SetActive(GamePage, false);
    // The arrival action comes before the home page is activated, so whatever activation starts
    // finds the dialog flag already set. Any other tag just shows the page.
    if (tag == ReturnTags::ShowDialog) {
        if (HomePageScript* home = homePageScript.Get())
            home->homePanelCtrlSc->needShowPassGameCompleteDialog = true;
    } else if (tag == ReturnTags::ToRecharge) {
        if (PageManager* pages = pageManager.Get()) pages->OpenRechargePage();
    }
    SetActive(HomePage, true);
    if (LoadingControl* loading = loadingControl.Get()) {
        // A run taken over from a game route began as a waiting one, and its level has been given
        // up; clearing both flags keeps it from holding the screen.
        loading->wait = false;
        loading->startWithWait = false;
    }
}

void GameControl::RouterHomePageFromSplash() {
    LoadingControl* loading = loadingControl.Get();
    if (!loading) return;
    Ref<GameControl> self = this;
    // Passes no end callback, as Start has already given the player the home clip.
    loading->StartLoading(
        [self] {
            GameControl* c = self.Get();
            if (!c) return;
            SetActive(c->SplashScreen, false);
            SetActive(c->LevelScreen, true);
            if (LoadingControl* l = c->loadingControl.Get()) {
                l->wait = false;
                l->startWithWait = false;
            }
        },
        nullptr);
}

void GameControl::ToLoginScene(std::vector<SocialPlatformListBean> socialPlatforms, bool registerForm) {
    SceneData data{{"toshowthree", std::move(socialPlatforms)}};
    // The key is left out rather than set to false, so a reader can go by its presence.
    if (registerForm) data.emplace("register", true);
    SceneMgr::GetInstanse().ToNewScene(std::string(ConstantField::Scene_LoginAndRegister), std::move(data));
}

// With playingNow false the clip changes in silence. If a level opens with music off, GamingMusic
// is still set here, and ResumeBgMusic(true) later starts it rather than the home clip.
void GameControl::SetBgMusic(const std::string& clip, bool playingNow) {
    if (!audioSource) return;
    audioSource->Pause();
    audioSource->SetClip(clip);
    if (playingNow) audioSource->Play();
}

void GameControl::SetHomeBgMusic() {
    SetHomeBgMusic(ControlUtils::IsBgMusicEnable());
}
void GameControl::SetHomeBgMusic(bool playingNow) {
    SetBgMusic(HomeMusic, playingNow);
}
void GameControl::SetGamingBgMusic() {
    SetGamingBgMusic(ControlUtils::IsBgMusicEnable());
}
void GameControl::SetGamingBgMusic(bool playingNow) {
    SetBgMusic(GamingMusic, playingNow);
}
void GameControl::ResumeBgMusic() {
    ResumeBgMusic(ControlUtils::IsBgMusicEnable());
}

void GameControl::ResumeBgMusic(bool playingNow) {
    if (audioSource && playingNow) audioSource->Play();
}

void GameControl::PauseBgMusic() {
    if (audioSource) audioSource->Pause();
}

bool GameControl::IsLoadingRunning() const {
    const LoadingControl* loading = loadingControl.Get();
    return loading && loading->OnRunning;
}

void GameControl::LevelInfoArrived() {
    // Releases a waiting game route. With no run in progress the call is ignored, so information
    // that arrives without the loading screen changes nothing.
    if (LoadingControl* loading = loadingControl.Get(); loading && loading->OnRunning) loading->DontWait();
}

void GameControl::NewLevelUnLock(int nextLevelNum) {
    if (HomePageScript* home = homePageScript.Get())
        if (HomePanelCtrlSc* panel = home->homePanelCtrlSc.Get()) panel->NewLevelUnLock(nextLevelNum);
}

void GameControl::ChangeLanguage(const std::string& LanguageName) {
    if (GameManagerle* manager = gameManagerle.Get())
        manager->ChangeLanguage(LanguageName);
    else
        LangConst::ChangeLanguage(engine(), LanguageName);
}

void GameControl::OpenWithdrawPage(int id) {
    if (PageManager* pages = pageManager.Get()) pages->OpenWithdrawPage(id);
}

void GameControl::OpenWithdrawRecordPage(int type, int tab, std::function<void()> action) {
    PageManager* pages = pageManager.Get();
    if (!pages) return;
    pages->OpenWithdrawRecordsPage(type, tab, std::move(action));
    // The records page has been opened by now; the balance refresh is skipped when the wallet page
    // or its component is missing.
    if (GameObject* page = pages->walletMainPage.Get())
        if (auto* wallet = page->GetComponent<WalletMainPage>()) wallet->RefreshWalletMoney();
}

}  // namespace ts
