// The daily bonus against the real server's claim, the task dialog's answers and the offer they
// lead to, the high-income contact buttons and the pass notice list.

#include <functional>

#include "HomePopupsFixture.h"
#include "core/StoredRecords.h"
#include "engine/core/Engine.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/LoopListView.h"
#include "home/HomePopups.h"
#include "home/PassGameNoticeDialog.h"
#include "home/SharSuccDialog.h"
#include "home/TaskDialog.h"
#include "home/TodaysBonesDialog.h"
#include "ui/PageOpeners.h"
#include "ui/Toast.h"

namespace ts::testhome {
namespace {

// Drives the home pop-ups through the scene tree. Each test shows a dialog, lets Open() run the
// opening time, taps buttons by their path under DialogCanvas and lets Close() run the closing
// time before it looks at the answers or at whether the dialog's root is gone. The claim test
// posts to the loopback server and has to sign up first; the others hand the dialogs records or
// texts built in place. Callbacks report into locals captured by reference, so what a dialog or
// service calls back must not outlive its test.
constexpr const char* kBonus = "UICanvas/DialogCanvas/TodaysBonesDialogSlot";
constexpr const char* kTask = "UICanvas/DialogCanvas/TaskDialogSlot";
constexpr const char* kHigh = "UICanvas/DialogCanvas/HighIncomeDialog";
constexpr const char* kPass = "UICanvas/DialogCanvas/PassGameNoticeDialogSlot";

// Gives the full path that Find() expects: the first segment names a root object and the rest is
// looked up below it, as in UICanvas/DialogCanvas/TaskDialogSlot/DialogPanel/Recharge.
std::string P(const char* root, const char* child) {
    return std::string(root) + "/" + child;
}

using HomeDialogsTest = HomePopupsTest;

// What the home page does with the claim: post it, show the server's word, close on success.
std::function<void(std::function<void()>)> ClaimAsTheHomePage(int& claims) {
    // The counter is held by reference and has to outlive the returned function. closeNow is
    // copied into the reply's callback instead, because the reply may come after this call has
    // returned.
    return [&claims](std::function<void()> closeNow) {
        ++claims;
        Api::Post<NoPayload>(Api::GetDiamondsDaily, BaseReq{},
                             [closeNow](bool isOk, std::string msg, NoPayload) {
                                 Toast::Show(isOk ? "claimed" : msg, "DialogCanvas");
                                 // Only a success closes. After a refusal nothing else happens
                                 // here, so the dialog keeps its Confirm button for another try.
                                 if (isOk) closeNow();
                             });
    };
}

TEST_F(HomeDialogsTest, DailyBonusAFailedClaimKeepsTheDialogAndASuccessfulOneClosesIt) {
    ASSERT_NO_FATAL_FAILURE(SignUp());
    std::string refusal;
    // Uses up today's bonus without the dialog, so that the dialog's own claim below is sure to be
    // refused. The second call fetches the server's refusal text, which the toast has to match
    // word for word.
    ASSERT_TRUE(Call<NoPayload>(Api::GetDiamondsDaily, BaseReq{}));
    ASSERT_FALSE(Call<NoPayload>(Api::GetDiamondsDaily, BaseReq{}, &refusal)) << "taken once a day";

    // Already taken today: the claim fails, the message shows and the dialog stays for a retry.
    int claims = 0;
    HomePopups::ShowDailyBonus("Your gift: 20 diamonds", ClaimAsTheHomePage(claims));
    Open();
    EXPECT_EQ(TextAt(P(kBonus, "DialogPanel/ContentText")), "Your gift: 20 diamonds");
    ASSERT_TRUE(Tap(P(kBonus, "DialogPanel/Confirm")));
    ASSERT_TRUE(StepUntil([&] { return !Toasts().empty(); }));
    EXPECT_THAT(Toasts(), ::testing::ElementsAre(refusal));
    // Nothing has asked the dialog to close. This lets a whole closing time pass, so a dialog that
    // had wrongly begun to close would be gone by the next check.
    Close();
    EXPECT_TRUE(ActiveAt(kBonus));
    ASSERT_TRUE(Tap(P(kBonus, "DialogPanel/Confirm")));
    // Two taps, two claims: the first refusal did not leave the button dead.
    EXPECT_EQ(claims, 2);
    Close();
    EXPECT_TRUE(ActiveAt(kBonus));
    Back();
    Close();
    EXPECT_FALSE(ActiveAt(kBonus));

    // A new player's claim succeeds and closes the dialog; a late closeNow is harmless.
    ASSERT_NO_FATAL_FAILURE(SignUp("noah@example.com"));
    // A copy that outlives the dialog. It is called once the dialog can no longer be found, and
    // the extra frame gives whatever that call might set off a chance to run.
    std::function<void()> kept;
    HomePopups::ShowDailyBonus("Gift", [&](std::function<void()> closeNow) {
        kept = closeNow;
        // The function made here dies at the end of the statement. That does no harm, as the
        // pending reply holds its own copy of closeNow and nothing of the function.
        ClaimAsTheHomePage(claims)(closeNow);
    });
    Open();
    ASSERT_TRUE(Tap(P(kBonus, "DialogPanel/Confirm")));
    ASSERT_TRUE(StepUntil([&] { return Find(kBonus) == nullptr; }));
    EXPECT_THAT(Toasts(), ::testing::Contains("claimed"));
    kept();
    Frame();
}

TEST_F(HomeDialogsTest, DailyBonusCancelNeverClaims) {
    std::vector<bool> answers;
    TodaysBonesDialog::Show(
        "Gift",
        [&](TodaysBonesDialog* dialog, bool result) { answers.push_back(dialog == nullptr && !result); },
        "DialogCanvas");
    Open();
    ASSERT_TRUE(Tap(P(kBonus, "DialogPanel/Cancel")));
    Close();
    EXPECT_THAT(answers, ::testing::ElementsAre(true)) << "onClick(none, false) after closing";
}

TEST_F(HomeDialogsTest, TaskDialogAnswersByButtonAndTopUpOpensTheShop) {
    int shops = 0;
    // Stands in for the shop by counting how often it is asked to open; the loop sets the count
    // back to 0 for each case.
    engine_.services().Provide<ShopOpener>(std::make_unique<ShopOpener>(ShopOpener{[&] { ++shops; }}));
    struct Case {
        const char* button;  // null: the back key
        int result;
        int shops;
    };
    // Share answers 1, invite 2 and top-up 3, while the close button and the back key both answer
    // 0. Only top-up also opens the shop.
    const Case cases[] = {{"DialogPanel/ShareRow/Go", 1, 0},
                          {"DialogPanel/InviteRow/Go", 2, 0},
                          {"DialogPanel/Recharge", 3, 1},
                          {"DialogPanel/CloseButton", 0, 0},
                          {nullptr, 0, 0}};
    // What the server pays per share and per invited friend, in its list's order or not.
    std::vector<TandleTaskDataBean> tasks(2);
    // The invite task comes first on purpose, although the share row is checked first. Rows filled
    // by position would show +50 for sharing; matched by TakeCode they show +10 for sharing and
    // +50 for inviting.
    tasks[0].TakeCode = "TandleChance_Invite_Bidding";
    tasks[0].Num = 50;
    tasks[1].TakeCode = "TandleChance_Share";
    tasks[1].Num = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "back");
        shops = 0;
        std::vector<int> answers;
        TaskDialog::Show(
            tasks, [&](int result) { answers.push_back(result); }, "DialogCanvas");
        Open();
        EXPECT_EQ(TextAt(P(kTask, "DialogPanel/ShareRow/Coins")), "+10 diamonds");
        EXPECT_EQ(TextAt(P(kTask, "DialogPanel/InviteRow/Coins")), "+50 diamonds");
        if (c.button)
            ASSERT_TRUE(Tap(P(kTask, c.button)));
        else
            Back();
        // The shop opens at the tap, but the answer waits for the closing time: after Recharge the
        // count is already 1 while the answers are still empty.
        EXPECT_EQ(shops, c.shops);
        EXPECT_TRUE(answers.empty());
        Close();
        EXPECT_THAT(answers, ::testing::ElementsAre(c.result));
        EXPECT_EQ(Find(kTask), nullptr);
    }
    // A list without the tasks promises no figure.
    TaskDialog::Show({tasks[0]}, nullptr, "DialogCanvas");
    Open();
    // Only the invite task was passed, so the share row's text is empty rather than a zero amount,
    // and the invite row keeps its own figure.
    EXPECT_EQ(TextAt(P(kTask, "DialogPanel/ShareRow/Coins")), "");
    EXPECT_EQ(TextAt(P(kTask, "DialogPanel/InviteRow/Coins")), "+50 diamonds");
}

