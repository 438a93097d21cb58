// The wallet's record lists against a loopback peer: how rows read (signs, states and their
// colours), paging with the load-more footer (one page, three pages, a failed load-more tried
// again, an empty list), and the wallet container's sub-page order and back handling.

#include <string>

#include "WalletFixture.h"
#include "engine/graphics/Image.h"
#include "engine/resources/Resources.h"
#include "engine/widgets/LoopListView.h"
#include "ui/LoadMoreListView.h"
#include "ui/Toast.h"
#include "ui/UiSprites.h"
#include "wallet/CoinPages.h"
#include "wallet/RecordPages.h"
#include "wallet/RecordRules.h"
#include "wallet/TransferRecordPages.h"
#include "wallet/WalletPages.h"

namespace ts::testwallet {
namespace {

// Alpha is left out, and the tolerance of 0.001 is smaller than one step of an 8-bit channel
// (1/255, about 0.004), so two different hex colours are not taken for equal.
bool SameColour(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

// A page of `count` diamond records numbered from `first`, of `totalPage` pages.
std::string DiamondPage(int pageIndex, int count, int first, int totalPage) {
    std::string items;
    for (int i = 0; i < count; ++i) {
        if (i) items += ",";
        // The change equals the record's number and Action alternates from 2 on even rows to 1 on
        // odd ones, so the first row of a page starting at 1 reads +1 and the second -2.
        items += R"({"Title":"Record )" + std::to_string(first + i) + R"(","Action":)" + (i % 2 ? "1" : "2") +
                 R"(,"ChangeAmount":)" + std::to_string(first + i) + R"(,"CreateTimeSpan":1700000000000})";
    }
    // PageSize and TotalCount do not follow `count`: with three pages TotalCount is 30, although
    // the paging test loads 20 + 20 + 4 = 44 rows.
    return R"({"PageIndex":)" + std::to_string(pageIndex) + R"(,"PageSize":10,"TotalPage":)" +
           std::to_string(totalPage) + R"(,"TotalCount":)" + std::to_string(totalPage * 10) +
           R"(,"Items":[)" + items + "]}";
}

class WalletRecordsTest : public WalletTest {
protected:
    // Showing the page makes it ask for its first records, so answers must be set before the call.
    // An EXPECT is used because a function with a return value cannot hold an ASSERT; on failure
    // the caller gets null.
    GameObject* OpenPage(std::string_view path) {
        GameObject* page = Resources::Instantiate(path, canvasObject_);
        EXPECT_NE(page, nullptr) << path;
        if (page) page->SetActive(true);
        return page;
    }
    static LoopListView* List(GameObject* page) { return page->GetComponentInChildren<LoopListView>(); }
    // Scrolls to the last row, which asks for the next page while the footer allows it.
    void ScrollToEnd(GameObject* page) {
        LoopListView* list = List(page);
        // Needs at least one row, as an empty list would give -1.
        list->MovePanelToItemIndex(list->itemCount() - 1);
        Frame();
        Frame();
    }
    // Looks from the newest child back and returns an empty text when no toast is there.
    std::string ToastText() const {
        for (size_t i = dialogHost_->childCount(); i-- > 0;)
            if (auto* toast = dialogHost_->GetChild(i)->GetComponentInChildren<Toast>())
                return toast->text->GetText();
        return "";
    }
};

TEST_F(WalletRecordsTest, RowsReadTheirSignsAndStates) {
    struct Money {
        float change;
        const char* text;
    };
    // The sign stands before the dollar symbol, zero counts as a gain, and -0.1f must read as 0.1
    // without the extra digits of its float value.
    for (const Money& c : {Money{-12.5f, "-$12.5"}, Money{3, "+$3"}, Money{0, "+$0"}, Money{-0.1f, "-$0.1"}})
        EXPECT_EQ(recordrules::MoneyChangeText(c.change), c.text);

    // Both records carry the same positive 30; the sign in the text comes from Action alone.
    DiamondRecordData spent;
    spent.Action = kDiamondsSpent;
    spent.ChangeAmount = 30;
    DiamondRecordData received = spent;
    received.Action = kDiamondsReceived;
    EXPECT_EQ(recordrules::DiamondChangeText(spent), "-30 diamonds");
    EXPECT_EQ(recordrules::DiamondChangeText(received), "+30 diamonds");

    const Color blue = recordrules::Hex("#3087FF"), red = recordrules::Hex("#FE0404"),
                orange = recordrules::Hex("#FFA115");
    struct State {
        int status;
        const char* text;
        Color color;
    };
    // 1 and 2 share the text and differ only in colour, while 0 and 3 both read as pending.
    for (const State& c : {State{1, "Processed", blue}, State{2, "Processed", red},
                           State{0, "Pending", orange}, State{3, "Pending", orange}}) {
        const auto look = recordrules::PurchaseState(c.status);
        EXPECT_EQ(look.text, c.text) << c.status;
        EXPECT_TRUE(SameColour(look.color, c.color)) << c.status;
    }
    // One state can look different in the two lists: 4 is blue for a bank withdrawal and red for a
    // coin one. Even -1 gets a colour in each, orange for bank and grey for coin.
    struct Withdrawal {
        int state;
        Color bank, coin;
    };
    const Color green = recordrules::Hex("#8ABB45"), coinRed = recordrules::Hex("#F91A11"),
                grey = recordrules::Hex("#626262");
    for (const Withdrawal& c :
         {Withdrawal{0, orange, green}, Withdrawal{2, orange, green}, Withdrawal{3, orange, green},
          Withdrawal{4, blue, coinRed}, Withdrawal{5, red, grey}, Withdrawal{-1, orange, grey}}) {
        EXPECT_TRUE(SameColour(recordrules::BankWithdrawalColor(c.state), c.bank)) << c.state;
        EXPECT_TRUE(SameColour(recordrules::CoinWithdrawalColor(c.state), c.coin)) << c.state;
    }
}

TEST_F(WalletRecordsTest, PurchaseRowsShowTheirStateInItsColour) {
    Answer(Api::GetUserDiamondOrderByPage,
           R"({"PageIndex":1,"PageSize":10,"TotalPage":1,"TotalCount":2,"Items":[
        {"DiamondAmount":500,"CreateTimestamp":1700000000000,"OrdeCurrencyAmount":499.5,"Status":2,"CurrencySymbol":"₹"},
        {"DiamondAmount":100,"CreateTimestamp":1700000000000,"OrdeCurrencyAmount":99,"Status":0,"CurrencySymbol":"R$"}]})");
    GameObject* page = OpenPage("Prefer/Slot/商城/PurchHistoryPage");
    ASSERT_TRUE(Settle());
    auto* history = page->GetComponent<PurchHistory>();
    ASSERT_EQ(history->datas().size(), 2u);
    EXPECT_EQ(List(page)->footerState(), LoadMoreState::End) << "one page: no more at once";
    EXPECT_FALSE(history->NoDataImage->activeSelf());
    GameObject* first = List(page)->GetShownItemByIndex(0);
    GameObject* second = List(page)->GetShownItemByIndex(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(TextOf(first, "Bought"), "Bought 500 diamonds");
    EXPECT_EQ(TextOf(first, "State"), "Processed");
    // Status 2 has the same text as 1, so only the colour tells them apart; this is the red one.
    EXPECT_TRUE(SameColour(first->Find("State")->GetComponent<Text>()->color, recordrules::Hex("#FE0404")));
    // Each row takes the symbol of its own record, not that of the signed-in user.
    EXPECT_EQ(TextOf(first, "Paid"), "Paid: ₹499.5");
    EXPECT_EQ(TextOf(second, "State"), "Pending");
    EXPECT_TRUE(SameColour(second->Find("State")->GetComponent<Text>()->color, recordrules::Hex("#FFA115")));
    EXPECT_EQ(TextOf(second, "Paid"), "Paid: R$99");
}

TEST_F(WalletRecordsTest, ThreePagesWithAFailedLoadMoreTriedAgain) {
    // Pages of 20 rows, more than the screen shows, so the next page waits for the player.
    Answer(Api::GetPageList, DiamondPage(1, 20, 1, 3));
    GameObject* page = OpenPage("Prefer/Slot/商城/DiamondRecordPage");
    ASSERT_TRUE(Settle());
    auto* records = page->GetComponent<DiamondRecord>();
    ASSERT_EQ(records->datas().size(), 20u);
    // One request only: twenty rows fill the screen, so the second page must not be fetched by
    // itself.
    ASSERT_EQ(Sent(Api::GetPageList).size(), 1u);
    EXPECT_EQ(TextOf(List(page)->GetShownItemByIndex(0), "Title"), "Record 1");
    EXPECT_EQ(TextOf(List(page)->GetShownItemByIndex(0), "Diamonds"), "+1 diamonds");
    EXPECT_EQ(TextOf(List(page)->GetShownItemByIndex(1), "Diamonds"), "-2 diamonds");
    EXPECT_NE(List(page)->footerState(), LoadMoreState::End);

    // Page 2 fails: the rows stay, the message shows and the footer offers the load again.
    Answer(Api::GetPageList, "null", 500, "The server is busy. Please try again.");
    // The answer is already a refusal when the scroll asks for page 2.
    ScrollToEnd(page);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(records->datas().size(), 20u);
    // Failed differs from End: the list can still be asked again, as the tap below does.
    EXPECT_EQ(List(page)->footerState(), LoadMoreState::Failed);
    EXPECT_EQ(ToastText(), "The server is busy. Please try again.");

    Answer(Api::GetPageList, DiamondPage(2, 20, 21, 3));
    // Repeats page 2 rather than going on to page 3: the failed attempt did not move the page
    // number.
    List(page)->LoadMoreFromUser();  // the footer's tap
    ASSERT_TRUE(Settle());
    EXPECT_EQ(records->datas().size(), 40u);
    // Page 2 of 3 leaves the footer at Success; it reaches End with page 3.
    EXPECT_EQ(List(page)->footerState(), LoadMoreState::Success);

    Answer(Api::GetPageList, DiamondPage(3, 4, 41, 3));
    ScrollToEnd(page);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(records->datas().size(), 44u);
    EXPECT_EQ(records->datas().back().Title, "Record 44");
    EXPECT_EQ(List(page)->footerState(), LoadMoreState::End);
    // Scrolls once more at the end to show that the footer's End stops further requests.
    ScrollToEnd(page);
    ASSERT_TRUE(Settle());
    const auto sent = Sent(Api::GetPageList);
    // Page 1, page 2 refused, page 2 again and page 3 make four.
    ASSERT_EQ(sent.size(), 4u) << "nothing is asked past the last page";
    EXPECT_NE(sent[1].find(R"("PageIndex":2)"), std::string::npos) << sent[1];
    EXPECT_NE(sent[2].find(R"("PageIndex":2)"), std::string::npos) << sent[2];
    EXPECT_NE(sent[3].find(R"("PageIndex":3)"), std::string::npos) << sent[3];
    // The rows shown are those of their positions after the pages were appended.
    List(page)->MovePanelToItemIndex(30);
    Frame();
    // Row 30 counts from 0 and the titles from 1, so this is Record 31, which came with the second
    // page.
    EXPECT_EQ(TextOf(List(page)->GetShownItemByIndex(30), "Title"), "Record 31");

    // Shown again: page 1 replaces the rows.
    page->SetActive(false);
    Answer(Api::GetPageList, DiamondPage(1, 20, 1, 3));
    page->SetActive(true);
    ASSERT_TRUE(Settle());
    // 20 and not 64: the old 44 rows are gone, and paging starts over.
    EXPECT_EQ(records->datas().size(), 20u);
}

TEST_F(WalletRecordsTest, EmptyListShowsTheEmptyView) {
    // TotalPage is 0 here and not 1, so the page must cope with a total below the page it asked
    // for.
    Answer(Api::GetPageList, R"({"PageIndex":1,"PageSize":10,"TotalPage":0,"TotalCount":0,"Items":[]})");
    GameObject* page = OpenPage("Prefer/Slot/商城/DiamondRecordPage");
    ASSERT_TRUE(Settle());
    auto* records = page->GetComponent<DiamondRecord>();
    EXPECT_TRUE(records->datas().empty());
    EXPECT_TRUE(records->NoDataImage->activeSelf());
    EXPECT_EQ(List(page)->itemCount(), 0);
}

TEST_F(WalletRecordsTest, WalletShowsBalanceAndTransactionsAndBackClosesItsPages) {
    Answer(Api::TandleUserTransactionInfo,
           R"({"Balance":1234.5678,"TandleTransactionDto":{"PageIndex":1,"PageSize":10,
        "TotalPage":1,"TotalCount":2,"Items":[{"ActionMessage":"Level reward","ChangeMoney":3,"CreateTimestamp":1700000000000},
        {"ActionMessage":"Level entry","ChangeMoney":-12.5,"CreateTimestamp":1700000000000}]}})");
    GameObject* wallet = Resources::Instantiate("Prefer/Slot/钱包/WalletMainPage", canvasObject_);
    ASSERT_NE(wallet, nullptr);
    wallet->SetActive(true);
    auto* main = wallet->GetComponent<WalletMainPage>();
    GameObject* overview = main->myWalletPage.Get();
    EXPECT_FALSE(overview->activeSelf()) << "sub-pages start hidden";
    bool refreshed = false;
    // The wallet puts this service up for other panels; the test later calls it in the place of
    // one.
    auto* refresher = engine_.services().Find<WalletBalanceRefresher>();
    ASSERT_NE(refresher, nullptr) << "the wallet offers the balance refresher";

