/*
 * Checks the looping list end to end: which row indices are shown, when its cells are filled
 * again, how tall the content is, and when reaching the end is reported. The fixture puts the list
 * on the same object as a clamped scroll rect and logs two things, the indices passed to the fill
 * callback and the number of end events. Tests set a count, step a frame so that the list can
 * react, then move the content and compare the logs. Expected numbers follow from the row pitch:
 * row i starts i × 110 below the content's top.
 */
#include "engine/ui/RectMask2D.h"
#include "engine/widgets/LoopListView.h"
#include "tests/widgets/WidgetTestScene.h"

namespace ts::testwidgets {
namespace {

// A 400 × 600 masked viewport at (100, 100); cells of 400 × 100, 10 apart (a row every 110).
class LoopListViewTest : public WidgetTest {
protected:
    LoopListViewTest() {
        Graphic* view = MakeGraphic(root(), "List", 100, 100, 400, 600);
        view->gameObject()->AddComponent<RectMask2D>();
        GameObject* content = view->gameObject()->AddChild("Content");
        scroll_ = view->gameObject()->AddComponent<ScrollRect>();
        scroll_->content = content->rectTransform();
        // Without inertia or elastic overshoot, the content stays exactly where ScrollTo puts it,
        // so the tests can compare positions with ==.
        scroll_->horizontal = false;
        scroll_->inertia = false;
        scroll_->movementType = ScrollRect::MovementType::Clamped;
        list_ = view->gameObject()->AddComponent<LoopListView>();
        list_->itemSize = {400, 100};
        list_->spacing = {0, 10};

        GameObject* cell = MakeGraphic(content, "Cell", 0, 0, 400, 100)->gameObject();
        MakeLabel(cell, "Label");
        // Logs every fill, so a test can tell a cell that was filled again from one that merely
        // stayed in view.
        list_->SetCellTemplate(cell, [this](GameObject* c, int index) {
            filled_.push_back(index);
            TextAccess::Set(c->Find("Label")->GetComponent<TestLabel>(), "Row " + std::to_string(index));
        });
        list_->onReachEnd.AddListener([this] { ++reached_; });
        Frame();
    }

    GameObject* content() const { return scroll_->content->gameObject(); }
    // Inactive children, such as parked cells, are not counted, and the footer is left out by its
    // name.
    int ActiveCells() const {
        int n = 0;
        for (const auto& c : content()->children()) n += c->activeSelf() && c->name() != "Footer" ? 1 : 0;
        return n;
    }
    // Moves the content directly, with no pointer input; the frame after it lets the list respond.
    // A larger y shows later rows.
    void ScrollTo(float y) {
        scroll_->content->SetAnchoredPosition({0, y});
        Frame();
    }
    // The last offset is the content height less the 600 viewport: ten rows are 1090 high, so it
    // is 490. Content shorter than the viewport would give a negative offset.
    void ScrollToEnd() { ScrollTo(scroll_->content->size().y - 600); }

