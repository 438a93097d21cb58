#include "app/AppRegistration.h"

#include "app/GameControl.h"
#include "app/GameSceneInit.h"
#include "app/GameViewSizeChange.h"
#include "app/LoadingControl.h"
#include "app/PageManager.h"

namespace ts {

void RegisterAppComponents(ComponentRegistry& registry) {
    registry.Register<GameControl>("GameControl")
        .Field("pageManager", &GameControl::pageManager)
        .Field("HomePage", &GameControl::HomePage)
        .Field("GamePage", &GameControl::GamePage)
        .Field("SplashScreen", &GameControl::SplashScreen)
        .Field("LevelScreen", &GameControl::LevelScreen)
        .Field("LoadingCanvas", &GameControl::LoadingCanvas)
        .Field("HomeMusic", &GameControl::HomeMusic)
        .Field("GamingMusic", &GameControl::GamingMusic)
        .Field("settingScript", &GameControl::settingScript)
        .Field("teamRewardScript", &GameControl::teamRewardScript)
        .Field("teamFriendsScript", &GameControl::teamFriendsScript)
        .Field("homePageScript", &GameControl::homePageScript)
        .Handler("RouterHomePageFromSplash", &GameControl::RouterHomePageFromSplash);

    registry.Register<LoadingControl>("LoadingControl")
        .Field("animator", &LoadingControl::animator)
        .Handler("SetOnCheckProgress", &LoadingControl::SetOnCheckProgress)
        .Handler("OnAnimatRunInMid", &LoadingControl::OnAnimatRunInMid)
        .Handler("OnAnimatRunEnd", &LoadingControl::OnAnimatRunEnd)
        .Handler("DontWait", &LoadingControl::DontWait)
        .Handler("PauseRunning", &LoadingControl::PauseRunning)
        .Handler("ResumeRunning", &LoadingControl::ResumeRunning);

    using PM = PageManager;
    registry.Register<PageManager>("PageManager")
        .Field("gameInitPage", &PM::gameInitPage)
        .Field("homePage", &PM::homePage)
        .Field("settingPage", &PM::settingPage)
        .Field("shopMainPage", &PM::shopMainPage)
        .Field("rankingPage", &PM::rankingPage)
        .Field("walletMainPage", &PM::walletMainPage)
        .Field("teamRewardMainPage", &PM::teamRewardMainPage)
        .Field("passLevelRewardPage", &PM::passLevelRewardPage)
        .Handler("OpenSettingPage", &PM::OpenSettingPage)
        .Handler("CloseSettingPage", &PM::CloseSettingPage)
        .Handler("OpenRankingPage", &PM::OpenRankingPage)
        .Handler("CloseRankingPage", &PM::CloseRankingPage)
        .Handler("OpenPassLevelRewardPage", &PM::OpenPassLevelRewardPage)
        .Handler("ClosePassLevelRewardPage", &PM::ClosePassLevelRewardPage)
        .Handler("OpenShopPage", &PM::OpenShopPage)
        .Handler("OpenWalletPage", &PM::OpenWalletPage)
        .Handler("OpenBonusPage", &PM::OpenBonusPage)
        .Handler("OpenRechargePage", &PM::OpenRechargePage)
        .Handler("OpenTeamRewardMainPage", &PM::OpenTeamRewardMainPage);

    registry.Register<GameSceneInit>("GameSceneInit")
        .Field("SettingPanel", &GameSceneInit::SettingPanel)
        .Field("GamingLevelPanel", &GameSceneInit::GamingLevelPanel)
        .Handler("OnSettingBtnClick", &GameSceneInit::OnSettingBtnClick);

    registry.Register<GameViewSizeChange>("GameViewSizeChange");
}

}  // namespace ts
