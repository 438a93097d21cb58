/*
 * Fills the rows of the withdrawal and recharge records and loads their lists page by page. Each
 * list binds a RecordPager in Awake, with one callback that fills a row and one that asks for the
 * next page. Request posts for a page and hands the answer to the pager's Apply, where loadMore
 * tells a further page from a fresh start. The overlay_ flag remembers that the loading overlay
 * was put up, so either the answer or OnDisable can take it down.
 */
#include "wallet/TransferRecordPages.h"

#include <functional>

#include "core/AppUtil.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/widgets/Button.h"
#include "ui/LoadMoreListView.h"
#include "ui/Loading.h"
#include "wallet/RecordRules.h"
#include "wallet/ShopRules.h"
#include "wallet/WalletPages.h"

namespace ts {

namespace {

std::string Money2(const Decimal& money) {
    return AppUtil::formatMoneyStr(money, 2);
}

void ShowOverlay(bool& overlay) {
    Loading::Show("LoadingCanvas");
    overlay = true;
}

// Does nothing while the flag is down, so the answer and OnDisable may both call it without hiding
// an overlay shown by something else.
void HideOverlay(bool& overlay) {
    if (overlay) Loading::Hide();
    overlay = false;
}

// A row's tap (its Button) runs `open`; rows are reused for other records, so the last one set wins.
void OnTap(GameObject& row, Component& owner, std::function<void()> open) {
    auto* button = row.GetComponent<Button>();
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(open), &owner);
}

}  // namespace

void WithdrawAmountRecordAdapter::SetData(const WithdrawRecordResp& record,
                                          std::function<void(int id)> onCancel) {
    withdrawStatusTextView->SetText(record.StateDesc);
    withdrawStatusTextView->color = recordrules::BankWithdrawalColor(record.State);
    withdrawTimeTextView->SetText(recordrules::Time(record.SubTimeSpan, recordrules::kDateTime));
    withdrawAmountTextView->SetText(shoprules::FormatKey("10051", {Money2(record.Money)}));
    const bool pending = record.State == kBankWithdrawPending;
    // One button serves both states: src[0] while pending, src[1] after. When src is too short the
    // picture stays as it was: with one sprite, a settled record fails 1 < 1.
    const size_t sprite = pending ? 0 : 1;
    if (sprite < src.size()) cancelBtn->sprite = src[sprite];
    // A reused row must not keep the listener of the record it showed before.
    if (auto* button = cancelBtn->gameObject()->GetComponent<Button>()) {
        button->onClick.RemoveAllListeners();
        // The tap comes after this call has ended, so the listener holds its own copy of the id
        // and not the record reference.
        if (pending && onCancel) button->onClick.AddListener([onCancel, id = record.Id] { onCancel(id); });
    }
}

void WithdrawCoinRecordAdapter::SetData(const WithdrawRecordResp& record) {
    withdrawStatusTextView->SetText(record.StateDesc);
    withdrawStatusTextView->color = recordrules::CoinWithdrawalColor(record.State);
    const std::string amount = Money2(record.Money);
    withdrawAmount1TextView->SetText(amount + " " + record.CoinName);
    withdrawAmount2TextView->SetText(shoprules::FormatKey("10255", {amount}));
    withdrawTimeTextView->SetText(recordrules::Time(record.SubTimeSpan, recordrules::kDateTime));
}

void WithdrawRecordList::Awake() {
    pager_.Bind(
        *listView, EmptyImageView.Get(), itemSlot,
        [this](GameObject* row, const WithdrawRecordResp& record) {
            // The component found on the row decides its kind: a bank row gets a cancel button, a
            // coin row a tap that opens the details.
            if (auto* bank = row->GetComponent<WithdrawAmountRecordAdapter>())
                bank->SetData(record, [this](int id) { Cancel(id); });
            if (auto* coin = row->GetComponent<WithdrawCoinRecordAdapter>()) {
                coin->SetData(record);
                OnTap(*row, *this, [this, record] {
                    if (auto* wallet = gameObject()->GetComponentInParent<WalletMainPage>(Inactive::Include))
                        wallet->OpenCoinWithdrawalDetails(record);
                });
            }
        },
        [this](int next) { Request(next, true); });
}

