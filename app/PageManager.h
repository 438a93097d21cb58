#pragma once
// PageManager: opens and closes the home's sub-pages (settings, ranking, pass rewards, shop,
// wallet, team rewards) over the home page.
//
// A page opened with OpenPage becomes the last child of its parent (drawn on top) and slides in
// from the right; ClosePage slides it out, hides it and makes it its parent's first child. The
// slide is the engine's `PageSlides` service (the UI kit's AnimeHelper, over a dimming layer, as
// the game installs it at start-up); without one, a plain slide of the page's anchored position
// over the same 0.3 s.
//
// The settings, ranking and pass rewards pages slide in and out as they are. FIXME: the other
// pages arrive with their own classes (ShopMainPage, WalletMainPage, TeamRewardMainPage); until
// then their fields hold the page objects. An opener whose page (or the page's own first view) is
// not there yet says so to the player in a toast and in the log.

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "home/HomeRoutes.h"
#include "ui/PageOpeners.h"
#include "wallet/TransferRecordPages.h"
#include "wallet/WithdrawPages.h"

namespace ts {

class GameSceneInit;

class PageManager : public Component {
public:
    using Action = std::function<void()>;

    Ref<GameSceneInit> gameInitPage;
    Ref<GameObject> homePage;
    Ref<GameObject> settingPage;
    Ref<GameObject> shopMainPage;
    Ref<GameObject> rankingPage;
    Ref<GameObject> walletMainPage;
    Ref<GameObject> teamRewardMainPage;
    Ref<GameObject> passLevelRewardPage;
    Ref<GameObject> friendsPage;  // the invitation rewards page

    // The home page shown; the game page, settings, shop, ranking, wallet and team pages hidden.
    void FirstInit();

    // Brings the page to the top and slides it in; `action` (may be empty) runs when it is in.
    void OpenPage(GameObject* pageObj, Action action = {});
    // Slides the page out, hides it and sends it to the bottom; then runs `action`.
    void ClosePage(GameObject* pageObj, Action action = {});

    void OpenSettingPage();
    void CloseSettingPage();
    void OpenRankingPage();
    void CloseRankingPage();
    void OpenPassLevelRewardPage();
    void ClosePassLevelRewardPage();
    void OpenShopPage();
    void OpenWalletPage();
    void OpenBonusPage();
    void OpenRechargePage();
    void OpenWithdrawPage(int id);
    void OpenWithdrawRecordsPage(int type, int tab, Action action);
    void OpenTeamRewardMainPage();
    // The opener of a home sub-page by name (the home panel's buttons).
    void OpenHomeSubPage(HomeSubPage page);
    // Slides a home sub-page out again (the pages' back buttons).
    void CloseHomeSubPage(HomeSubPage page);
    // The invite-with-prize dialog. The home panel's buttons pass 1 (share) and 2 (invite, the task
    // dialog's number for it), the board 0 (invite) and 1; `onClose(shared, type)` runs after it
    // closed, with the dialog's own type.
    void ShowInviteWithPrize(int type, std::function<void(bool isOk, int type)> onClose);
    void OpenFriendsPage();
    void CloseFriendsPage();

    // The text of the toast an opener shows for a page that is not there yet.
    static constexpr std::string_view kNotThereYetKey = "19750";

    static constexpr float kPageSlideSeconds = 0.3f;

    // Offers the shop pop-up, the invite-with-prize dialog, the invitation rewards page, the
    // withdrawal records and the cancel of a pending withdrawal as the engine's ShopOpener,
    // InviteDialogOpener, FriendsPageOpener, WithdrawRecordsOpener and WithdrawalCanceller while it
    // lives.
    void Awake() override;

    TS_COMPONENT(PageManager, Component)
    TS_REQUIRED(gameInitPage, homePage)
    TS_FIELDS(settingPage, shopMainPage, rankingPage, walletMainPage, teamRewardMainPage, passLevelRewardPage,
              friendsPage)
    TS_HANDLERS(OpenSettingPage, CloseSettingPage, OpenRankingPage, CloseRankingPage, OpenPassLevelRewardPage,
                ClosePassLevelRewardPage, OpenShopPage, OpenWalletPage, OpenBonusPage, OpenRechargePage,
                OpenTeamRewardMainPage, OpenFriendsPage, CloseFriendsPage)

private:
    ShopOpener shopOpener_{[] { OpenShopPopUp(); }};
    InviteDialogOpener inviteOpener_{
        [](int type, std::string shareUrl, std::function<void(bool, int)> onClick) {
            OpenInviteDialog(type, std::move(shareUrl), std::move(onClick));
        }};
    FriendsPageOpener friendsOpener_{[this] { OpenFriendsPage(); }};

    // The invite-with-prize dialog of `type` (0 invite, 1 share) over the dialogs' host.
    static void OpenInviteDialog(int type, std::string shareUrl, std::function<void(bool, int)> onClick);
    // The withdraw page's way to the withdrawal records.
    WithdrawRecordsOpener withdrawRecordsOpener_{
        [this](int type, int tab, Action action) { OpenWithdrawRecordsPage(type, tab, std::move(action)); }};
    // The records' cancel of a pending withdrawal: the withdraw page's cancel dialog, its request
    // owned by this component.
    WithdrawalCanceller withdrawalCanceller_{
        [this](int id, std::function<void()> done) { CancelPendingWithdrawal(*this, id, std::move(done)); }};

    // The shop pop-up over the dialogs' host.
    static void OpenShopPopUp();

    // Makes the page the last child of its parent and activates it.
    static GameObject* BringUp(GameObject* page);
    // An opener whose page or view is not built yet: a toast for the player, a line in the log.
    static void PendingView(std::string_view opener, const GameObject* page);
    static void NotThereYet(std::string_view opener);
};

}  // namespace ts