    main->OpenWalletPage();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(overview->activeSelf());
    // 1234.5678 is cut to 1234.56; rounding would give 1234.57.
    EXPECT_EQ(TextOf(overview, "Column/Card/Amount"), "$1234.56");
    auto* page = overview->GetComponent<MyWalletPage>();
    ASSERT_EQ(page->dataList().size(), 2u);
    EXPECT_EQ(TextOf(List(overview)->GetShownItemByIndex(0), "Amount"), "+$3");
    EXPECT_EQ(TextOf(List(overview)->GetShownItemByIndex(1), "Amount"), "-$12.5");
    EXPECT_EQ(TextOf(List(overview)->GetShownItemByIndex(1), "Type"), "Level entry");

    // A payment made elsewhere shows when the refresher runs (the recharge panel hiding).
    Answer(Api::TandleUserTransactionInfo,
           R"({"Balance":2000,"TandleTransactionDto":{"PageIndex":1,"PageSize":10,
        "TotalPage":1,"TotalCount":0,"Items":[]}})");
    // Runs the reload without closing the overview, so the page on show has to take the new
    // balance and the empty list.
    refresher->refresh();
    refreshed = Settle();
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(TextOf(overview, "Column/Card/Amount"), "$2000");
    // The new answer has no rows, so the two old ones have to give way to the empty view.
    EXPECT_TRUE(page->emptyView->activeSelf());

    // The recharge page over the overview: back closes the recharge page first, then the overview,
    // and the wallet hides once none is open.
    main->OpenRechargePage();
    ASSERT_TRUE(Settle());
    GameObject* recharge = main->rechargePage.Get();
    EXPECT_TRUE(recharge->activeSelf());
    // An opened page moves to the last place among its siblings, above the overview that stays
    // open beneath it; once closed it goes back to index 0.
    EXPECT_EQ(recharge->GetSiblingIndex(), static_cast<int>(wallet->childCount()) - 1);
    main->OnBackPressed();
    // Hiding takes some frames, so the test waits for it instead of checking at once.
    ASSERT_TRUE(StepUntil([&] { return !recharge->activeSelf(); }));
    EXPECT_EQ(recharge->GetSiblingIndex(), 0);
    EXPECT_TRUE(wallet->activeSelf());
    main->OnBackPressed();
    // With the overview gone nothing is left open, and the wallet hides without another press.
    ASSERT_TRUE(StepUntil([&] { return !wallet->activeSelf(); }));
    EXPECT_FALSE(overview->activeSelf());

    // Back with no sub-page open closes the wallet at once.
    wallet->SetActive(true);
    main->OnBackPressed();
    // Checked with no frame in between, since no sub-page has to close first.
    EXPECT_FALSE(wallet->activeSelf());
}

