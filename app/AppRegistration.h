#pragma once
// Registers the app shell's components with a component registry, so the scene files can create
// them by type name, bind their fields and call their handlers (animation marks, buttons):
//   "GameControl"         pageManager, HomePage, GamePage, SplashScreen, LevelScreen, LoadingCanvas,
//                         HomeMusic, GamingMusic, settingScript, teamRewardScript,
//                         teamFriendsScript, homePageScript; RouterHomePageFromSplash
//   "LoadingControl"      animator; SetOnCheckProgress, OnAnimatRunInMid, OnAnimatRunEnd,
//                         DontWait, PauseRunning, ResumeRunning
//   "PageManager"         gameInitPage, homePage, settingPage, shopMainPage, rankingPage,
//                         walletMainPage, teamRewardMainPage, passLevelRewardPage; every opener
//                         and closer without arguments
//   "GameSceneInit"       SettingPanel, GamingLevelPanel; OnSettingBtnClick
//   "GameViewSizeChange"

#include "engine/scene/ComponentRegistry.h"

namespace ts {

void RegisterAppComponents(ComponentRegistry& registry = ComponentRegistry::Global());

}  // namespace ts
