// The invitation pages against the real server: the invitation rewards page with a friend who
// registered with the player's invite code and pages of friends, the rules with the economy's
// ratio, and the invite-with-prize dialog's shares (the desktop's copy, a phone's sheet and the
// focus coming back, the invitation closing).

#include "InviteFixture.h"
#include "app/PageManager.h"
#include "core/AppUtil.h"
#include "core/LangConst.h"
#include "engine/widgets/ScrollRect.h"
#include "team/FriendsPageSc.h"
#include "team/FriendsRewardsDataItem.h"
#include "team/InvitWPDialog.h"
#include "team/InvitationRewardRulesDialog.h"
#include "ui/LoadMoreListView.h"
#include "ui/Loading.h"
#include "ui/ShareHelper.h"

namespace ts::testinvite {
namespace {

// A resource path for Resources::Instantiate, not a scene path like those given to Find. It has to
// stay exactly as written.
constexpr std::string_view kPage = "Prefer/Slot/邀请有奖/FriendsPage";

// The order is SignUp, MakePage, Show: the page sends its requests when it is shown, so the login
// has to exist by then.
class FriendsPageTest : public InviteTest {
protected:
    explicit FriendsPageTest(server::testing::TestServerOptions options = {})
        : InviteTest({1080, 1920}, std::move(options)) {}