TEST_F(WalletRecordsTest, BankWithdrawalsOfferTheirCancelWhilePending) {
    Answer(Api::WithdrawRecord, R"({"PageIndex":1,"PageSize":10,"TotalPage":1,"TotalCount":2,"Items":[
        {"Id":7,"State":2,"StateDesc":"Pending","Money":12.345,"SubTimeSpan":1700000000000},
        {"Id":8,"State":4,"StateDesc":"Paid out","Money":5,"SubTimeSpan":1700000000000}]})");
    std::vector<int> cancelled;
    // Stands in for the cancelling service: notes the id and reports completion at once through
    // `done`, which makes the list load page 1 again. It captures `cancelled` by reference.
    WithdrawalCanceller canceller{[&](int id, std::function<void()> done) {
        cancelled.push_back(id);
        done();
    }};
    engine_.services().Provide<WithdrawalCanceller>(canceller);
    GameObject* page = Resources::Instantiate("Prefer/Slot/钱包/WithdrawRecordsPage", canvasObject_);
    ASSERT_NE(page, nullptr);
    page->SetActive(true);
    ASSERT_TRUE(Settle());
    auto* control = page->GetComponent<WithdrawRecordControl>();
    // Without a choice the page opens on bank withdrawals; the tab that is off stays in place with
    // its alpha at 0.
    EXPECT_TRUE(control->withdrawAmountSc->activeSelf());
    EXPECT_FALSE(control->withdrawCoinSc->activeSelf());
    EXPECT_EQ(control->withdrawAmountTab->color.a, 1.0f);
    EXPECT_EQ(control->withdrawCoinTab->color.a, 0.0f);
    const std::string sent = Sent(Api::WithdrawRecord).back();
    // `Type` tells the lists apart in the request: 1 asks for bank withdrawals, 2 for coin
    // withdrawals further down.
    EXPECT_NE(sent.find(R"("Widthtype":2,"Type":1)"), std::string::npos) << sent;

    LoopListView* list = control->withdrawAmountSc->GetComponent<LoopListView>();
    GameObject* pending = list->GetShownItemByIndex(0);
    GameObject* paid = list->GetShownItemByIndex(1);
    ASSERT_NE(pending, nullptr);
    ASSERT_NE(paid, nullptr);
    EXPECT_EQ(TextOf(pending, "Amount"), "$12.34");
    EXPECT_TRUE(SameColour(pending->Find("State")->GetComponent<Text>()->color, recordrules::Hex("#FFA115")));
    EXPECT_TRUE(SameColour(paid->Find("State")->GetComponent<Text>()->color, recordrules::Hex("#3087FF")));
    auto* adapter = pending->GetComponent<WithdrawAmountRecordAdapter>();
    // Both sprites must be there before src[0] and src[1] are read: the first marks a withdrawal
    // that can be cancelled, the second one that cannot.
    ASSERT_EQ(adapter->src.size(), 2u);
    EXPECT_EQ(pending->Find("Cancel")->GetComponent<Image>()->sprite, adapter->src[0]);
    auto* paidAdapter = paid->GetComponent<WithdrawAmountRecordAdapter>();
    ASSERT_EQ(paidAdapter->src.size(), 2u);
    EXPECT_EQ(paid->Find("Cancel")->GetComponent<Image>()->sprite, paidAdapter->src[1]);
    // Pressed first, while the list of ids is still empty, so a wrong cancel cannot hide behind
    // the allowed one.
    Press(paid->Find("Cancel"));
    EXPECT_TRUE(cancelled.empty()) << "a withdrawal that is not pending cannot be cancelled";
    // Counted before the press so that one reload, and no more, can be shown.
    const size_t before = Sent(Api::WithdrawRecord).size();
    Press(pending->Find("Cancel"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(cancelled, std::vector<int>{7});
    EXPECT_EQ(Sent(Api::WithdrawRecord).size(), before + 1) << "page 1 is loaded again after the cancel";

    // The coin tab: the other list, its own request; hiding the page clears both.
    Answer(Api::WithdrawRecord, R"({"PageIndex":1,"PageSize":10,"TotalPage":1,"TotalCount":1,"Items":[
        {"Id":9,"State":4,"StateDesc":"Failed","Money":20,"CoinName":"USDT","SubTimeSpan":1700000000000}]})");
    control->ShowCoinTab();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(control->withdrawAmountSc->activeSelf());
    EXPECT_NE(Sent(Api::WithdrawRecord).back().find(R"("Type":2)"), std::string::npos);
    GameObject* coin = control->withdrawCoinSc->GetComponent<LoopListView>()->GetShownItemByIndex(0);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(TextOf(coin, "Amount"), "20 USDT");
    EXPECT_EQ(TextOf(coin, "Usd"), "≈$20");
    EXPECT_TRUE(SameColour(coin->Find("State")->GetComponent<Text>()->color, recordrules::Hex("#F91A11")));
    page->SetActive(false);
    EXPECT_TRUE(control->withdrawCoinSc->GetComponent<WithdrawRecordList>()->datas().empty());
    // Taken back before `canceller` and the `cancelled` list it refers to go out of scope.
    engine_.services().Withdraw<WithdrawalCanceller>();
}

