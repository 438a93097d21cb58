#pragma once
// HomeRoutes: what the home page asks of the main scene outside home/: leaving the splash, the
// login scene with its one-shot data, and the openers of pages other folders own. The app's
// GameControl offers it as an engine service (Engine::services()) while it lives; tests install
// a recording one the same way. Without one the home page logs what it could not do.

#include <functional>
#include <vector>

#include "records/account.h"

namespace ts {

// The home's sub-pages and pop-ups that live outside home/.
enum class HomeSubPage { Setting, Ranking, PassLevelReward, Shop, Wallet, Recharge, TeamReward };

struct HomeRoutes {
    // From the splash screen to the level screen, behind the loading screen.
    std::function<void()> RouterHomePageFromSplash;
    // The login scene, with the social sign-in list and whether to open the registration form.
    std::function<void(std::vector<SocialPlatformListBean> socialPlatforms, bool registerForm)> ToLoginScene;
    std::function<void(HomeSubPage page)> OpenPage;
    // Slides a sub-page out again (its back button).
    std::function<void(HomeSubPage page)> ClosePage;
    // The invite-with-prize dialog of `type`; `onClose(isOk, type)` when it closes.
    std::function<void(int type, std::function<void(bool isOk, int type)> onClose)> ShowInviteWithPrize;
};

}  // namespace ts