void WithdrawRecordList::OnEnable() {
    pager_.Clear();
    ShowOverlay(overlay_);
    Request(1, false);
}

void WithdrawRecordList::OnDisable() {
    HideOverlay(overlay_);
}

void WithdrawRecordList::Clear() {
    pager_.Clear();
}

void WithdrawRecordList::Request(int pageIndex, bool loadMore) {
    WithdrawRecordReq req;
    req.PageIndex = pageIndex;
    // Widthtype is the same for both lists; Type is what tells bank from coin.
    req.Widthtype = kWithdrawalList;
    req.Type = WithdrawRecordType;
    Post<BasePageBean<WithdrawRecordResp>>(
        *this, Api::WithdrawRecord, req,
        [this, loadMore](bool isOk, std::string msg, BasePageBean<WithdrawRecordResp> page) {
            // Comes before the result is looked at, so a failed request takes the overlay down
            // too.
            HideOverlay(overlay_);
            pager_.Apply({isOk, std::move(msg), std::move(page)}, loadMore);
        });
}

void WithdrawRecordList::Cancel(int id) {
    auto* canceller = engine().services().Find<WithdrawalCanceller>();
    if (!canceller || !canceller->cancel) {
        Log::Warning("WithdrawRecordList: nothing cancels withdrawals yet");
        return;
    }
    // The answer may come after this list is gone, so the callback holds a Ref and looks the list
    // up again instead of using `this`.
    Ref<WithdrawRecordList> self = this;
    canceller->cancel(id, [self] {
        // A hidden list needs no reload here: its OnEnable asks for page 1 at the next show.
        if (WithdrawRecordList* list = self.Get(); list && list->gameObject()->activeInHierarchy()) {
            HideOverlay(list->overlay_);
            list->Request(1, false);
        }
    });
}

void WithdrawRecordControl::Awake() {
    withdrawAmountSc->SetActive(false);
    withdrawCoinSc->SetActive(false);
}

void WithdrawRecordControl::OnEnable() {
    ShowTab(curTab);
}

void WithdrawRecordControl::OnDisable() {
    for (GameObject* list : {withdrawAmountSc.Get(), withdrawCoinSc.Get()}) {
        if (auto* records = list->GetComponent<WithdrawRecordList>()) records->Clear();
        // With both lists inactive, the ShowTab of the next visit enables one afresh, and that
        // list's OnEnable loads page 1.
        list->SetActive(false);
    }
}

void WithdrawRecordControl::ShowTab(int tab) {
    curTab = tab;
    // Another number is kept in curTab but leaves the lists and tab colours as they are.
    if (tab != _WithdrawMoneyRecordPage && tab != _WithdrawCoinRecordPage) return;
    const bool bank = tab == _WithdrawMoneyRecordPage;
    // The list to hide first, so that only the shown one asks for its page.
    (bank ? withdrawCoinSc : withdrawAmountSc)->SetActive(false);
    (bank ? withdrawAmountSc : withdrawCoinSc)->SetActive(true);
    // Alpha marks the chosen tab: tab 0 gives the bank image 1 and the coin image 0.
    withdrawAmountTab->color = {1, 1, 1, bank ? 1.0f : 0.0f};
    withdrawCoinTab->color = {1, 1, 1, bank ? 0.0f : 1.0f};
}

void ReachRecordSrc::SetData(const TopUpRecordResp& record) {
    payTitleTex->SetText(record.TopUpRecharge);
    timeTex->SetText(recordrules::Time(record.SubTimeSpan, recordrules::kDate));
    moneyTex->SetText(record.CurrencySymbol + AppUtil::trimZero(record.CurrencyAmount));
    trunMTex->SetText(shoprules::FormatKey("10255", {Money2(record.Money)}));
}

