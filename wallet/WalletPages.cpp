/*
 * Opens, stacks and closes the wallet's sub-pages, and loads the balance and transactions of the
 * overview. The openers pass through OpenSubPage, which puts a page last among its siblings;
 * OnBackPressed searches from that end, so it closes the page opened last. Pages that need an
 * argument or a tab get it in a fixed order around OpenSubPage, because enabling a page can
 * already start its loading.
 */
#include "wallet/WalletPages.h"

#include <algorithm>

#include "core/AppUtil.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Text.h"
#include "ui/AnimeHelper.h"
#include "ui/LoadMoreListView.h"
#include "ui/Loading.h"
#include "wallet/CoinPages.h"
#include "wallet/RecordRules.h"
#include "wallet/ShopRules.h"
#include "wallet/TransferRecordPages.h"
#include "wallet/WithdrawPages.h"

namespace ts {

void MyWalletListItemSc::SetData(const WalletPageItemsBean& item) {
    data = item;
    typeTextView->SetText(item.ActionMessage);
    timeTextView->SetText(recordrules::Time(item.CreateTimestamp, recordrules::kDateTime));
    amountTextView->SetText(recordrules::MoneyChangeText(item.ChangeMoney));
}

void MyWalletPage::Awake() {
    pager_.Bind(
        *listView, emptyView.Get(), itemSlot,
        [](GameObject* row, const WalletPageItemsBean& item) {
            if (auto* cell = row->GetComponent<MyWalletListItemSc>()) cell->SetData(item);
        },
        [this](int next) { Request(next, true); });
}

void MyWalletPage::OnEnable() {
    if (pager_.datas.empty()) {
        Loading::Show("LoadingCanvas");
        overlay_ = true;
    }
    Request(1, false);
}

void MyWalletPage::OnDisable() {
    // The answer that would hide the overlay is dropped with the page.
    if (overlay_) Loading::Hide();
    overlay_ = false;
}

void MyWalletPage::RefreshData() {
    // A hidden overview can skip this, since its OnEnable asks for page 1 anyway.
    if (gameObject()->activeInHierarchy()) Request(1, false);
}

void MyWalletPage::Request(int pageIndex, bool loadMore) {
    PageReq req;
    req.PageIndex = pageIndex;
    Post<WalletPageData>(
        *this, Api::TandleUserTransactionInfo, req,
        [this, loadMore](bool isOk, std::string msg, WalletPageData data) {
            // Refreshes and further pages put up no overlay, so the flag keeps their answers from
            // hiding one they do not own.
            if (overlay_) Loading::Hide();
            overlay_ = false;
            // A failed answer leaves the old balance on show, while the pager below is told of
            // success and failure alike.
            if (isOk) {
                walletAmout->SetText(
                    shoprules::FormatKey("10051", {AppUtil::formatMoneyStr(data.Balance, 2)}));
            }
            pager_.Apply({isOk, std::move(msg), std::move(data.TandleTransactionDto)}, loadMore);
        });
}

void WalletMainPage::Awake() {
    for (const Ref<GameObject>& page : {myWalletPage, rechargePage, withdrawPage, withdrawRecordsPage})
        if (GameObject* object = page.Get()) object->SetActive(false);
    refresher_.refresh = [this] { RefreshWalletMoney(); };
    engine().services().Provide<WalletBalanceRefresher>(refresher_, this);
}

// The service's function captures `this`, so it must be withdrawn before the object goes.
void WalletMainPage::OnDestroy() {
    engine().services().Withdraw<WalletBalanceRefresher>(refresher_);
}

// Back and CheckChildPageState both rely on this list, so a sub-page left out of it would be
// passed over by back and not counted as open. Unset pages are skipped.
std::vector<GameObject*> WalletMainPage::Children() const {
    std::vector<GameObject*> children;
    for (const Ref<GameObject>& child :
         {myWalletPage, rechargePage, withdrawPage, withdrawRecordsPage, rechargeRecordsPage, infoOfCoinPage})
        if (GameObject* page = child.Get()) children.push_back(page);
    return children;
}

void WalletMainPage::OpenSubPage(GameObject* page, std::function<void()> action) {
    // Without a page nothing opens and `action` is dropped.
    if (!page) return;
    if (GameObject* parent = page->parent())
        page->SetSiblingIndex(static_cast<int>(parent->childCount()) - 1);
    AnimeHelper::OpenPage(page, "", AnimeHelper::kDefaultTime, std::move(action));
}

void WalletMainPage::OpenWalletPage() {
    OpenSubPage(myWalletPage.Get());
}

void WalletMainPage::OpenCoinWithdrawalDetails(const WithdrawRecordResp& record) {
    GameObject* page = infoOfCoinPage.Get();
    auto* info = page ? page->GetComponent<InfoOfCoinPage>() : nullptr;
    if (!info) return;
    info->SetArgment(record);
    OpenSubPage(page);
    info->GetData();
}

void WalletMainPage::OpenCoinDepositDetails(int id) {
    GameObject* page = infoOfCoinPage.Get();
    auto* info = page ? page->GetComponent<InfoOfCoinPage>() : nullptr;
    if (!info) return;
    info->SetArgment(1, id);
    OpenSubPage(page);  // active first: the page's request belongs to it
    info->GetData();
}

void WalletMainPage::OpenRechargePage() {
    OpenSubPage(rechargePage.Get());
}

void WalletMainPage::OpenWithdrawPage(int levelRecordId) {
    GameObject* page = withdrawPage.Get();
    if (!page) return;
    // A visit starts afresh: balance mode for 0, else the game record's reward; the bank tab.
    if (auto* withdraw = page->GetComponent<WithdrawControl>()) withdraw->SetArgument(levelRecordId, 1);
    OpenSubPage(page);
}

void WalletMainPage::OpenWithdrawRecordsPage(int /*type*/, int tab, std::function<void()> action) {
    GameObject* page = withdrawRecordsPage.Get();
    if (!page) return;
    OpenSubPage(page, std::move(action));
    // Comes after opening because the page's own OnEnable shows the tab kept in curTab; this call
    // then has the last word.
    if (auto* records = page->GetComponent<WithdrawRecordControl>()) records->ShowTab(tab);
}

void WalletMainPage::OpenRechargeRecordPage(int tab) {
    GameObject* page = rechargeRecordsPage.Get();
    if (!page) return;
    auto* records = page->GetComponent<ReachAndCoinReco>();
    // Must come before the page opens: its OnEnable spends the lock and leaves the choice to the
    // calls below.
    if (records) records->SetLock();
    OpenSubPage(page);
    if (!records) return;
    // Every number but 1 opens the money tab.
    if (tab == 1)
        records->OnClickCoinTab();
    else
        records->OnClickAmountTab();
}

void WalletMainPage::RefreshWalletMoney() {
    if (GameObject* page = myWalletPage.Get())
        if (auto* overview = page->GetComponent<MyWalletPage>()) overview->RefreshData();
}

void WalletMainPage::OnBackPressed() {
    GameObject* root = gameObject();
    const std::vector<GameObject*> pages = Children();
    // Testing i before lowering it lets the unsigned index end at 0 without wrapping: 3 children
    // are visited as 2, 1, 0.
    for (size_t i = root->childCount(); i-- > 0;) {
        GameObject* child = root->GetChild(i);
        // Children that are not sub-pages, or are already closed, must not use up the press.
        if (std::find(pages.begin(), pages.end(), child) == pages.end() || !child->activeSelf()) continue;
        // The slide ends later, when the page may be gone, so the callback keeps a Ref and checks
        // it.
        Ref<GameObject> closing = child;
        AnimeHelper::ClosePage(child, "", AnimeHelper::kDefaultTime, [this, closing] {
            if (GameObject* page = closing.Get()) page->SetSiblingIndex(0);
            CheckChildPageState();
        });
        return;
    }
    // Reached only when no sub-page is open: back then closes the wallet itself.
    root->SetActive(false);
}

void WalletMainPage::CheckChildPageState() {
    if (!gameObject()->activeSelf()) return;
    // One page still open is enough to keep the wallet up, as when back has closed the upper of
    // two.
    for (GameObject* page : Children())
        if (page->activeSelf()) return;
    gameObject()->SetActive(false);
}

}  // namespace ts