// A tap on a coin withdrawal or a coin deposit in the wallet's records opens its transfer details.
TEST_F(WalletRecordsTest, CoinRowsOpenTheirTransferDetails) {
    GameObject* wallet = Resources::Instantiate("Prefer/Slot/钱包/WalletMainPage", canvasObject_);
    ASSERT_NE(wallet, nullptr);
    wallet->SetActive(true);
    auto* main = wallet->GetComponent<WalletMainPage>();
    GameObject* details = main->infoOfCoinPage.Get();
    ASSERT_NE(details, nullptr);
    auto* info = details->GetComponent<InfoOfCoinPage>();
    // The address is read by index below, so the number of text fields is fixed first; index 3
    // holds the wallet address for both kinds.
    ASSERT_EQ(info->contentTextViews.size(), 7u);

    Answer(Api::WithdrawRecord, R"({"PageIndex":1,"PageSize":10,"TotalPage":1,"TotalCount":1,"Items":[
        {"Id":9,"State":4,"StateDesc":"Paid out","Money":20,"Fee":1,"CoinName":"USDT",
         "WalletAddress":"TJRabPrwbZy45sbavfcjinPJC18kjpRTv8","SubTimeSpan":1700000000000}]})");
    main->OpenWithdrawRecordsPage(0, 0);
    ASSERT_TRUE(Settle());
    auto* withdrawals = main->withdrawRecordsPage->GetComponent<WithdrawRecordControl>();
    withdrawals->ShowCoinTab();
    ASSERT_TRUE(Settle());
    GameObject* coin = withdrawals->withdrawCoinSc->GetComponent<LoopListView>()->GetShownItemByIndex(0);
    ASSERT_NE(coin, nullptr);
    Press(coin);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(details->activeSelf());
    // `type` tells the details which kind they show: 2 for a withdrawal, 1 for a deposit.
    EXPECT_EQ(info->type, 2);
    // No answer for GetVCTransferRecords is set yet, so this address comes from the tapped row
    // itself.
    EXPECT_EQ(info->contentTextViews[3]->GetText(), "TJRabPrwbZy45sbavfcjinPJC18kjpRTv8");
    // Closes the details, so that seeing them active below proves the second tap.
    info->OnBack();
    ASSERT_TRUE(Settle());

    Answer(Api::GetTopUpRecord, R"({"PageIndex":1,"PageSize":10,"TotalPage":1,"TotalCount":1,"Items":[
        {"ID":5,"State":"1","Money":12,"CoinName":"USDT","TopUpRecharge":"Received","SubTimeSpan":1700000000000}]})");
    // The deposit row carries no address, so its details are asked for by id and the address comes
    // from this answer.
    Answer(Api::GetVCTransferRecords,
           R"({"type":"1","State":1,"WalletAddress":"0x52908400098527886E0F7030069857D2E4169EE7",
        "Fee":0,"Money":12,"StateMsg":"Received","SubTimeSpan":1700000000000})");
    // 1 opens the records on the coin tab.
    main->OpenRechargeRecordPage(1);
    ASSERT_TRUE(Settle());
    auto* deposits = main->rechargeRecordsPage->GetComponent<ReachAndCoinReco>();
    GameObject* deposit = deposits->coinRecharge->GetComponent<LoopListView>()->GetShownItemByIndex(0);
    ASSERT_NE(deposit, nullptr);
    Press(deposit);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(details->activeSelf());
    EXPECT_EQ(info->type, 1);
    EXPECT_EQ(info->id, 5);
    const std::string asked = Sent(Api::GetVCTransferRecords).back();
    EXPECT_NE(asked.find(R"("id":5)"), std::string::npos) << asked;
    EXPECT_EQ(info->contentTextViews[3]->GetText(), "0x52908400098527886E0F7030069857D2E4169EE7");
}

