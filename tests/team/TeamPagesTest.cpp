// The team reward pages against a stand-in server: the overview's figures and level rows, the
// sub-pages' slides and the container hiding after the last, the members and earnings lists'
// paging (one page, three pages, a failed load-more and its retry, an empty list), the level tabs,
// the cells' texts and the rules and share buttons.

#include <cstdlib>
#include <ctime>

#include "TeamFixture.h"
#include "engine/graphics/Image.h"
#include "engine/webview/WebView.h"
#include "team/TeamRulesDialog.h"
#include "ui/LoadMoreCell.h"
#include "ui/SingleTextDialog.h"
#include "ui/Toast.h"

namespace ts::testteam {
namespace {

// Relative to main_. The rows stand in level order, so level n is child n - 1.
constexpr const char* kLevelsPath = "TeamRewardPage/Column/Levels";

// Shortcuts for the pages on top of TeamTest. The peer picks its answer by endpoint path alone and
// keeps it until it is replaced, so a test sets the next answer before the action that sends the
// request.
class TeamPagesTest : public TeamTest {
protected:
    // A failed ASSERT returns from this helper, not from the test that called it.
    void OpenOverview() {
        team_->OpenTeamRewardMainPage();
        ASSERT_TRUE(Settle());
    }
    // The members page of `level`, opened from the overview's row.
    TeamFriendsScript* OpenMembers(int level) {
        OpenOverview();
        GameObject* rows = Child(kLevelsPath);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_GE(rows->childCount(), static_cast<size_t>(level));
        // Levels count from 1 and children from 0: level 2 presses child 1.
        Press(rows->GetChild(static_cast<size_t>(level - 1)));
        EXPECT_TRUE(Settle());
        return Child("TeamFriendsPage")->GetComponent<TeamFriendsScript>();
    }
    // Walks the host's children from last to first, so the latest sibling holding a T wins. The
    // condition compares before it decrements, so index 0 is still visited and an empty host gives
    // null without the unsigned index being used.
    template <typename T>
    T* Newest() const {
        for (size_t i = dialogHost_->childCount(); i-- > 0;)
            if (T* d = dialogHost_->GetChild(i)->GetComponentInChildren<T>()) return d;
        return nullptr;
    }
    std::string NewestToast() const {
        Toast* toast = Newest<Toast>();
        // The placeholder turns a missing toast into a readable mismatch instead of a null
        // dereference.
        return toast ? toast->text->GetText() : "<no toast>";
    }
    static int Rows(const TeamListPage* page) { return page->listView->listView->itemCount(); }
    static LoadState Footer(const TeamListPage* page) { return page->listView->footerCell()->curState(); }
};

TEST_F(TeamPagesTest, TheOverviewShowsTheTeamAndRebuildsItsLevelRows) {
    OpenOverview();
    EXPECT_TRUE(Child("TeamRewardPage")->activeSelf());
    EXPECT_EQ(TextOf(main_, "TeamRewardPage/Column/Summary/Count/Value"), "7");
    EXPECT_EQ(TextOf(main_, "TeamRewardPage/Column/Summary/Mine/Value"), "$3.45");  // cut, not rounded
    EXPECT_EQ(TextOf(main_, "TeamRewardPage/Column/Summary/Message"), "Invite friends and earn");
    GameObject* rows = Child(kLevelsPath);
    ASSERT_EQ(rows->childCount(), 3u);
    EXPECT_EQ(TextOf(rows->GetChild(0), "LevText"), "Tier 1");
    EXPECT_EQ(TextOf(rows->GetChild(2), "LevText"), "Tier 3");
    EXPECT_EQ(TextOf(rows->GetChild(0), "People/Count"), "3");
    // kLevels gives level 1 a bonus of 1.239, which rounding would show as $1.24.
    EXPECT_EQ(TextOf(rows->GetChild(0), "Bonus/Count"), "$1.23");

    // Shown again: a list of two leaves two rows; a failed head request keeps the figures.
    Answer(Api::teamCommissionsList,
           R"([{"Bonus":2,"Level":1,"UserCount":4},{"Bonus":1,"Level":2,"UserCount":1}])");
    // The 500 is the code inside the envelope; the peer still answers with HTTP status 200.
    Answer(Api::teamHeadData, "null", 500, "busy");
    // Hiding and showing the page makes it ask for its data again, which is how the new answers
    // reach it.
    Child("TeamRewardPage")->SetActive(false);
    Child("TeamRewardPage")->SetActive(true);
    ASSERT_TRUE(Settle());
    // Rows on their way out can still be children of the container, so only those not being
    // destroyed are counted.
    size_t live = 0;
    for (size_t i = 0; i < rows->childCount(); ++i) live += rows->GetChild(i)->isDestroying() ? 0 : 1;
    EXPECT_EQ(live, 2u);
    // Child 0 must already be a new row: the first answer had 3 people here, the second has 4.
    EXPECT_EQ(TextOf(rows->GetChild(0), "People/Count"), "4");
    EXPECT_EQ(TextOf(main_, "TeamRewardPage/Column/Summary/Count/Value"), "7");

    // A failed level list says so in a dialog.
    Answer(Api::teamCommissionsList, "null", 500, "The server is busy.");
    Child("TeamRewardPage")->SetActive(false);
    Child("TeamRewardPage")->SetActive(true);
    ASSERT_TRUE(Settle());
    // The overview reports this failure in a dialog, while the paged lists below report theirs in
    // a toast.
    auto* dialog = Newest<SingleTextDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->contentText->GetText(), "The server is busy.");
}

TEST_F(TeamPagesTest, SubPagesSlideInAndTheContainerHidesAfterTheLast) {
    TeamFriendsScript* members = OpenMembers(2);
    // The pressed row decides both the selected tab and the level sent in the request.
    EXPECT_EQ(members->tabIndex, 2);
    EXPECT_NE(LastSent(Api::teamUserLevelList).find(R"("Level":2)"), std::string::npos);
    EXPECT_EQ(main_->GetChild(main_->childCount() - 1), Child("TeamFriendsPage"));  // on top
    // The whole team's count, not the 2 users that kLevels gives level 2.
    EXPECT_EQ(TextOf(main_, "TeamFriendsPage/Column/Summary/Count/Value"), "7");
    team_->CloseTeamFriendsPage();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Child("TeamFriendsPage")->activeSelf());
    // A closed sub-page goes back beneath its siblings, the reverse of being raised to the last
    // place on opening.
    EXPECT_EQ(main_->GetChild(0), Child("TeamFriendsPage"));
    EXPECT_TRUE(main_->activeSelf());  // the overview is still open
    team_->CloseTeamRewardPage();
    ASSERT_TRUE(Settle());
    // The container follows the last open page: closing the members page left it active, closing
    // the overview hides it.
    EXPECT_FALSE(main_->activeSelf());
}

