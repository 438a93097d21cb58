#pragma once
// GameControl: the main scene's controller. It switches between the splash screen, the home
// page and the game page behind the loading screen, and plays the background music of each.
//
// Routes. Each route is one loading run (LoadingControl): the pages change only at the run's
// covered moment, and a route asked for while a run is in progress is dropped, so a double tap
// opens a page once.
//   RouterGamePage(level)           a waiting run: the game page is shown (its fade group at 0)
//                                   and the level starts loading at once, behind the covering
//                                   animation; covered: the fade group goes to 1 and the home
//                                   page away; the run holds until the board has the level's
//                                   information (LoadingControl::DontWait); end: game music
//   RouterHomePageFromGame(tag, _)  covered: the game page away, the tag's arrival action, the
//                                   home page shown; end: home music
//   RouterHomePageFromSplash()      covered: the splash screen away, the level screen shown
// The way home is never refused while a game route's run waits: when the board gives up on a
// level (its information was refused) while the run still holds, the home route takes the run
// over and the screen uncovers onto the home page.
//
// Music: Set...BgMusic(playingNow) pause the player, set the clip and play when playingNow; the
// forms without an argument play when background music is switched on ("BgMusicIsEnable").

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/LoadingControl.h"
#include "app/MusicPlayer.h"
#include "app/PageManager.h"
#include "core/GameManagerle.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/GameRoutes.h"
#include "home/HomePageScript.h"
#include "home/HomeRoutes.h"
#include "home/HomeSettingScript.h"

namespace ts {

class CanvasGroup;
class GameSceneInit;

namespace ReturnTags {
// Arriving home from a level: show the all-done dialog of the home level panel.
inline constexpr std::string_view ShowDialog = "home_page_show_dialog";
// Arriving home from a level: open the recharge page on top.
inline constexpr std::string_view ToRecharge = "back_home_to_recharge";
}  // namespace ReturnTags

class GameControl : public Component, public GameRoutes {
public:
    Ref<PageManager> pageManager;
    Ref<GameObject> HomePage;  // holds the splash screen and the level screen
    Ref<GameObject> GamePage;  // its first child carries the fade group the board waits for
    Ref<GameObject> SplashScreen;
    Ref<GameObject> LevelScreen;
    Ref<GameObject> LoadingCanvas;  // the loading screen, holding LoadingControl
    std::string HomeMusic;          // sound resource paths
    std::string GamingMusic;
    Ref<HomeSettingScript> settingScript;
    // FIXME: TeamRewardMainPage and the team friends page when those pages land; until then the
    // page objects.
    Ref<GameObject> teamRewardScript;
    Ref<GameObject> teamFriendsScript;
    Ref<HomePageScript> homePageScript;
    std::unique_ptr<MusicPlayer> audioSource;
    Ref<LoadingControl> loadingControl;
    Ref<GameManagerle> gameManagerle;

    // GameRoutes: the controller offers itself to the engine's services while it lives, and
    // the home page's routes (HomeRoutes) with it.
    void RouterGamePage(int level) override;
    void RouterHomePageFromGame(const std::string& tag, int64_t data = 0) override;
    void RouterHomePageFromSplash();

    void SetHomeBgMusic();
    void SetHomeBgMusic(bool playingNow);
    void SetGamingBgMusic();
    void SetGamingBgMusic(bool playingNow);
    void ResumeBgMusic() override;
    void ResumeBgMusic(bool playingNow);
    void PauseBgMusic() override;
    bool IsLoadingRunning() const override;
    void LevelInfoArrived() override;
    // The home panel's NewLevelUnLock.
    void NewLevelUnLock(int nextLevelNum) override;

    void ChangeLanguage(const std::string& LanguageName);

    void OpenWithdrawPage(int id);
    void OpenWithdrawRecordPage(int type, int tab, std::function<void()> action);

    PageManager* GetPageManager() const { return pageManager.Get(); }
    HomeSettingScript* GetSettingScript() const { return settingScript.Get(); }
    GameObject* GetTeamRewardScript() const { return teamRewardScript.Get(); }
    GameObject* GetTeamFriendsScript() const { return teamFriendsScript.Get(); }
    LoadingControl* GetLoadingControl() const { return loadingControl.Get(); }
    HomePageScript* GetHomePageScript() const { return homePageScript.Get(); }

    void Awake() override;
    void Start() override;

    TS_COMPONENT(GameControl, Component)
    TS_REQUIRED(pageManager, HomePage, GamePage, SplashScreen, LevelScreen, LoadingCanvas)
    TS_FIELDS(HomeMusic, GamingMusic, settingScript, teamRewardScript, teamFriendsScript, homePageScript)
    TS_HANDLERS(RouterHomePageFromSplash)

private:
    void EnsureLanguageManager();
    void LoadLanguageTable();
    CanvasGroup* GamePageFade() const;
    GameSceneInit* GameInit() const;
    void ShowGamePageCovered();
    void ShowHomePageCovered(const std::string& tag);
    void SetBgMusic(const std::string& clip, bool playingNow);
    void ToLoginScene(std::vector<SocialPlatformListBean> socialPlatforms, bool registerForm);

    HomeRoutes homeRoutes_;
};

}  // namespace ts