TEST_F(WalletRecordsTest, RechargeRecordsOpenOnTheTabTheOpenerChose) {
    Answer(Api::GetTopUpRecord, R"({"PageIndex":1,"PageSize":10,"TotalPage":1,"TotalCount":1,"Items":[
        {"ID":3,"Money":12.5,"SubTimeSpan":1700000000000,"TopUpRecharge":"Paid","CurrencyAmount":"1000.00",
         "CurrencySymbol":"₹","CoinName":"USDT"}]})");
    Answer(Api::TandleUserTransactionInfo,
           R"({"Balance":0,"TandleTransactionDto":{"TotalPage":0,"Items":[]}})");
    GameObject* wallet = Resources::Instantiate("Prefer/Slot/钱包/WalletMainPage", canvasObject_);
    ASSERT_NE(wallet, nullptr);
    wallet->SetActive(true);
    auto* main = wallet->GetComponent<WalletMainPage>();
    auto* records = main->rechargeRecordsPage->GetComponent<ReachAndCoinReco>();

    // The opener's 1 must win over the money tab, which the page takes when it is shown by itself.
    main->OpenRechargeRecordPage(1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(records->WithdrawRecordType, kTopUpCoin);
    EXPECT_TRUE(records->coinRecharge->gameObject()->activeSelf());
    EXPECT_FALSE(records->amountRecharge->gameObject()->activeSelf());
    EXPECT_EQ(records->coinTabBtn->color.a, 1.0f);
    // `Widthtype` carries the tab in this request: 2 for coins, 1 for money.
    EXPECT_NE(Sent(Api::GetTopUpRecord).back().find(R"("Widthtype":2)"), std::string::npos);
    ASSERT_EQ(Sent(Api::GetTopUpRecord).size(), 1u)
        << "the lock keeps the show from asking for the money tab";
    GameObject* coin = records->coinRecharge->listView->GetShownItemByIndex(0);
    ASSERT_NE(coin, nullptr);
    // The coin name follows the amount without a space, unlike the withdrawal row's `20 USDT`.
    EXPECT_EQ(TextOf(coin, "Amount"), "12.5USDT");

    // Shown from anywhere else: the money tab.
    main->rechargeRecordsPage->SetActive(false);
    // Shown directly, with no opener, so the coin choice of the last opening must not carry over.
    main->rechargeRecordsPage->SetActive(true);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(records->WithdrawRecordType, kTopUpMoney);
    EXPECT_TRUE(records->amountRecharge->gameObject()->activeSelf());
    EXPECT_NE(Sent(Api::GetTopUpRecord).back().find(R"("Widthtype":1)"), std::string::npos);
    GameObject* money = records->amountRecharge->listView->GetShownItemByIndex(0);
    ASSERT_NE(money, nullptr);
    // `1000.00` loses its zeros, and the symbol is the record's own, not the user's R$.
    EXPECT_EQ(TextOf(money, "Paid"), "₹1000");
    // The dollar line is taken from Money, the paid amount from CurrencyAmount.
    EXPECT_EQ(TextOf(money, "Usd"), "≈$12.5");
    EXPECT_EQ(records->datas().size(), 1u);
}

}  // namespace
}  // namespace ts::testwallet