// Opening the members page loads page 1 and each scroll to the end loads one more. All cases share
// one scene, so each must leave the pages closed and the list empty for the next.
TEST_F(TeamPagesTest, PagedListsLoadPagesToTheLastAndRetryAFailedOne) {
    struct Case {
        const char* what;
        int totalPage;
        int failAt;  // a load-more page that fails once, 0 for none
    };
    for (const Case c :
         {Case{"one page", 1, 0}, Case{"three pages", 3, 0}, Case{"page 2 fails once", 3, 2}}) {
        SCOPED_TRACE(c.what);
        Answer(Api::teamUserLevelList, Page(1, c.totalPage, 1, 20));
        TeamFriendsScript* members = OpenMembers(1);
        ASSERT_EQ(Rows(members), 20);
        // With a single page the loop does not run, and the footer must be finished straight after
        // opening.
        for (int page = 2; page <= c.totalPage; ++page) {
            const LoadState footer = Footer(members);  // idle, with more to come
            EXPECT_TRUE(footer == LoadState::Undefined || footer == LoadState::LOADING_SUCCESS)
                << static_cast<int>(footer);
            if (page == c.failAt) {
                // Set before the scroll, since reaching the end is what sends the request for this
                // page.
                Answer(Api::teamUserLevelList, "null", 500, "No connection");
                ScrollToEnd(members->listView.Get());
                ASSERT_TRUE(Settle());
                EXPECT_EQ(Footer(members), LoadState::LOADING_FAIL);
                EXPECT_EQ(NewestToast(), "No connection");
                EXPECT_EQ(Rows(members), 20 * (page - 1));  // the rows stay
                ScrollToEnd(members->listView.Get());       // a failed footer waits for a tap
                EXPECT_EQ(Footer(members), LoadState::LOADING_FAIL);
                // The good answer has to be in place before the tap sends the retry. For page 2
                // the items start at 20 * 1 + 1 = 21.
                Answer(Api::teamUserLevelList, Page(page, c.totalPage, 20 * (page - 1) + 1, 20));
                // This path starts at the canvas, unlike those given to Child(), which start at
                // main_.
                ASSERT_TRUE(
                    Tap("UICanvas/TeamRewardMainPage/TeamFriendsPage/Column/List/Content/Footer").ok());
            } else {
                // The peer does not look at the requested page number, so the answer for this page
                // must replace the previous one before the scroll.
                Answer(Api::teamUserLevelList, Page(page, c.totalPage, 20 * (page - 1) + 1, 20));
                ScrollToEnd(members->listView.Get());
            }
            ASSERT_TRUE(Settle());
            // After a failure this shows that the retry asked for the same page again instead of
            // skipping it.
            EXPECT_NE(LastSent(Api::teamUserLevelList).find(R"("PageIndex":)" + std::to_string(page)),
                      std::string::npos);
            EXPECT_EQ(Rows(members), 20 * page);
            // The failed attempt must not count: after the retry of page 2 the index is 2, not 3.
            EXPECT_EQ(members->pageIndex, page);
        }
        EXPECT_EQ(Footer(members), LoadState::LOADING_FINISH);
        EXPECT_FALSE(members->emptyImageView->activeSelf());
        // Hidden, the list empties; the overview closes the container with it.
        team_->CloseTeamFriendsPage();
        team_->CloseTeamRewardPage();
        ASSERT_TRUE(Settle());
        // Without this emptying, the next case would not start from its own 20 rows.
        EXPECT_EQ(Rows(members), 0);
    }
}

