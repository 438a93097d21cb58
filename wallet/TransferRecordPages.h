#pragma once
// The wallet's transfer record pages: the withdrawal records (WithdrawRecordControl, a bank tab
// and a coin tab) and the recharge records (ReachAndCoinReco, a money tab and a coin tab).
//
// Withdrawal records. Each show shows `curTab` again; each list, when it becomes active, starts
// empty with the loading overlay and asks for page 1; hiding the page clears and hides both
// lists. A pending bank withdrawal's cancel button asks the WithdrawalCanceller service (the page
// manager offers the withdraw page's cancel dialog) and reloads page 1 once it has answered,
// whatever the answer.
//
// Recharge records. Each show shows the money tab, unless the opener locked the tab it is about to
// choose. Each tab switch empties the rows, stops the request still running and asks for page 1
// of the chosen kind; answers fill the list of the kind current when they arrive.

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "net/ApiCalls.h"
#include "records/transactions.h"
#include "wallet/RecordPager.h"

namespace ts {

class Image;
class LoadMoreListView;
class Text;

// What cancels a pending bank withdrawal (the withdraw page's confirmation and request), as a
// service of the engine; `done` runs once it has answered.
struct WithdrawalCanceller {
    std::function<void(int recordId, std::function<void()> done)> cancel;
};

class WithdrawAmountRecordAdapter : public Component {
public:
    Ref<Text> withdrawStatusTextView;
    Ref<Text> withdrawTimeTextView;
    Ref<Text> withdrawAmountTextView;
    Ref<Image> cancelBtn;
    std::vector<SpritePtr> src;  // the cancel button: usable, and not

    // Fills the row; `onCancel` runs on a tap of the cancel button of a pending withdrawal.
    void SetData(const WithdrawRecordResp& record, std::function<void(int id)> onCancel);

    TS_COMPONENT(WithdrawAmountRecordAdapter, Component)
    TS_REQUIRED(withdrawStatusTextView, withdrawTimeTextView, withdrawAmountTextView, cancelBtn)
    TS_FIELDS(src)
};

class WithdrawCoinRecordAdapter : public Component {
public:
    Ref<Text> withdrawStatusTextView;
    Ref<Text> withdrawTimeTextView;
    Ref<Text> withdrawAmount1TextView;
    Ref<Text> withdrawAmount2TextView;

    void SetData(const WithdrawRecordResp& record);

    TS_COMPONENT(WithdrawCoinRecordAdapter, Component)
    TS_REQUIRED(withdrawStatusTextView, withdrawTimeTextView, withdrawAmount1TextView,
                withdrawAmount2TextView)
};

// One withdrawal list (bank or coin, by `WithdrawRecordType`): WithdrawAmountRecordSc and
// WithdrawCoinRecordSc.
class WithdrawRecordList : public Component {
public:
    Ref<GameObject> EmptyImageView;
    std::string itemSlot;
    Ref<LoadMoreListView> listView;
    int WithdrawRecordType = kWithdrawalsBank;

    void Clear();
    const std::vector<WithdrawRecordResp>& datas() const { return pager_.datas; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(WithdrawRecordList, Component)
    TS_REQUIRED(EmptyImageView, itemSlot, listView)
    TS_FIELDS(WithdrawRecordType)

private:
    void Request(int pageIndex, bool loadMore);
    void Cancel(int id);
    RecordPager<WithdrawRecordResp> pager_;
    bool overlay_ = false;
};

class WithdrawAmountRecordSc : public WithdrawRecordList {
public:
    WithdrawAmountRecordSc() { WithdrawRecordType = kWithdrawalsBank; }
    TS_COMPONENT(WithdrawAmountRecordSc, WithdrawRecordList)
};

class WithdrawCoinRecordSc : public WithdrawRecordList {
public:
    WithdrawCoinRecordSc() { WithdrawRecordType = kWithdrawalsCoin; }
    TS_COMPONENT(WithdrawCoinRecordSc, WithdrawRecordList)
};

class WithdrawRecordControl : public Component {
public:
    static constexpr int _WithdrawMoneyRecordPage = 0;
    static constexpr int _WithdrawCoinRecordPage = 1;

    Ref<GameObject> withdrawAmountSc;
    Ref<GameObject> withdrawCoinSc;
    Ref<Image> withdrawAmountTab;
    Ref<Image> withdrawCoinTab;
    int curTab = _WithdrawMoneyRecordPage;

    void ShowTab(int tab);
    void ShowMoneyTab() { ShowTab(_WithdrawMoneyRecordPage); }
    void ShowCoinTab() { ShowTab(_WithdrawCoinRecordPage); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(WithdrawRecordControl, Component)
    TS_REQUIRED(withdrawAmountSc, withdrawCoinSc, withdrawAmountTab, withdrawCoinTab)
    TS_HANDLERS(ShowMoneyTab, ShowCoinTab)
};

class ReachRecordSrc : public Component {
public:
    Ref<Text> payTitleTex;
    Ref<Text> timeTex;
    Ref<Text> moneyTex;
    Ref<Text> trunMTex;

    void SetData(const TopUpRecordResp& record);

    TS_COMPONENT(ReachRecordSrc, Component)
    TS_REQUIRED(payTitleTex, timeTex, moneyTex, trunMTex)
};

class CoinRecordCellScr : public Component {
public:
    Ref<Text> CurrText;
    Ref<Text> moneyText;
    Ref<Text> statusText;
    Ref<Text> timeTex;
    TopUpRecordResp mData;

    void SetData(const TopUpRecordResp& record);

    TS_COMPONENT(CoinRecordCellScr, Component)
    TS_REQUIRED(CurrText, moneyText, statusText, timeTex)
};

class ReachAndCoinReco : public Component {
public:
    Ref<GameObject> walletMainPage;
    Ref<LoadMoreListView> amountRecharge;
    std::string ReachRecordItem = "Prefer/Slot/钱包/TopUpRecordRow";
    Ref<GameObject> amountRechargeEmptyImageView;
    Ref<LoadMoreListView> coinRecharge;
    std::string CoinRecordCellItem = "Prefer/Slot/钱包/CoinDepositRow";
    Ref<GameObject> coinRechargeEmptyImageView;
    Ref<Image> amountTabBtn;
    Ref<Image> coinTabBtn;
    int WithdrawRecordType = kTopUpMoney;
    bool isLockRecordType = false;

    void OnClickAmountTab() { ShowTab(kTopUpMoney); }
    void OnClickCoinTab() { ShowTab(kTopUpCoin); }
    void SetLock() { isLockRecordType = true; }
    // The rows of the tab shown.
    const std::vector<TopUpRecordResp>& datas() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(ReachAndCoinReco, Component)
    TS_REQUIRED(amountRecharge, amountRechargeEmptyImageView, coinRecharge, coinRechargeEmptyImageView,
                amountTabBtn, coinTabBtn)
    TS_FIELDS(walletMainPage, ReachRecordItem, CoinRecordCellItem)
    TS_HANDLERS(OnClickAmountTab, OnClickCoinTab)

private:
    void ShowTab(int type);
    void Request(int pageIndex, bool loadMore);
    RecordPager<TopUpRecordResp>& Pager(int type) { return type == kTopUpCoin ? coinPager_ : moneyPager_; }
    RecordPager<TopUpRecordResp> moneyPager_;
    RecordPager<TopUpRecordResp> coinPager_;
    PostHandle task;
    bool overlay_ = false;
};

}  // namespace ts
