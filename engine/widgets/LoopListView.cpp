/*
 * Shows a long list with only as many cells as the view needs, inside the content of a ScrollRect.
 * SetListItemCount sizes the content for all rows, then UpdateShown works out which rows overlap
 * the view, parks cells that left in a pool and places and fills those that came in. UpdateShown
 * runs on scroll events and in each LateUpdate, and returns early while the row range is unchanged
 * and nothing is marked dirty. Bringing the last row into view raises onReachEnd, which the
 * footer's loading state can hold back.
 */
#include "engine/widgets/LoopListView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/Instantiate.h"

namespace ts {

// An assigned scrollRect wins; otherwise the one on the list's own object is used.
ScrollRect* LoopListView::scroll() const {
    if (ScrollRect* s = scrollRect.Get()) return s;
    return GetComponent<ScrollRect>();
}

RectTransform* LoopListView::content() const {
    ScrollRect* s = scroll();
    return s ? s->content.Get() : nullptr;
}

void LoopListView::Awake() {
    dirty_ = true;
}

// The ScrollRect can outlive the list, so the listener is taken off here.
void LoopListView::OnDestroy() {
    if (ScrollRect* s = listenedScroll_.Get()) s->onValueChanged.RemoveListener(scrollListener_);
}

void LoopListView::SetCellTemplate(GameObject* cellTemplate, FillFn fill) {
    Ref<GameObject> templ = cellTemplate;
    // Instantiate copies the active flag, so cells made from the hidden template start inactive
    // too; UpdateShown activates each one after placing it.
    if (cellTemplate) cellTemplate->SetActive(false);
    factory_ = [templ](GameObject* parent) -> GameObject* {
        GameObject* t = templ.Get();
        return t ? Instantiate(*t, parent) : nullptr;
    };
    fill_ = std::move(fill);
    // A new source: the cells made from the old one go.
    for (auto& [index, cell] : shown_) Destroy(cell.Get());
    for (auto& cell : pool_) Destroy(cell.Get());
    shown_.clear();
    pool_.clear();
    if (GameObject* f = footer_.Get()) f->SetActive(false);
    dirty_ = true;
}

void LoopListView::SetCellFactory(CellFactory factory, FillFn fill) {
    // Called with null for its clean-up of old cells and to store the fill function; the empty
    // factory it installs is replaced on the next line.
    SetCellTemplate(nullptr, std::move(fill));
    factory_ = std::move(factory);
}

void LoopListView::SetFooterTemplate(GameObject* footerTemplate) {
    if (GameObject* old = footer_.Get()) Destroy(old);
    footer_ = nullptr;
    RectTransform* c = content();
    if (!footerTemplate || !c) return;
    GameObject* f = footerTemplate;
    // A template already under the content serves as the footer itself; one from elsewhere is
    // copied and then hidden.
    if (footerTemplate->parent() != c->gameObject()) {
        f = Instantiate(*footerTemplate, c->gameObject());
        footerTemplate->SetActive(false);
    }
    f->SetName("Footer");
    auto* tap = f->GetComponent<LoopListFooterTap>();
    if (!tap) tap = f->AddComponent<LoopListFooterTap>();
    tap->list = this;
    footer_ = f;
    f->SetActive(false);
    footerState_ = LoadMoreState::Undefined;
    dirty_ = true;
}

float LoopListView::startPadding() const {
    return static_cast<float>(direction == Direction::Vertical ? padding.top : padding.left);
}

bool LoopListView::footerShown() const {
    return footer_.Get() != nullptr && count_ > 0;
}

// Distance scrolled from the start, growing towards the end in both directions. Content moves up
// (positive y) when vertical but left (negative x) when horizontal, hence the sign change.
float LoopListView::ScrollOffset() const {
    RectTransform* c = content();
    if (!c) return 0.0f;
    return direction == Direction::Vertical ? c->anchoredPosition().y : -c->anchoredPosition().x;
}

void LoopListView::SetScrollOffset(float offset) {
    RectTransform* c = content();
    if (!c) return;
    Vector2 p = c->anchoredPosition();
    if (direction == Direction::Vertical)
        p.y = offset;
    else
        p.x = -offset;
    c->SetAnchoredPosition(p);
    // Without this, leftover scroll motion could carry the content away from the offset just set.
    if (ScrollRect* s = scroll()) s->StopMovement();
}

void LoopListView::LayoutContent() {
    RectTransform* c = content();
    if (!c) return;
    const int m = main();
    const int r = rows();
    float total = startPadding() +
                  static_cast<float>(direction == Direction::Vertical ? padding.bottom : padding.right);
    // Spacing lies only between rows: 5 rows of 100 with spacing 10 take 540. A footer of 60 adds
    // one more gap and its size, giving 610 before padding.
    if (r > 0) total += static_cast<float>(r) * itemSize[m] + static_cast<float>(r - 1) * spacing[m];
    if (footerShown()) total += (r > 0 ? spacing[m] : 0.0f) + footer_->rectTransform()->size()[m];
    if (direction == Direction::Vertical) {
        c->SetAnchors({0, 1}, {1, 1});
        c->SetPivot({0, 1});
        c->SetSizeDelta({0, total});
    } else {
        c->SetAnchors({0, 0}, {0, 1});
        c->SetPivot({0, 1});
        c->SetSizeDelta({total, 0});
    }
}

// Items fill a row across before starting the next: with 3 columns, index 7 goes to row 2, column
// 1. In a horizontal list the rows run along x. Downward offsets are negative because the cell is
// anchored to the content's top left.
void LoopListView::PlaceCell(GameObject* cell, int index) const {
    RectTransform* rt = cell->rectTransform();
    const int row = index / std::max(1, columns);
    const int col = index % std::max(1, columns);
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta(itemSize);
    const float along = startPadding() + static_cast<float>(row) * stride();
    if (direction == Direction::Vertical) {
        const float across =
            static_cast<float>(padding.left) + static_cast<float>(col) * (itemSize.x + spacing.x);
        rt->SetAnchoredPosition({across, -along});
    } else {
        const float across =
            static_cast<float>(padding.top) + static_cast<float>(col) * (itemSize.y + spacing.y);
        rt->SetAnchoredPosition({along, -across});
    }
}

void LoopListView::PlaceFooter() {
    GameObject* f = footer_.Get();
    if (!f) return;
    const bool show = footerShown();
    if (f->activeSelf() != show) f->SetActive(show);
    if (!show) return;
    RectTransform* rt = f->rectTransform();
    // Read before the anchors change, so a footer with stretched anchors keeps its current size
    // once they are fixed to one point.
    const Vector2 size = rt->size();
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta(size);
    const int r = rows();
    // One spacing per row leaves a gap after the last one, matching LayoutContent: 5 rows of 100
    // with spacing 10 put the footer at 550 plus padding.
    const float along =
        startPadding() + static_cast<float>(r) * itemSize[main()] + static_cast<float>(r) * spacing[main()];
    if (direction == Direction::Vertical)
        rt->SetAnchoredPosition({static_cast<float>(padding.left), -along});
    else
        rt->SetAnchoredPosition({along, -static_cast<float>(padding.top)});
    // Newly made cells are added to the same parent, so the footer is moved back behind them in
    // sibling order.
    f->transform()->SetAsLastSibling();
}

// Reuses a parked cell before making one. Cells destroyed while parked are dropped on the way, and
// created_ counts only those the factory made.
GameObject* LoopListView::AcquireCell() {
    while (!pool_.empty()) {
        GameObject* cell = pool_.back().Get();
        pool_.pop_back();
        if (cell && !cell->isDestroying()) return cell;
    }
    RectTransform* c = content();
    if (!factory_ || !c) return nullptr;
    GameObject* cell = factory_(c->gameObject());
    if (cell) ++created_;
    return cell;
}

void LoopListView::UpdateShown(bool refill) {
    ScrollRect* s = scroll();
    RectTransform* c = content();
    if (!s || !c) return;
    // Follows a changed ScrollRect: the old listener is removed before the new one is added, so
    // only one drives the list.
    if (listenedScroll_ != Ref<ScrollRect>(s)) {
        if (ScrollRect* old = listenedScroll_.Get()) old->onValueChanged.RemoveListener(scrollListener_);
        Ref<LoopListView> self = this;
        scrollListener_ = s->onValueChanged.AddListener(
            [self](Vector2) {
                if (LoopListView* l = self.Get()) l->UpdateShown(false);
            },
            this);
        listenedScroll_ = s;
    }
    const float view = s->viewRect()->size()[main()];
    const float offset = ScrollOffset();
    const int r = rows();
    int first = 0, last = -1;
    if (r > 0 && stride() > 0.0f) {
        // Rows that merely touch an edge of the view are left out. With items of 100, a stride of
        // 110, no padding, a view of 300 and offset 250, first is floor(150 / 110) + 1 = 2 and
        // last is ceil(550 / 110) - 1 = 4; row 5 would start exactly at the far edge, 550.
        first = static_cast<int>(std::floor((offset - startPadding() - itemSize[main()]) / stride())) + 1;
        last = static_cast<int>(std::ceil((offset + view - startPadding()) / stride())) - 1;
        first = std::clamp(first, 0, r - 1);
        // The lower bound of -1 allows an empty range when the view ends before the first row.
        last = std::clamp(last, -1, r - 1);
    }
    if (!refill && !dirty_ && first == firstRow_ && last == lastRow_) return;
    // Kept before the flag is cleared, because cells that stay shown must also be placed again
    // after a layout change.
    const bool geometryChanged = dirty_;
    dirty_ = false;
    firstRow_ = first;
    lastRow_ = last;

    const int cols = std::max(1, columns);
    const int firstIndex = first * cols;
    // The last row may be partly filled: 10 items in 3 columns stop at index 9, not 11. An empty
    // range gives -1, which parks every cell and skips the fill loop.
    const int lastIndex = last < first ? -1 : std::min(count_ - 1, last * cols + cols - 1);
    // Park the cells that left the view.
    for (auto it = shown_.begin(); it != shown_.end();) {
        GameObject* cell = it->second.Get();
        if (cell && it->first >= firstIndex && it->first <= lastIndex) {
            ++it;
            continue;
        }
        if (cell) {
            cell->SetActive(false);
            pool_.push_back(cell);
        }
        it = shown_.erase(it);
    }
    // Fill the cells that came in, and the kept ones when asked to.
    for (int index = firstIndex; index <= lastIndex; ++index) {
        auto it = shown_.find(index);
        GameObject* cell = it != shown_.end() ? it->second.Get() : nullptr;
        const bool fresh = cell == nullptr;
        if (fresh) {
            cell = AcquireCell();
            if (!cell) break;
            shown_[index] = cell;
        }
        if (fresh || geometryChanged) PlaceCell(cell, index);
        if (!cell->activeSelf()) cell->SetActive(true);
        // Filled after activation, so the fill function meets a cell whose components have woken.
        // Kept cells are filled again only on a refill.
        if ((fresh || refill) && fill_) fill_(cell, index);
    }
    PlaceFooter();

    const bool endInView = r > 0 && last == r - 1;
    // Only the step from out of view to in view counts, so resting at the end does not raise the
    // event again each frame.
    const bool arrived = endInView && !endShown_;
    endShown_ = endInView;
    if (!arrived) return;
    if (footer_.Get()) {
        // endShown_ is already set here, so a refused load is not tried again until the end leaves
        // the view or a new count is set.
        if (!CanLoading()) return;
        SetFooterState(LoadMoreState::Loading);
    }
    onReachEnd.Invoke();
}

void LoopListView::SetListItemCount(int count, bool resetPosition) {
    count_ = std::max(0, count);
    // Lets the end count as newly reached, so a list still too short to fill the view can ask for
    // more after each new count.
    endShown_ = false;
    dirty_ = true;
    // Comes before the offset is set, as the clamp below reads the new content size.
    LayoutContent();
    if (resetPosition) {
        SetScrollOffset(0.0f);
    } else if (ScrollRect* s = scroll()) {
        // Keep the view inside the shorter content.
        const float view = s->viewRect()->size()[main()];
        const float total = content()->size()[main()];
        SetScrollOffset(std::clamp(ScrollOffset(), 0.0f, std::max(0.0f, total - view)));
    }
    UpdateShown(true);
}

void LoopListView::SetNewData(int count) {
    // Goes first because the update inside SetListItemCount may already reach the end and consult
    // the footer state.
    ResetFooter();
    SetListItemCount(count, true);
}

void LoopListView::RefreshAllShownItem() {
    UpdateShown(true);
}

void LoopListView::RefreshItemByIndex(int index) {
    GameObject* cell = GetShownItemByIndex(index);
    if (cell && fill_) fill_(cell, index);
}

void LoopListView::MovePanelToItemIndex(int index) {
    ScrollRect* s = scroll();
    if (!s || !content()) return;
    // Row 0 scrolls to 0 so that the start padding shows; other rows line up with the view's
    // start. Index 7 in 3 columns is row 2; with padding 20 and stride 110 the target is 240, cut
    // to 200 when the content is 500 and the view 300.
    const int row = std::clamp(index, 0, std::max(0, count_ - 1)) / std::max(1, columns);
    const float view = s->viewRect()->size()[main()];
    const float total = content()->size()[main()];
    const float target = std::clamp(row == 0 ? 0.0f : startPadding() + static_cast<float>(row) * stride(),
                                    0.0f, std::max(0.0f, total - view));
    SetScrollOffset(target);
    UpdateShown(false);
}

GameObject* LoopListView::GetShownItemByIndex(int index) const {
    auto it = shown_.find(index);
    return it == shown_.end() ? nullptr : it->second.Get();
}

std::vector<int> LoopListView::ShownIndices() const {
    std::vector<int> out;
    for (const auto& [index, cell] : shown_)
        if (cell) out.push_back(index);
    return out;
}

// Automatic loading stops after a failure, which keeps scrolling from repeating it;
// CanLoadingFromUser still permits Failed, so a tap can retry.
bool LoopListView::CanLoading() const {
    if (!footerShown()) return false;
    return footerState_ != LoadMoreState::Loading && footerState_ != LoadMoreState::Failed &&
           footerState_ != LoadMoreState::End;
}

bool LoopListView::CanLoadingFromUser() const {
    return footer_.Get() != nullptr && footerState_ != LoadMoreState::Loading &&
           footerState_ != LoadMoreState::End;
}

void LoopListView::LoadMoreFromUser() {
    if (!CanLoadingFromUser()) return;
    // Set before the event, so further taps are ignored while the load is running.
    SetFooterState(LoadMoreState::Loading);
    onReachEnd.Invoke();
}

void LoopListView::SetFooterState(LoadMoreState state) {
    // Stored before the event, so listeners that query the list see the new state. The footer
    // passed along can be null.
    footerState_ = state;
    onFooterStateChanged.Invoke(footer_.Get(), state);
}

void LoopListView::LateUpdate() {
    // Picks up changes that come without a scroll event, such as a new template marking the list
    // dirty.
    UpdateShown(false);
}

}  // namespace ts
