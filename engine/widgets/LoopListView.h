#pragma once
// LoopListView: a virtualised list or grid inside a ScrollRect. Only the cells in view exist
// (as active objects); a cell that scrolls out is parked and reused, by position, for the next
// index that scrolls in, and the fill callback tells the page which index a cell now shows.
//
// Geometry. Cells have one fixed size (`itemSize`) and sit in rows of `columns` cells (1 makes a
// plain list), rows `spacing.y` apart (columns `spacing.x`), inside `padding`. A Vertical list
// runs top to bottom and pins the ScrollRect's content to the viewport's top; a Horizontal one
// runs left to right (then `columns` counts cells per column). The list sizes the content itself.
//
// Cells come from a template object (a hidden child, copied with Instantiate) or from a factory.
//
// Paging. When the last row comes into view, `onReachEnd` fires, once per arrival: it fires
// again only after the last row has left the view or the count changed. With a footer (a cell
// after the last row) the footer's load-more state gates it as well, as paged lists expect:
//   Undefined → Loading (end reached, or the footer tapped) → Success / Failed / End.
// The end fires (and the state becomes Loading) only while the footer is shown and its state is
// neither Loading, Failed nor End; a tap on the footer retries after Failed. SetNewData resets
// the footer to Undefined; a list without rows hides it. `onFooterStateChanged` lets the
// footer's own component show the state.

#include <functional>
#include <map>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/UIEvent.h"
#include "engine/widgets/layout/LayoutGroup.h"

namespace ts {

enum class LoadMoreState { Undefined, Loading, Success, Failed, End };

class LoopListView : public Component {
public:
    enum class Direction { Vertical, Horizontal };
    using FillFn = std::function<void(GameObject* cell, int index)>;
    using CellFactory = std::function<GameObject*(GameObject* parent)>;

    Ref<ScrollRect> scrollRect;  // null: the ScrollRect on this object
    Direction direction = Direction::Vertical;
    Vector2 itemSize = {100, 100};
    Vector2 spacing;
    RectOffset padding;
    int columns = 1;

    UIEvent<> onReachEnd;
    UIEvent<GameObject*, LoadMoreState> onFooterStateChanged;

    // The cell source and the fill callback. A template object is deactivated and stays where it is.
    void SetCellTemplate(GameObject* cellTemplate, FillFn fill);
    void SetCellFactory(CellFactory factory, FillFn fill);
    // The footer: a template (copied once) or an existing object, placed after the last row.
    void SetFooterTemplate(GameObject* footerTemplate);

    int itemCount() const { return count_; }
    // Sets the number of items; with resetPosition the view goes back to the first item,
    // otherwise it stays (clamped to the new end). Shown cells are filled again.
    void SetListItemCount(int count, bool resetPosition = true);
    // A fresh first page: the count, back to the top, and the footer reset.
    void SetNewData(int count);
    // More (or fewer) items, the view kept where it is.
    void NotifyDataSetChange(int count) { SetListItemCount(count, false); }
    // Calls the fill callback again for every shown cell.
    void RefreshAllShownItem();
    void RefreshItemByIndex(int index);
    // Scrolls so that the item's row is at the start of the view (clamped to the content).
    void MovePanelToItemIndex(int index);

    GameObject* GetShownItemByIndex(int index) const;
    std::vector<int> ShownIndices() const;
    int createdCellCount() const { return created_; }

    // Footer state (see the narrative).
    GameObject* footer() const { return footer_.Get(); }
    LoadMoreState footerState() const { return footerState_; }
    bool isLoading() const { return footerState_ == LoadMoreState::Loading; }
    bool CanLoading() const;
    bool CanLoadingFromUser() const;
    void OnLoadMoreSuccess() { SetFooterState(LoadMoreState::Success); }
    void OnLoadMoreFail() { SetFooterState(LoadMoreState::Failed); }
    void OnLoadMoreFinish() { SetFooterState(LoadMoreState::End); }
    void ResetFooter() { SetFooterState(LoadMoreState::Undefined); }
    // What a tap on the footer does: load again unless a load runs or the list is at its end.
    void LoadMoreFromUser();

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    ScrollRect* scroll() const;
    RectTransform* content() const;
    int rows() const { return columns <= 0 ? 0 : (count_ + columns - 1) / columns; }
    int main() const { return direction == Direction::Vertical ? 1 : 0; }
    float stride() const { return itemSize[main()] + spacing[main()]; }
    float startPadding() const;
    bool footerShown() const;
    void LayoutContent();
    void PlaceCell(GameObject* cell, int index) const;
    void PlaceFooter();
    void UpdateShown(bool refill);
    GameObject* AcquireCell();
    void SetFooterState(LoadMoreState state);
    float ScrollOffset() const;
    void SetScrollOffset(float offset);

    CellFactory factory_;
    FillFn fill_;
    Ref<GameObject> footer_;
    LoadMoreState footerState_ = LoadMoreState::Undefined;
    int count_ = 0;
    std::map<int, Ref<GameObject>> shown_;
    std::vector<Ref<GameObject>> pool_;
    int created_ = 0;
    int firstRow_ = 0, lastRow_ = -1;
    bool endShown_ = false;
    bool dirty_ = true;
    int scrollListener_ = 0;
    Ref<ScrollRect> listenedScroll_;
};

}  // namespace ts

namespace ts {

// Put on a list's footer by the list: a tap on the footer asks the list to load more.
class LoopListFooterTap : public Component, public IPointerClickHandler {
public:
    Ref<LoopListView> list;
    void OnPointerClick(PointerEventData&) override {
        if (LoopListView* l = list.Get()) l->LoadMoreFromUser();
    }
};

}  // namespace ts