void CoinRecordCellScr::SetData(const TopUpRecordResp& record) {
    mData = record;
    const std::string amount = Money2(record.Money);
    CurrText->SetText(amount + record.CoinName);
    moneyText->SetText(shoprules::FormatKey("10255", {amount}));
    statusText->SetText(record.TopUpRecharge);
    timeTex->SetText(recordrules::Time(record.SubTimeSpan, recordrules::kDateTime));
}

void ReachAndCoinReco::Awake() {
    moneyPager_.Bind(
        *amountRecharge, amountRechargeEmptyImageView.Get(), ReachRecordItem,
        [](GameObject* row, const TopUpRecordResp& record) {
            if (auto* cell = row->GetComponent<ReachRecordSrc>()) cell->SetData(record);
        },
        [this](int next) { Request(next, true); });
    coinPager_.Bind(
        *coinRecharge, coinRechargeEmptyImageView.Get(), CoinRecordCellItem,
        [this](GameObject* row, const TopUpRecordResp& record) {
            if (auto* cell = row->GetComponent<CoinRecordCellScr>()) {
                cell->SetData(record);
                // The id is enough here, because the details page fetches a deposit by it; a coin
                // withdrawal hands over its whole record instead.
                OnTap(*row, *this, [this, id = record.ID] {
                    if (auto* wallet = gameObject()->GetComponentInParent<WalletMainPage>(Inactive::Include))
                        wallet->OpenCoinDepositDetails(id);
                });
            }
        },
        [this](int next) { Request(next, true); });
}

const std::vector<TopUpRecordResp>& ReachAndCoinReco::datas() const {
    return WithdrawRecordType == kTopUpCoin ? coinPager_.datas : moneyPager_.datas;
}

void ReachAndCoinReco::OnEnable() {
    // The lock lasts for one show. The opener sets it, opens the page and then picks a tab itself,
    // so loading the money tab here would only start a request that the pick has to stop.
    if (isLockRecordType) {
        isLockRecordType = false;
        return;
    }
    OnClickAmountTab();
}

void ReachAndCoinReco::OnDisable() {
    HideOverlay(overlay_);
}

void ReachAndCoinReco::ShowTab(int type) {
    ShowOverlay(overlay_);
    WithdrawRecordType = type;
    // Money rows go at each switch, coin rows only when the coin tab is chosen. Coin rows left
    // behind are hidden with their list and emptied before it shows again.
    moneyPager_.Clear();
    if (type == kTopUpCoin) coinPager_.Clear();
    const bool coin = type == kTopUpCoin;
    GameObject* shown = (coin ? coinRecharge : amountRecharge)->gameObject();
    GameObject* hidden = (coin ? amountRecharge : coinRecharge)->gameObject();
    if (GameObject* parent = shown->parent())
        shown->SetSiblingIndex(static_cast<int>(parent->childCount()) - 1);
    shown->SetActive(true);
    hidden->SetSiblingIndex(0);
    hidden->SetActive(false);
    // The empty view of the hidden list goes with it.
    (coin ? amountRechargeEmptyImageView : coinRechargeEmptyImageView)->SetActive(false);
    amountTabBtn->color = {1, 1, 1, coin ? 0.0f : 1.0f};
    coinTabBtn->color = {1, 1, 1, coin ? 1.0f : 0.0f};
    // An answer goes to the pager of the type current when it arrives, so a money answer still
    // under way would land among the coin rows after a switch.
    if (task) Api::StopPost(task);
    task = {};
    Request(1, false);
}

void ReachAndCoinReco::Request(int pageIndex, bool loadMore) {
    WithdrawRecordReq req;
    req.PageIndex = pageIndex;
    // The kind travels in Widthtype here, so ShowTab must set WithdrawRecordType before it calls
    // this.
    req.Widthtype = WithdrawRecordType;
    task = Post<BasePageBean<TopUpRecordResp>>(
        *this, Api::GetTopUpRecord, req,
        [this, loadMore](bool isOk, std::string msg, BasePageBean<TopUpRecordResp> page) {
            task = {};
            HideOverlay(overlay_);
            Pager(WithdrawRecordType).Apply({isOk, std::move(msg), std::move(page)}, loadMore);
        });
}

}  // namespace ts
