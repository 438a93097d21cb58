/*
 * Opens, closes and orders the main scene's pages. Simple pages go through OpenPage and ClosePage,
 * which slide them with the engine's PageSlides service or the built-in tweens. Shop, wallet and
 * team pages are raised by BringUp without a slide here, and their own component then shows the
 * wanted view; if it is absent, PendingView logs that and shows a toast. Sibling order decides
 * which page lies in front: an opened page goes last, a closed one first.
 */
#include "app/PageManager.h"

#include <string>
#include <utility>

#include "core/LangConst.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "game/GameSceneInit.h"
#include "team/InvitWPDialog.h"
#include "team/TeamPages.h"
#include "ui/AnimeHelper.h"
#include "ui/Toast.h"
#include "wallet/ShopPages.h"
#include "wallet/WalletPages.h"
#include "wallet/WithdrawPages.h"

namespace ts {

namespace {

// The built-in slides move the page's anchored position by its parent's width.
float SlideDistance(GameObject* page) {
    // A page without a parent uses its own width. Under a parent 1080 wide, a page opens from x =
    // 1080 to 0 and closes from its current x to 1080.
    RectTransform* parent = page->rectTransform()->parent();
    return parent ? parent->size().x : page->rectTransform()->size().x;
}

void BuiltInOpen(GameObject* page, float seconds, std::function<void()> done) {
    RectTransform* rect = page->rectTransform();
    // Only x is animated: the page comes to rest at 0 whatever x it had before, and keeps its y.
    Vector2 rest = {0.0f, rect->anchoredPosition().y};
    // The page's running tweens are ended before the start position is set, so that an older slide
    // does not work against the new one.
    KillTweens(page);
    rect->SetAnchoredPosition({SlideDistance(page), rest.y});
    DOAnchorPos(rect, rest, seconds).OnComplete(std::move(done));
}

void BuiltInClose(GameObject* page, float seconds, std::function<void()> done) {
    RectTransform* rect = page->rectTransform();
    KillTweens(page);
    // The page can be destroyed while the tween runs, so the callback holds a Ref and looks the
    // object up again instead of keeping the raw pointer. The done callback runs in either case.
    Ref<GameObject> ref = page;
    DOAnchorPos(rect, {SlideDistance(page), rect->anchoredPosition().y}, seconds)
        .OnComplete([ref, done = std::move(done)] {
            if (GameObject* p = ref.Get()) {
                p->SetActive(false);
                // Back to x = 0 once hidden, so a later plain SetActive(true), as in BringUp,
                // shows the page in place and not one width to the side.
                p->rectTransform()->SetAnchoredPosition({0.0f, p->rectTransform()->anchoredPosition().y});
            }
            if (done) done();
        });
}

void Hide(const Ref<GameObject>& page) {
    if (GameObject* p = page.Get()) p->SetActive(false);
}

}  // namespace

void PageManager::Awake() {
    // Puts the openers held by this manager into the engine's services under these types, so other
    // code can look them up by type, the way OpenPage finds PageSlides.
    engine().services().Provide<ShopOpener>(shopOpener_, this);
    engine().services().Provide<InviteDialogOpener>(inviteOpener_, this);
    engine().services().Provide<FriendsPageOpener>(friendsOpener_, this);
    engine().services().Provide<WithdrawRecordsOpener>(withdrawRecordsOpener_, this);
    engine().services().Provide<WithdrawalCanceller>(withdrawalCanceller_, this);
}

void PageManager::FirstInit() {
    // Sets the starting view directly, without slides: home is shown and the pages below are
    // hidden. References that are not wired are passed over.
    if (GameObject* home = homePage.Get()) home->SetActive(true);
    if (GameSceneInit* game = gameInitPage.Get()) game->gameObject()->SetActive(false);
    Hide(settingPage);
    Hide(shopMainPage);
    Hide(rankingPage);
    Hide(walletMainPage);
    Hide(teamRewardMainPage);
    Hide(friendsPage);
    Hide(passLevelRewardPage);
}

void PageManager::OpenPage(GameObject* pageObj, Action action) {
    if (!pageObj) {
        // With no page to open, the user gets the toast and the action is not run.
        NotThereYet("OpenPage");
        return;
    }
    pageObj->SetAsLastSibling();
    // Activated before the slide starts; the built-in one then moves the page to its off-screen
    // start within this same call.
    pageObj->SetActive(true);
    const PageSlides* slides = engine().services().Find<PageSlides>();
    // Mixing a stored slide with a new one makes the conditional yield a temporary Slide, and the
    // const reference keeps it alive until the function ends.
    const PageSlides::Slide& slide = slides && slides->open ? slides->open : PageSlides::Slide(BuiltInOpen);
    // The wrapper is never empty, so a slide may call it without a test even when no action was
    // given.
    slide(pageObj, kPageSlideSeconds, [action = std::move(action)] {
        if (action) action();
    });
}

void PageManager::ClosePage(GameObject* pageObj, Action action) {
    // Unlike OpenPage, a null page is passed over without log or toast; the action is not run here
    // either.
    if (!pageObj) return;
    Ref<GameObject> ref = pageObj;
    const PageSlides* slides = engine().services().Find<PageSlides>();
    const PageSlides::Slide& slide =
        slides && slides->close ? slides->close : PageSlides::Slide(BuiltInClose);
    // Nothing here deactivates the page: that is the slide's part, as BuiltInClose shows, so one
    // installed as PageSlides::close has to do it too.
    slide(pageObj, kPageSlideSeconds, [ref, action = std::move(action)] {
        // Moved to the back only after the slide, so the page stays in front of its siblings while
        // it leaves.
        if (GameObject* p = ref.Get()) p->SetAsFirstSibling();
        if (action) action();
    });
}

void PageManager::OpenSettingPage() {
    OpenPage(settingPage.Get());
}
void PageManager::CloseSettingPage() {
    ClosePage(settingPage.Get());
}
void PageManager::OpenRankingPage() {
    OpenPage(rankingPage.Get());
}
void PageManager::CloseRankingPage() {
    ClosePage(rankingPage.Get());
}
void PageManager::OpenPassLevelRewardPage() {
    OpenPage(passLevelRewardPage.Get());
}
void PageManager::ClosePassLevelRewardPage() {
    ClosePage(passLevelRewardPage.Get());
}

GameObject* PageManager::BringUp(GameObject* page) {
    // Null is handed through, so callers can test page and component in one expression and give
    // the same pointer to PendingView.
    if (!page) return nullptr;
    page->SetAsLastSibling();
    page->SetActive(true);
    return page;
}

void PageManager::PendingView(std::string_view opener, const GameObject* page) {
    std::string line = "PageManager.";
    line += opener;
    // The pointer only selects the log text: null means no page is wired, anything else that the
    // page lacks its view component. The toast is the same for both.
    line += page ? ": the page's own view is not built yet" : ": no page is wired";
    Log::Warning(line);
    Toast::Show(LangConst::GetValue(kNotThereYetKey), "DialogCanvas");
}

void PageManager::NotThereYet(std::string_view opener) {
    PendingView(opener, nullptr);
}

void PageManager::OpenHomeSubPage(HomeSubPage page) {
    // There is no default case, so a value not listed does nothing; a new HomeSubPage value needs
    // a case here and in CloseHomeSubPage.
    switch (page) {
        case HomeSubPage::Setting:
            OpenSettingPage();
            return;
        case HomeSubPage::Ranking:
            OpenRankingPage();
            return;
        case HomeSubPage::PassLevelReward:
            OpenPassLevelRewardPage();
            return;
        case HomeSubPage::Shop:
            OpenShopPage();
            return;
        case HomeSubPage::Wallet:
            OpenWalletPage();
            return;
        case HomeSubPage::Recharge:
            OpenRechargePage();
            return;
        case HomeSubPage::TeamReward:
            OpenTeamRewardMainPage();
            return;
    }
}

void PageManager::CloseHomeSubPage(HomeSubPage page) {
    switch (page) {
        case HomeSubPage::Setting:
            CloseSettingPage();
            return;
        case HomeSubPage::Ranking:
            CloseRankingPage();
            return;
        case HomeSubPage::PassLevelReward:
            ClosePassLevelRewardPage();
            return;
        case HomeSubPage::Shop:
        case HomeSubPage::Wallet:
        case HomeSubPage::Recharge:
        case HomeSubPage::TeamReward:
            // These pages close themselves.
            return;
    }
}

void PageManager::ShowInviteWithPrize(int type, std::function<void(bool isOk, int type)> onClose) {
    // The home's invite button passes the task dialog's 2 for "invite".
    OpenInviteDialog(type == 1 ? InvitWPDialog::kShare : InvitWPDialog::kInvite, {}, std::move(onClose));
}

void PageManager::OpenInviteDialog(int type, std::string shareUrl, std::function<void(bool, int)> onClick) {
    if (!InvitWPDialog::Show(type, std::move(shareUrl), std::move(onClick), "DialogCanvas"))
        Log::Warning("PageManager: the invite-with-prize dialog could not be made");
}

void PageManager::OpenFriendsPage() {
    OpenPage(friendsPage.Get());
}
void PageManager::CloseFriendsPage() {
    ClosePage(friendsPage.Get());
}

void PageManager::OpenShopPopUp() {
    ShopPopUp::Show(nullptr, "DialogCanvas");
}

void PageManager::OpenShopPage() {
    GameObject* page = BringUp(shopMainPage.Get());
    // The page is already active and in front at this point, so it stays visible even when the
    // component is absent and PendingView reports it.
    if (auto* shop = page ? page->GetComponent<ShopMainPage>() : nullptr) {
        shop->OpenShopPage();
        return;
    }
    PendingView("OpenShopPage", page);
}
void PageManager::OpenWalletPage() {
    GameObject* page = BringUp(walletMainPage.Get());
    auto* wallet = page ? page->GetComponent<WalletMainPage>() : nullptr;
    if (!wallet) return PendingView("OpenWalletPage", page);
    wallet->OpenWalletPage();
}
void PageManager::OpenBonusPage() {
    BringUp(walletMainPage.Get());
}
void PageManager::OpenRechargePage() {
    GameObject* page = BringUp(walletMainPage.Get());
    auto* wallet = page ? page->GetComponent<WalletMainPage>() : nullptr;
    if (!wallet) return PendingView("OpenRechargePage", page);
    wallet->OpenRechargePage();
}
void PageManager::OpenWithdrawPage(int id) {
    GameObject* page = BringUp(walletMainPage.Get());
    auto* wallet = page ? page->GetComponent<WalletMainPage>() : nullptr;
    // The argument goes into the log text: id 7 without a wallet component logs
    // "PageManager.OpenWithdrawPage(7)" and the reason. The temporary string lives until the call
    // returns, which is long enough for the string_view.
    if (!wallet) return PendingView("OpenWithdrawPage(" + std::to_string(id) + ")", page);
    wallet->OpenWithdrawPage(id);
}
// The type passed on is always 0.
void PageManager::OpenWithdrawRecordsPage(int /*type*/, int tab, Action action) {
    GameObject* page = BringUp(walletMainPage.Get());
    auto* wallet = page ? page->GetComponent<WalletMainPage>() : nullptr;
    // The action belongs to the wallet page; on this early return it is dropped without being run.
    if (!wallet) return PendingView("OpenWithdrawRecordsPage(0, " + std::to_string(tab) + ")", page);
    wallet->OpenWithdrawRecordsPage(0, tab, std::move(action));
}
void PageManager::OpenTeamRewardMainPage() {
    GameObject* page = BringUp(teamRewardMainPage.Get());
    if (auto* team = page ? page->GetComponent<TeamRewardMainPage>() : nullptr) {
        team->OpenTeamRewardMainPage();
        return;
    }
    PendingView("OpenTeamRewardMainPage", page);
}

}  // namespace ts