    ScrollRect* scroll_;
    LoopListView* list_;
    std::vector<int> filled_;
    int reached_ = 0;
};

TEST_F(LoopListViewTest, OnlyVisibleCellsExistAndAreRecycledOnScroll) {
    list_->SetListItemCount(100);
    Frame();
    EXPECT_EQ(list_->ShownIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));  // row 5 is half in view
    EXPECT_EQ(ActiveCells(), 6);
    EXPECT_EQ(filled_, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Gaps lie only between rows, so 100 rows have 99 of them: 10990.
    EXPECT_EQ(scroll_->content->size().y, 100 * 100 + 99 * 10);

    filled_.clear();
    // The pointer moves 352 at most, and row 9 would need an offset above 390, so the drag cannot
    // fill anything beyond row 8. ScrollTo then sets the exact offset.
    driver_.Drag({300, 200}, {300, 552}, 8);  // the content follows by 330 (less the threshold step)
    ScrollTo(330);
    EXPECT_EQ(list_->ShownIndices(), (std::vector<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ActiveCells(), 6);
    // Seven, not six, because some offsets cut a row at both ends: at 308 the view covers 308 to
    // 908, which touches rows 2 to 8.
    EXPECT_LE(list_->createdCellCount(), 7);  // parked cells are reused
    for (int index : list_->ShownIndices()) {
        GameObject* cell = list_->GetShownItemByIndex(index);
        EXPECT_EQ(TextAccess::Get(cell->Find("Label")->GetComponent<TestLabel>()),
                  "Row " + std::to_string(index));
        EXPECT_EQ(cell->rectTransform()->anchoredPosition(),
                  (Vector2{0, -110.0f * static_cast<float>(index)}));
    }
    // Every index that came into view was filled, once.
    EXPECT_EQ(filled_, (std::vector<int>{6, 7, 8}));

    filled_.clear();
    // Fills the shown cells again within the call, with no frame needed, and leaves all others
    // alone.
    list_->RefreshAllShownItem();
    EXPECT_EQ(filled_, (std::vector<int>{3, 4, 5, 6, 7, 8}));
}

TEST_F(LoopListViewTest, EndOfListFiresOncePerArrival) {
    list_->SetListItemCount(10);
    Frame();
    EXPECT_EQ(reached_, 0);
    ScrollToEnd();
    // Resting at the end for several frames must not report it again; only leaving and coming back
    // does.
    Frame(5);
    EXPECT_EQ(reached_, 1);
    ScrollTo(0);
    ScrollToEnd();
    EXPECT_EQ(reached_, 2);
    // The view rests at 490 while the end moves to 2190 - 600 = 1590. Row 4 spans 440 to 540, so
    // it is the first one in view.
    list_->NotifyDataSetChange(20);  // a page appended while at the end: the new end is out of view
    Frame();
    EXPECT_EQ(reached_, 2);
    EXPECT_EQ(list_->ShownIndices().front(), 4);  // the view stayed
    ScrollToEnd();
    EXPECT_EQ(reached_, 3);
}

TEST_F(LoopListViewTest, CountChangesShowOnlyExistingItems) {
    list_->SetListItemCount(3);
    Frame();
    EXPECT_EQ(list_->ShownIndices(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(reached_, 1);  // a short list shows its end at once
    list_->SetListItemCount(50);
    ScrollTo(2000);
    // Fifty rows allow an offset of 2000, but twenty allow only 1590, so the position has to
    // change even though the call keeps the view.
    list_->SetListItemCount(20, false);  // shorter: the view is pulled back to the new end
    Frame();
    EXPECT_EQ(list_->ShownIndices().back(), 19);
    EXPECT_EQ(scroll_->content->anchoredPosition().y, 20 * 110 - 10 - 600);
    // Row 7 starts at 770, below the limit of 1590, so it can sit exactly at the top; row 6 ends
    // at 760 and is out of view.
    list_->MovePanelToItemIndex(7);
    Frame();
    EXPECT_EQ(list_->ShownIndices().front(), 7);
    EXPECT_EQ(scroll_->content->anchoredPosition().y, 7 * 110);
    list_->SetListItemCount(0);
    Frame();
    EXPECT_EQ(ActiveCells(), 0);
    EXPECT_TRUE(list_->ShownIndices().empty());
}

TEST_F(LoopListViewTest, ADestroyedListStopsFillingWhileItsScrollViewMoves) {
    list_->SetListItemCount(100);
    Frame();
    // Removes only the list component; the scroll rect on the same object lives on and can still
    // move the content.
    Destroy(list_);
    Frame();
    filled_.clear();
    scroll_->inertia = true;
    scroll_->SetVelocity({0, 3000});
    Frame(30);
    // Proves the content really moved. Row 6 comes into view past offset 60, so a list still
    // listening would have filled cells by now.
    EXPECT_GT(scroll_->content->anchoredPosition().y, 500);
    EXPECT_TRUE(filled_.empty());
}

TEST_F(LoopListViewTest, GridPlacesCellsInRows) {
    list_->columns = 3;
    list_->itemSize = {120, 100};
    list_->spacing = {10, 10};
    list_->SetListItemCount(20);
    Frame();
    EXPECT_EQ(list_->ShownIndices().size(), 18u);  // six rows of three
    // Index 4 is row 1, column 1: x = 1 × (120 + 10) and y = -1 × (100 + 10).
    EXPECT_EQ(list_->GetShownItemByIndex(4)->rectTransform()->anchoredPosition(), (Vector2{130, -110}));
    EXPECT_EQ(scroll_->content->size().y, 7 * 100 + 6 * 10);
}

TEST_F(LoopListViewTest, FooterStateGatesLoadingAndATapRetriesAfterAFailure) {
    GameObject* footer = MakeGraphic(root(), "LoadMore", 0, 0, 400, 80)->gameObject();
    list_->SetFooterTemplate(footer);
    std::vector<LoadMoreState> states;
    list_->onFooterStateChanged.AddListener([&](GameObject*, LoadMoreState s) { states.push_back(s); });
    list_->SetNewData(10);
    Frame();
    ASSERT_NE(list_->footer(), nullptr);
    EXPECT_TRUE(list_->footer()->activeSelf());
    // With a footer the gap after the last row counts too: 1100 for ten rows, then the footer's
    // 80.
    EXPECT_EQ(scroll_->content->size().y, 10 * 110 + 80);
    ScrollToEnd();
    EXPECT_EQ(reached_, 1);
    EXPECT_TRUE(list_->isLoading());

    list_->OnLoadMoreFail();
    ScrollTo(0);
    ScrollToEnd();
    EXPECT_EQ(reached_, 1);  // no reload by scrolling after a failure
    Tap(list_->footer());
    EXPECT_EQ(reached_, 2);  // a tap retries

    // The rows are added before success is reported: the content grows to 2280 and its end moves
    // to 1680, away from the view at 580.
    list_->NotifyDataSetChange(20);
    list_->OnLoadMoreSuccess();
    ScrollToEnd();
    EXPECT_EQ(reached_, 3);
    list_->OnLoadMoreFinish();
    ScrollTo(0);
    ScrollToEnd();
    Tap(list_->footer());
    EXPECT_EQ(reached_, 3);  // the end is final

    list_->SetNewData(5);                                     // a fresh first page
    // Five rows and the footer take 630, so 30 of the footer is still below the viewport, yet
    // loading starts, and without a frame in between.
    EXPECT_EQ(list_->footerState(), LoadMoreState::Loading);  // the short page shows its end at once
    list_->SetNewData(0);
    Frame();
    EXPECT_FALSE(list_->footer()->activeSelf());
    using S = LoadMoreState;
    // The whole sequence is compared, so a repeated or skipped notification fails the test. Each
    // SetNewData adds an Undefined first, even when Loading follows at once.
    EXPECT_EQ(states, (std::vector<S>{S::Undefined, S::Loading, S::Failed, S::Loading, S::Success, S::Loading,
                                      S::End, S::Undefined, S::Loading, S::Undefined}));
}

}  // namespace
}  // namespace ts::testwidgets