TEST_F(TeamPagesTest, AnEmptyOrFailedFirstPageShowsTheEmptyPicture) {
    OpenOverview();
    // Looked up while the page is still closed; the same component serves all three openings
    // below.
    auto* earnings = Child("TeamEarningListPage")->GetComponent<TeamEarningListScript>();
    Answer(Api::teamUserDetaillList, "null", 500, "Please sign in again");
    Press(Child("TeamRewardPage/Column/Earnings"));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(earnings->emptyImageView->activeSelf());
    EXPECT_EQ(NewestToast(), "Please sign in again");
    team_->CloseTeamEarningListPage();
    ASSERT_TRUE(Settle());

    // No items and a total of 0 pages: TotalCount comes out as 1 + 0 - 1 = 0.
    Answer(Api::teamUserDetaillList, Page(1, 0, 1, 0));
    team_->OpenTeamEarningListPage();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(earnings->emptyImageView->activeSelf());
    EXPECT_EQ(Rows(earnings), 0);
    // A total of 0 pages also counts as the end reached, so the footer offers no further load.
    EXPECT_EQ(Footer(earnings), LoadState::LOADING_FINISH);

    // The open page does not pick this up by itself; closing and reopening it requests the first
    // page again.
    Answer(Api::teamUserDetaillList, Page(1, 1, 1, 2));
    team_->CloseTeamEarningListPage();
    ASSERT_TRUE(Settle());
    team_->OpenTeamEarningListPage();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(earnings->emptyImageView->activeSelf());
    EXPECT_EQ(Rows(earnings), 2);
    // The members list sends this flag, as the tab test checks; the earnings list must not.
    EXPECT_EQ(LastSent(Api::teamUserDetaillList).find(R"("IsHiddenPart":true)"), std::string::npos);
}

TEST_F(TeamPagesTest, ATabHighlightsOnlyItselfAndReloadsItsLevel) {
    TeamFriendsScript* members = OpenMembers(2);
    // Opening the page has already sent a request, so the tab's own is measured against this
    // count.
    const int before = SentCount(Api::teamUserLevelList);
    Press(Child("TeamFriendsPage/Column/Tabs/Tab3"));
    ASSERT_TRUE(Settle());
    // The highlight is the tab image's alpha. Tab 2 was selected on opening, so its 0 shows that
    // the old highlight is cleared.
    EXPECT_EQ(members->tab1->GetColor().a, 0.0f);
    EXPECT_EQ(members->tab2->GetColor().a, 0.0f);
    EXPECT_EQ(members->tab3->GetColor().a, 1.0f);
    EXPECT_EQ(members->tabIndex, 3);
    // Exactly one more: a tab press must not load its level twice.
    EXPECT_EQ(SentCount(Api::teamUserLevelList), before + 1);
    const std::string sent = LastSent(Api::teamUserLevelList);
    for (const char* member :
         {R"("Level":3)", R"("PageIndex":1)", R"("PageSize":20)", R"("IsHiddenPart":true)"})
        EXPECT_NE(sent.find(member), std::string::npos) << member << " in " << sent;
}

