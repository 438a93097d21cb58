// The paged list's footer through a player's eyes: what it says and whether it spins in each
// state, and when reaching the end of the list or tapping the footer asks for the next page.

#include <string>

#include "UiKitFixture.h"
#include "core/LangHandler.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/widgets/ScrollRect.h"
#include "ui/LoadMoreListView.h"
#include "ui/LoadMoreSlot.h"

namespace ts::testuikit {
namespace {

// Puts a paged list on the canvas and counts its load-more requests, so the test can compare
// request count, footer state, label and spinner after every step. The helpers fall into two
// groups: some act as the player (scroll, tap), the others as the page answering a request. The
// listener does nothing but count, so a request stays open until a helper answers it. The helpers
// share rows_, the running total of rows, and each one ends by stepping a frame, except the tap,
// which leaves that to the fixture's Tap.
class LoadMoreListTest : public UiKitTest {
public:
    LoadMoreListTest() {
        GameObject* root = Resources::Instantiate("Prefer/Base/LoadMoreList", canvasObject_);
        EXPECT_NE(root, nullptr);
        RectTransform* rt = root->transform();
        // With both anchors on the centre point, the size delta is the list's real size, 1080 by
        // 900.
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetSizeDelta({1080, 900});
        list_ = root->GetComponent<LoadMoreListView>();
        scroll_ = root->GetComponent<ScrollRect>();
        // The row under the content serves as the template; the binder below writes the row index
        // into its Text.
        GameObject* row = scroll_->content->gameObject()->AddChild("Row");
        row->AddComponent<Text>()->fontSize = 40;
        list_->SetCellTemplate(row, [](GameObject* cell, int i) {
            cell->GetComponent<Text>()->SetText("Row " + std::to_string(i));
        });
        list_->OnLoadMoreListener = [this] { ++asked_; };
        Frame();
    }

    // The cast is unchecked and a null footer stays null, so the test asserts on it before it uses
    // the other footer helpers.
    LoadMoreSlot* Footer() const { return static_cast<LoadMoreSlot*>(list_->footerCell()); }
    std::string Label() const { return Footer()->textView->GetComponent<Text>()->text; }
    bool Spinning() const { return Footer()->progress->activeSelf(); }
    void ScrollToEnd() {
        // Puts the content's bottom edge on the window's bottom edge: 1400 units of rows would
        // give y = 500. The 900 must match the height set in the constructor.
        scroll_->content->SetAnchoredPosition({0, scroll_->content->size().y - 900});
        Frame();
    }
    void ScrollToTop() {
        scroll_->content->SetAnchoredPosition({0, 0});
        Frame();
    }
    // A failed assertion here leaves this helper, not the test that called it.
    void TapFooter() { ASSERT_TRUE(Tap("UICanvas/LoadMoreList/Content/Footer")); }
    // The page's answers to a load-more request.
    void PageArrives() {
        // NotifyDataSetChange takes the new total, not the size of the page, and it comes before
        // the success report.
        rows_ += 10;
        list_->NotifyDataSetChange(rows_);
        list_->OnLoadMoreSuccess();
        Frame();
    }
    void PageFails() {
        list_->OnLoadMoreFail();
        Frame();
    }
    void LastPageArrives() {
        // The short last page takes the total from 20 to 23 in the step table below.
        rows_ += 3;
        list_->NotifyDataSetChange(rows_);
        list_->OnLoadMoreFinish();
        Frame();
    }
    void Refresh() {
        rows_ = 10;
        list_->SetNewData(rows_);
        Frame();
    }

    LoadMoreListView* list_ = nullptr;
    ScrollRect* scroll_ = nullptr;
    int asked_ = 0;
    // Starts at 10 to match the first SetNewData(10) in the test, since the page helpers add to
    // it.
    int rows_ = 10;
};

TEST_F(LoadMoreListTest, TheFooterFollowsEveryPageAndRetriesOnlyByTap) {
    ASSERT_NE(Footer(), nullptr);
    EXPECT_FALSE(Footer()->gameObject()->activeSelf()) << "no rows yet, no footer";

    list_->SetNewData(10);
    Frame();
    EXPECT_TRUE(Footer()->gameObject()->activeSelf());
    // The footer already reads as loading before any request has been made; the state and the
    // counter tell the two apart.
    EXPECT_EQ(Footer()->curState(), LoadState::Undefined);
    EXPECT_EQ(Label(), "Loading…");
    EXPECT_TRUE(Spinning());
    EXPECT_EQ(asked_, 0) << "the end is not in view";

    struct Step {
        const char* what;
        void (LoadMoreListTest::*act)();
        int asked;  // requests for a next page so far
        LoadState state;
        // Null means the label is not checked in this step.
        const char* label;
        bool spinning;
    };
    const auto succeed = &LoadMoreListTest::PageArrives;
    const auto fail = &LoadMoreListTest::PageFails;
    const auto last = &LoadMoreListTest::LastPageArrives;
    // The steps build on one another and the request counts are cumulative, so moving or dropping
    // a row changes what the later ones must expect.
    const Step steps[] = {
        {"the end comes into view", &LoadMoreListTest::ScrollToEnd, 1, LoadState::ON_LOADING, "Loading…",
         true},
        {"page 2 arrives", succeed, 1, LoadState::LOADING_SUCCESS, "Tap to load more", false},
        {"the new end comes into view", &LoadMoreListTest::ScrollToEnd, 2, LoadState::ON_LOADING, "Loading…",
         true},
        {"a tap while loading", &LoadMoreListTest::TapFooter, 2, LoadState::ON_LOADING, "Loading…", true},
        {"page 3 fails", fail, 2, LoadState::LOADING_FAIL, "Couldn't load. Tap to try again", false},
        {"scrolling away", &LoadMoreListTest::ScrollToTop, 2, LoadState::LOADING_FAIL, nullptr, false},
        {"and back to the end", &LoadMoreListTest::ScrollToEnd, 2, LoadState::LOADING_FAIL, nullptr, false},
        {"a tap retries", &LoadMoreListTest::TapFooter, 3, LoadState::ON_LOADING, "Loading…", true},
        {"the last page arrives", last, 3, LoadState::LOADING_FINISH, "No more to show", false},
        {"scrolling to the new end", &LoadMoreListTest::ScrollToEnd, 3, LoadState::LOADING_FINISH, nullptr,
         false},
        {"a tap at the end", &LoadMoreListTest::TapFooter, 3, LoadState::LOADING_FINISH, nullptr, false},
        {"a refresh to page 1", &LoadMoreListTest::Refresh, 3, LoadState::Undefined, "Loading…", true},
    };
    for (const Step& step : steps) {
        // Names the step in any failure, as the checks below are shared by the whole table.
        SCOPED_TRACE(step.what);
        (this->*step.act)();
        EXPECT_EQ(asked_, step.asked);
        EXPECT_EQ(Footer()->curState(), step.state);
        EXPECT_EQ(Footer()->isOnLoading(), step.state == LoadState::ON_LOADING);
        if (step.label) {
            EXPECT_EQ(Label(), step.label);
        }
        EXPECT_EQ(Spinning(), step.spinning);
    }
    // The list stood at its end before the refresh, so y = 0 shows that SetNewData moved it back.
    EXPECT_EQ(scroll_->content->anchoredPosition().y, 0) << "the refresh shows the top";

    list_->SetNewData(0);
    Frame();
    EXPECT_FALSE(Footer()->gameObject()->activeSelf()) << "an empty list hides the footer";
}

}  // namespace
}  // namespace ts::testuikit