    FriendsPageSc* MakePage() {
        GameObject* root = Resources::Instantiate(kPage, canvasObject_);
        return root ? root->GetComponent<FriendsPageSc>() : nullptr;
    }
    // Shows the page and waits for its head and first page.
    void Show(FriendsPageSc* page) {
        page->gameObject()->SetActive(true);
        // The overlay going away is the sign that the answers are in. The two frames after it let
        // the list build its rows.
        ASSERT_TRUE(StepUntil([&] { return Loading::Current() == nullptr; }));
        Frame(2);
    }
    // Reads the text drawn in the row's cell, not the data behind it. A row outside the visible
    // part has no cell; the text returned then names the rows that are shown, as in "<no row 0;
    // shown: 3 4>", so a failed comparison explains itself.
    std::string RowAccount(FriendsPageSc* page, int index) {
        GameObject* cell = page->listView->listView->GetShownItemByIndex(index);
        auto* item = cell ? cell->GetComponent<FriendsRewardsDataItem>() : nullptr;
        std::string shown;
        for (int i : page->listView->listView->ShownIndices()) shown += " " + std::to_string(i);
        return item ? item->accountText->GetText()
                    : "<no row " + std::to_string(index) + "; shown:" + shown + ">";
    }
    void ScrollToEnd(FriendsPageSc* page) {
        // Position 0 is the bottom of the list and 1 its top.
        page->listView->GetComponent<ScrollRect>()->SetVerticalNormalizedPosition(0);
        Frame(2);
    }
};

TEST_F(FriendsPageTest, AFriendRegisteredWithMyCodeShowsAndTheListPagesOnce) {
    ASSERT_NO_FATAL_FAILURE(SignUp());
    FriendsPageSc* page = MakePage();
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(Show(page));
    EXPECT_TRUE(page->emptyView->activeSelf()) << "no friends yet";
    EXPECT_FALSE(page->dataView->activeSelf());
    EXPECT_EQ(page->subUserCountText->GetText(), "0");

    // Hidden, then shown again: the page asks again and finds the new friends.
    page->gameObject()->SetActive(false);
    // 24 seeded friends and ann make 25, which is a first page of 20 and a second of 5. The seeded
    // ones are dated from 1000 ms on in steps of an hour, long before ann's real registration, so
    // she comes first.
    ASSERT_NO_FATAL_FAILURE(SeedFriends(24));
    ASSERT_NO_FATAL_FAILURE(RegisterFriend("ann@example.com", MyCode()));
    ASSERT_NO_FATAL_FAILURE(RegisterFriend("zed@example.com", "00000000"));  // nobody's code
    ASSERT_NO_FATAL_FAILURE(Show(page));
    EXPECT_EQ(page->subUserCountText->GetText(), "25");
    EXPECT_EQ(page->totalRewardText->GetText(), "$0");
    EXPECT_TRUE(page->dataView->activeSelf());
    EXPECT_FALSE(page->emptyView->activeSelf());
    ASSERT_EQ(page->respListData.size(), 20u);
    EXPECT_TRUE(page->hasNextPage);
    // The account is masked to its first two and last two characters, in the drawn row and in the
    // data alike.
    EXPECT_EQ(RowAccount(page, 0), "an****om") << "the newest friend first";
    EXPECT_EQ(page->respListData[0].GetAccount(), "an****om");

    // The end of the list asks for page 2 once, however often the end comes into view.
    ScrollToEnd(page);
    // Both conditions count: with the request still running, the scrolling below could be ignored
    // for that reason alone and would prove nothing.
    ASSERT_TRUE(StepUntil([&] { return page->respListData.size() == 25u && !page->onLoadingMore; }));
    // Each round leaves the end and comes back to it, which brings the end into view anew. With
    // hasNextPage false, none of them may ask for a page 3.
    for (int i = 0; i < 3; ++i) {
        page->listView->GetComponent<ScrollRect>()->SetVerticalNormalizedPosition(0.5f);
        Frame(2);
        ScrollToEnd(page);
    }
    Frame(10);
    EXPECT_EQ(page->respListData.size(), 25u);
    // Pages count from 1, so 2 is the last one asked for.
    EXPECT_EQ(page->curPageIndex, 2);
    EXPECT_FALSE(page->hasNextPage);
    EXPECT_EQ(page->listView->listView->footerState(), LoadMoreState::End);
    EXPECT_EQ(Loading::Current(), nullptr);

    // Sharing the page's link on the desktop: the language link on the clipboard with a toast.
    platform_.shareSheet.sharesByClipboard = true;
    page->ShowSystemShareDialog();
    ASSERT_EQ(platform_.shareSheet.shared.size(), 1u);
    EXPECT_EQ(platform_.shareSheet.shared[0].text, AppUtil::GetLangUrl(page->respData->AwardShare));
    EXPECT_NE(page->respData->AwardShare.find("code=TS_" + MyCode()), std::string::npos);
    EXPECT_THAT(TopToasts(), ::testing::Contains(LangConst::GetValue(ShareHelper::kCopiedKey)));
}

class RulesTest : public FriendsPageTest {
protected:
    RulesTest() : FriendsPageTest(Ratio()) {}
    // Static because it runs before the base class exists, to supply its constructor argument.
    static server::testing::TestServerOptions Ratio() {
        server::testing::TestServerOptions options;
        // The first rate, 0.055, is 5.5 percent. The search for "5.5%" would miss "5.50%", so it
        // also proves that the zeros are cut.
        options.economyToml = "[team]\nrates = [\"0.055\", \"0.03\", \"0.01\"]\ndiamond_value = \"0.01\"\n";
        return options;
    }
};

TEST_F(RulesTest, RulesShowTheRatioWithoutTrailingZeros) {
    ASSERT_NO_FATAL_FAILURE(SignUp());
    FriendsPageSc* page = MakePage();
    ASSERT_NO_FATAL_FAILURE(Show(page));
    page->OpenRulesDialog();
    Open();
    GameObject* root = Find("UICanvas/DialogCanvas/InvitationRulesDialog");
    ASSERT_NE(root, nullptr);
    auto* rules = root->GetComponent<InvitationRewardRulesDialog>();
    EXPECT_NE(rules->contentTextView->GetText().find("5.5%"), std::string::npos)
        << rules->contentTextView->GetText();
    rules->CloseNow();
    Close();
    EXPECT_EQ(Find("UICanvas/DialogCanvas/InvitationRulesDialog"), nullptr);
}

class InviteDialogTest : public InviteTest {
protected:
    InvitWPDialog* Open(int type, std::string url = "") {
        InvitWPDialog* dialog = InvitWPDialog::Show(
            type, std::move(url), [this](bool shared, int t) { closed.emplace(shared, t); }, "DialogCanvas");
        // EXPECT and not ASSERT, because this helper returns a value and an ASSERT can only leave
        // a void function.
        EXPECT_NE(dialog, nullptr);
        // stItem comes from the server and carries the task's address and counts, so the dialog's
        // texts are worth checking only once it is there.
        EXPECT_TRUE(StepUntil([&] { return dialog->stItem.has_value() && Loading::Current() == nullptr; }));
        // This class's Open hides the inherited one, so the base class has to be named.
        InviteTest::Open();
        return dialog;
    }
    // Asks the server itself, so it shows what was really counted and not what the dialog
    // believes. A failed call gives -1, which cannot pass for a day without shares.
    int SharesToday() {
        TaskParamBean share;
        share.code = "TandleChance_Share";
        auto task = Call<TandleTaskDataBean>(Api::getTandleTaskData, share);
        return task ? task->CompletedNum : -1;
    }
    // Each change of focus gets a frame of its own, so that leaving and coming back reach the
    // dialog one after the other.
    void Away() {
        driver_.SetFocus(false);
        Frame();
    }
    void Back() {
        driver_.SetFocus(true);
        Frame();
    }
    // Empty until the dialog calls back with whether it was shared and a number. A test that opens
    // a second dialog has to reset it, or its next wait would end at once on the old result.
    std::optional<std::pair<bool, int>> closed;
};

TEST_F(InviteDialogTest, ShareTypeTakesTheTaskAddressAndCountsTheDesktopCopyOnce) {
    ASSERT_NO_FATAL_FAILURE(SignUp());
    platform_.shareSheet.sharesByClipboard = true;
    InvitWPDialog* dialog = Open(InvitWPDialog::kShare);
    EXPECT_EQ(dialog->TitleText->GetText(), LangConst::GetValue("10162"));
    EXPECT_EQ(dialog->butText->GetText(), "Share (0/3)");
    EXPECT_FALSE(dialog->friendsButton->activeSelf());
    ASSERT_FALSE(dialog->stItem->ShareUrl.empty());
    EXPECT_EQ(dialog->shareUrl, dialog->stItem->ShareUrl) << "no address given: the task's";

    dialog->ShareUser();
    dialog->ShareUser();  // a second press while the report runs changes nothing
    ASSERT_EQ(platform_.shareSheet.shared.size(), 1u);
    EXPECT_EQ(platform_.shareSheet.shared[0].text, AppUtil::GetLangUrl(dialog->stItem->ShareUrl));
    EXPECT_EQ(platform_.shareSheet.shared[0].subject, LangConst::GetValue("10169"));
    EXPECT_THAT(TopToasts(), ::testing::Contains(LangConst::GetValue(ShareHelper::kCopiedKey)));
    ASSERT_TRUE(StepUntil([&] { return closed.has_value(); }));
    // The number is not the dialog's type: a share closes with 1 and an invitation with 0,
    // although the invitation is opened as type 2.
    EXPECT_EQ(*closed, std::make_pair(true, 1));
    EXPECT_NE(Loading::Current(), nullptr) << "the overlay stays for the dialog that follows";
    Loading::Hide();
    // Two presses, one share on the server.
    EXPECT_EQ(SharesToday(), 1);
}

TEST_F(InviteDialogTest, PhoneSheetReportsWhenTheFocusComesBackAndInvitationsClose) {
    ASSERT_NO_FATAL_FAILURE(SignUp());
    InvitWPDialog* dialog = Open(InvitWPDialog::kShare, "https://play.example/s");
    Away();
    Back();
    Frame(3);
    EXPECT_FALSE(dialog->isClosing()) << "focus changes before a share do nothing";
    // From here on the dialog waits for the focus to go and come back. The return is what sets off
    // the report, since the sheet itself tells nothing about its end.
    dialog->ShareUser();
    EXPECT_TRUE(TopToasts().empty()) << "a sheet, no clipboard";
    // An address passed to the dialog goes before the task's own.
    EXPECT_EQ(platform_.shareSheet.shared.at(0).text, AppUtil::GetLangUrl("https://play.example/s"));
    Away();
    Frame(5);
    EXPECT_FALSE(dialog->isClosing()) << "the sheet took the focus; the share is not done yet";
    Back();
    ASSERT_TRUE(StepUntil([&] { return closed.has_value(); }));
    EXPECT_EQ(*closed, std::make_pair(true, 1));
    // The share leaves its overlay up, and Open below waits until there is none, so it has to be
    // taken down first.
    Loading::Hide();
    EXPECT_EQ(SharesToday(), 1);

    closed.reset();
    InvitWPDialog* invite = Open(InvitWPDialog::kInvite, "https://play.example/i?code=TS_1");
    EXPECT_EQ(invite->TitleText->GetText(), LangConst::GetValue("10161"));
    EXPECT_EQ(invite->butText->GetText(), "Invite (0/5)");
    EXPECT_TRUE(invite->friendsButton->activeSelf());
    invite->ShareUser();
    // The platform's list runs on across dialogs, so the invitation's share is the second entry.
    EXPECT_EQ(platform_.shareSheet.shared.at(1).subject, LangConst::GetValue("10167"));
    Away();
    // The invitation closes without waiting for the focus to return: Back is called only after the
    // result has been checked.
    ASSERT_TRUE(StepUntil([&] { return closed.has_value(); }));
    EXPECT_EQ(*closed, std::make_pair(true, 0));
    Back();
    Frame(3);
    // The 1 is the share from the first half of the test.
    EXPECT_EQ(SharesToday(), 1) << "an invitation reports no share";
    EXPECT_EQ(Loading::Current(), nullptr);
}

// The page manager offers the dialog to the board's task dialog and the home's buttons (whose
// invite button passes 2) and leads from the invitation to the invitation rewards page.
TEST_F(InviteDialogTest, PageManagerOpensTheDialogAndTheFriendsPage) {
    ASSERT_NO_FATAL_FAILURE(SignUp());
    GameObject* host = scene_.CreateGameObject("PagerManager");
    // Kept inactive until friendsPage is set, so that PageManager does not start with the field
    // empty.
    host->SetActive(false);
    auto* pages = host->AddComponent<PageManager>();
    GameObject* friends = Resources::Instantiate(kPage, canvasObject_);
    ASSERT_NE(friends, nullptr);
    pages->friendsPage = friends;
    host->SetActive(true);

    const auto* opener = engine_.services().Find<InviteDialogOpener>();
    ASSERT_TRUE(opener && opener->open);
    // No callback is given, and the cancel further down has to cope with that.
    opener->open(1, "https://play.example/s", nullptr);
    // Looks the dialog up at each call and gives null once it is gone, so no pointer to a closed
    // dialog is kept.
    auto dialog = [&] {
        GameObject* root = Find("UICanvas/DialogCanvas/InvitationWithPrize");
        return root ? root->GetComponent<InvitWPDialog>() : nullptr;
    };
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->DialogType, InvitWPDialog::kShare);
    EXPECT_EQ(dialog()->shareUrl, "https://play.example/s");
    ASSERT_TRUE(StepUntil([&] { return Loading::Current() == nullptr; }));
    dialog()->OnCancel();
    InviteTest::Close();
    ASSERT_EQ(dialog(), nullptr);

    pages->ShowInviteWithPrize(2, [&](bool shared, int type) { closed.emplace(shared, type); });
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->DialogType, InvitWPDialog::kInvite);
    ASSERT_TRUE(StepUntil([&] { return Loading::Current() == nullptr; }));
    InviteTest::Open();
    ASSERT_TRUE(Tap("UICanvas/DialogCanvas/InvitationWithPrize/DialogPanel/Friends"));
    ASSERT_TRUE(StepUntil([&] { return closed.has_value(); }));
    // Leaving for the friends page is not a share, so the dialog closes with false.
    EXPECT_EQ(*closed, std::make_pair(false, 0));
    EXPECT_TRUE(friends->activeSelf()) << "the invitation rewards page opened";
    // The page just opened sends its own requests; they are left to finish before the test ends.
    ASSERT_TRUE(StepUntil([&] { return Loading::Current() == nullptr; }));
}

}  // namespace
}  // namespace ts::testinvite