TEST_F(TeamPagesTest, CellsShowTheirDatesInTheDevicesZone) {
    const char* zone = std::getenv("TZ");
    // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string saved = zone ? zone : "";
    // A fixed zone makes the expected texts independent of the machine; tzset makes the C library
    // read the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    GameObject* cell = Resources::Instantiate("Prefer/Slot/团队奖励/FriendsMsgItem", canvasObject_);
    ASSERT_NE(cell, nullptr);
    auto* item = cell->GetComponent<FriensMsgListItemSc>();
    TeamUserListItem member;
    member.MobilePhone = "+44****21";
    // 0.129 tells cutting from rounding: the cell must show 0.12, not 0.13.
    member.Commissions = *Decimal::Parse("0.129");
    member.CreateTimestamp = 0;
    item->SetData(member, FriensMsgListItemSc::kMembers);
    EXPECT_EQ(item->nameText->GetText(), "+44****21");
    EXPECT_EQ(item->addTime->GetText(), "Joined 01.01.1970");
    EXPECT_EQ(item->moneyText->GetText(), "$0.12");
    // One day in milliseconds plus 3,723 seconds, which is 1 hour, 2 minutes and 3 seconds, hence
    // 01:02:03 on 2 January.
    member.CreateTimestamp = 86'400'000LL + 3'723'000;
    // The same cell serves both lists: the earnings kind adds the time of day and a plus sign, and
    // drops the word Joined.
    item->SetData(member, FriensMsgListItemSc::kEarnings);
    EXPECT_EQ(item->addTime->GetText(), "02.01.1970 01:02:03");
    EXPECT_EQ(item->moneyText->GetText(), "+$0.12");
    // A variable that was not set before is removed again, since an empty TZ is not the same as
    // none.
    if (zone)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(TeamPagesTest, RulesAndShareWaitForTheHeadData) {
    auto* overview = Child("TeamRewardPage")->GetComponent<HomeTeamRewardScript>();
    // The overview has not been opened, so there is no rules or share address yet and both calls
    // must do nothing.
    overview->tipsClick();
    overview->Share();
    Frame();
    EXPECT_EQ(Newest<TeamRulesDialog>(), nullptr);
    EXPECT_TRUE(platform_.shareSheet.shared.empty());

    OpenOverview();
    Press(Child("TeamRewardPage/Column/Rules"));
    Frame(3);
    auto* rules = Newest<TeamRulesDialog>();
    ASSERT_NE(rules, nullptr);
    ASSERT_NE(rules->webView.Get(), nullptr);
    // The language is joined with a question mark, or with an ampersand when the address already
    // has a query.
    EXPECT_EQ(HomeTeamRewardScript::RulesAddress("https://a/pages/team-rules", "zh-CN"),
              "https://a/pages/team-rules?lang=zh-CN");
    EXPECT_EQ(HomeTeamRewardScript::RulesAddress("https://a/r?x=1", "en-GB"), "https://a/r?x=1&lang=en-GB");
    // Without an address no dialog is made.
    EXPECT_EQ(TeamRulesDialog::Show("", "DialogCanvas"), nullptr);

    Press(Child("TeamRewardPage/Column/Share"));
    // Exactly one entry also shows that the early Share() was not kept and sent later.
    ASSERT_EQ(platform_.shareSheet.shared.size(), 1u);
    // rfind from position 0 that returns 0 is a starts-with test. The text must begin with the
    // head data's ShareUrl, which already has a query, so the language follows an ampersand; its
    // value is left open.
    EXPECT_EQ(platform_.shareSheet.shared[0].text.rfind("https://localhost:9/pages/invite?code=TS1&lang=", 0),
              0u)
        << platform_.shareSheet.shared[0].text;
}

}  // namespace
}  // namespace ts::testteam