TEST_F(HomeDialogsTest, TheBoardsOfferOpensTheInviteDialogWithTheTasksLinkThenTheShareSuccess) {
    struct Opened {
        int type;
        std::string url;
    };
    std::vector<Opened> opened;
    std::function<void(bool, int)> inviteAnswer;
    // Records what the offer asks for and keeps the callback, so that the test can later answer in
    // the invite dialog's place.
    engine_.services().Provide<InviteDialogOpener>(std::make_unique<InviteDialogOpener>(
        InviteDialogOpener{[&](int type, std::string url, std::function<void(bool, int)> onClick) {
            opened.push_back({type, std::move(url)});
            inviteAnswer = std::move(onClick);
        }}));
    std::vector<TandleTaskDataBean> tasks(2);
    tasks[0].TakeCode = "TandleChance_Invite_Bidding";
    tasks[0].ShareUrl = "https://127.0.0.1/invite";
    tasks[1].TakeCode = "TandleChance_Share";
    tasks[1].ShareUrl = "https://127.0.0.1/share";
    int refreshes = 0;

    TaskDialog::Offer(tasks, [&] { ++refreshes; });
    Open();
    ASSERT_TRUE(Tap(P(kTask, "DialogPanel/InviteRow/Go")));
    Close();
    ASSERT_EQ(opened.size(), 1u);
    // This type is numbered differently from the task dialog's answers: inviting is answer 2 but
    // type 0, and sharing is answer 1 and type 1. The link comes from the task of the same kind.
    EXPECT_EQ(opened[0].type, 0);
    EXPECT_EQ(opened[0].url, "https://127.0.0.1/invite");

    TaskDialog::Offer(tasks, [&] { ++refreshes; });
    Open();
    ASSERT_TRUE(Tap(P(kTask, "DialogPanel/ShareRow/Go")));
    Close();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].type, 1);
    EXPECT_EQ(opened[1].url, "https://127.0.0.1/share");
    ASSERT_TRUE(inviteAnswer);
    // Plays a successful share. No frame is stepped before the checks, so the refresh and the
    // success dialog must both come within this call. A count of 1 also shows that the first
    // offer, whose invite was never answered, refreshed nothing.
    inviteAnswer(true, 1);
    EXPECT_EQ(refreshes, 1) << "the balance right away";
    GameObject* success = Find("UICanvas/DialogCanvas/SharingSuccess");
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->GetComponent<SharSuccDialog>()->shareUrl, "https://127.0.0.1/share");
}

