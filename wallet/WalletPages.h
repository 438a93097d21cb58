#pragma once
// The wallet: its container page (WalletMainPage) and the overview (MyWalletPage).
//
// WalletMainPage holds the wallet's sub-pages as children: the overview, the recharge page, the
// withdraw page, the withdrawal records, the recharge records and the coin transfer details.
// Which one shows is the order of the children: an opener moves its page to the last place and
// slides it in; back slides the topmost open one out and moves it to the first place, and the
// container hides itself once none is open. It offers the wallet balance refresher service while
// it exists, so the recharge panel refreshes the overview's balance when it hides.
//
// The overview shows the money balance and the money transactions, newest first, paged (see
// RecordPager). Each show reloads page 1; the rows stay between visits until that answer replaces
// them, and the loading overlay shows only while there are none.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "records/transactions.h"
#include "wallet/RechargePages.h"
#include "wallet/RecordPager.h"

namespace ts {

class LoadMoreListView;
class Text;

class MyWalletListItemSc : public Component {
public:
    Ref<Text> typeTextView;
    Ref<Text> timeTextView;
    Ref<Text> amountTextView;
    WalletPageItemsBean data;

    void SetData(const WalletPageItemsBean& item);

    TS_COMPONENT(MyWalletListItemSc, Component)
    TS_REQUIRED(typeTextView, timeTextView, amountTextView)
};

class MyWalletPage : public Component {
public:
    std::string itemSlot = "Prefer/Slot/钱包/WalletRecordRow";
    Ref<LoadMoreListView> listView;
    Ref<Text> walletAmout;
    Ref<GameObject> emptyView;

    // Reloads page 1 while the overview is shown.
    void RefreshData();
    const std::vector<WalletPageItemsBean>& dataList() const { return pager_.datas; }
    int curPageIndex() const { return pager_.page; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(MyWalletPage, Component)
    TS_REQUIRED(listView, walletAmout, emptyView)
    TS_FIELDS(itemSlot)

private:
    void Request(int pageIndex, bool loadMore);
    RecordPager<WalletPageItemsBean> pager_;
    bool overlay_ = false;
};

class WalletMainPage : public Component {
public:
    Ref<GameObject> myWalletPage;
    Ref<GameObject> rechargePage;
    Ref<GameObject> withdrawPage;
    Ref<GameObject> withdrawRecordsPage;
    Ref<GameObject> rechargeRecordsPage;
    Ref<GameObject> infoOfCoinPage;

    void OpenWalletPage();
    void OpenRechargePage();
    void OpenWithdrawPage(int levelRecordId);
    // `type` is not used; `action` runs when the page has slid in.
    void OpenWithdrawRecordsPage(int type, int tab, std::function<void()> action = {});
    void OpenRechargeRecordPage(int tab);
    // The coin transfer details (InfoOfCoinPage): of a coin withdrawal from its record, or of the
    // coin deposit `id`, which the page asks the server for.
    void OpenCoinWithdrawalDetails(const WithdrawRecordResp& record);
    void OpenCoinDepositDetails(int id);
    void RefreshWalletMoney();
    void OnBackPressed();
    // Hides the wallet when it is shown and none of its sub-pages is.
    void CheckChildPageState();
    // Moves `page` (a sub-page) to the last place and slides it in; `action` runs when it is in.
    void OpenSubPage(GameObject* page, std::function<void()> action = {});

    // The overview's buttons.
    void OnClickRecharge() { OpenRechargePage(); }
    void OnClickWithdraw() { OpenWithdrawPage(0); }
    void OnClickWithdrawRecords() { OpenWithdrawRecordsPage(0, 0); }
    void OnClickRechargeRecords() { OpenRechargeRecordPage(0); }

    void Awake() override;
    void OnDestroy() override;

    TS_COMPONENT(WalletMainPage, Component)
    TS_REQUIRED(myWalletPage)
    TS_FIELDS(rechargePage, withdrawPage, withdrawRecordsPage, rechargeRecordsPage, infoOfCoinPage)
    TS_HANDLERS(OpenWalletPage, OpenRechargePage, OnBackPressed, OnClickRecharge, OnClickWithdraw,
                OnClickWithdrawRecords, OnClickRechargeRecords)

private:
    std::vector<GameObject*> Children() const;
    WalletBalanceRefresher refresher_;
};

}  // namespace ts