TEST_F(HomeDialogsTest, HighIncomeShowsOnlyTheChannelsWithAnAddress) {
    struct Case {
        const char* tg;
        const char* ms;
        const char* mg;
        const char* im;
        std::vector<bool> shown;  // Telegram, Messenger, WhatsApp, Facebook
    };
    // The addresses do not stand in the order of the buttons: in the second row only the third
    // address, mg, is set, and the second button, Messenger, is the one that shows. The space and
    // the tab in that row count as no address.
    const Case cases[] = {
        {"https://t.me/tilestack", "", "", "", {true, false, false, false}},
        {"", " ", "https://m.me/tilestack", "\t", {false, true, false, false}},
        {"https://t.me/a", "https://fb.com/a", "https://m.me/a", "https://wa.me/1", {true, true, true, true}},
    };
    const char* buttons[] = {"Telegram", "Messenger", "WhatsApp", "Facebook"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tg);
        DiamondBalanceResultBean balance;
        balance.ContactTG = c.tg;
        balance.ContactMS = c.ms;
        balance.ContactMG = c.mg;
        balance.ContactIM = c.im;
        HomePopups::ShowHighIncome(balance, 1500);
        Open();
        EXPECT_FLOAT_EQ(Find(P(kHigh, "Background"))->transform()->position().y, 1500);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ActiveAt(P(kHigh, (std::string("Background/Channels/") + buttons[i]).c_str())),
                      c.shown[i])
                << buttons[i];
        // Each case opens its dialog at the same path, so the old one has to be gone before the
        // next is shown, or Find() could return the wrong one.
        Back();
        Close();
        EXPECT_EQ(Find(kHigh), nullptr);
    }

    // An icon near the bottom edge: the panel stays on screen.
    DiamondBalanceResultBean onlyTelegram;
    onlyTelegram.ContactTG = "https://t.me/tilestack";
    HomePopups::ShowHighIncome(onlyTelegram, 100);
    Open();
    const auto corners = Find(P(kHigh, "Background"))->transform()->GetWorldCorners();
    // With room enough the panel's y is the height passed in, as with 1500 above. At 100 its lower
    // part would hang below the screen, so it is moved up until its bottom edge lies at 0, with
    // its top still above 100.
    EXPECT_NEAR(corners[0].y, 0, 0.5f);
    EXPECT_GT(corners[1].y, 100);
    ASSERT_TRUE(Tap(P(kHigh, "Background/Channels/Telegram")));
    // One tap does both: it hands the address to the platform's browser and closes the dialog
    // without a further key.
    EXPECT_THAT(platform_.browser.opened, ::testing::ElementsAre("https://t.me/tilestack"));
    Close();
    EXPECT_EQ(Find(kHigh), nullptr);
}

TEST_F(HomeDialogsTest, PassNoticesListEveryRecordInItsRow) {
    std::vector<UserPassLevelRecordItemBean> records(3);
    for (int i = 0; i < 3; ++i) {
        records[i].Phone = "+91 98****" + std::to_string(10 + i);
        records[i].BeginTimeSpan = 1772366400000 + i * 3'600'000LL + 5 * 60'000;  // 12:05, 13:05, 14:05 UTC
        records[i].Content = " passed level " + std::to_string(i + 3) + " and won $" + std::to_string(i + 1);
    }
    HomePopups::ShowPassNotices({});
    Frame();
    EXPECT_EQ(Find(kPass), nullptr) << "nothing for no passes";

    HomePopups::ShowPassNotices(records);
    Open();
    auto* list = Find(P(kPass, "DialogPanel/List"))->GetComponent<LoopListView>();
    EXPECT_EQ(list->itemCount(), 3);
    EXPECT_EQ(list->itemSize, Vector2(860, 194));
    for (int i = 0; i < 3; ++i) {
        GameObject* row = list->GetShownItemByIndex(i);
        // Stops the test before a missing row is dereferenced on the next line.
        ASSERT_NE(row, nullptr) << i;
        auto* item = row->GetComponent<PassGameNoticeItemSc>();
        EXPECT_EQ(item->userName->GetText(), records[i].Phone);
        // The hour is put together from a fixed 1 and the digit 2 + i, so i = 1 gives 13:05. This
        // holds only while i stays below 8.
        EXPECT_EQ(item->dateText->GetText(), "01.03.2026 1" + std::to_string(2 + i) + ":05");
        EXPECT_EQ(item->contentText->GetText(), records[i].Content);
    }
    ASSERT_TRUE(Tap(P(kPass, "DialogPanel/CloseButton")));
    Close();
    EXPECT_EQ(Find(kPass), nullptr);
}

}  // namespace
}  // namespace ts::testhome
