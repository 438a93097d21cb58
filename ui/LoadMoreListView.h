#pragma once
// LoadMoreListView: a paged list. It puts a footer cell (a LoadMoreCell) after the last row of
// the engine's virtual list (LoopListView) and keeps the two in step:
//
// - the last row coming into view while the footer CanLoading(), or a tap on the footer while
//   it CanLoadingFromUser(), turns the footer to OnLoading() and calls OnLoadMoreListener
//   (the page asks for its next page);
// - the page answers with OnLoadMoreSuccess() (more pages remain), OnLoadMoreFinish() (that
//   was the last) or OnLoadMoreFail(), and the footer shows it;
// - SetNewData(count) for a fresh first page resets the footer; a list without rows hides it;
//   registering a cell template hides it until data arrives.
//
//     list->SetCellTemplate(rowTemplate, [this](GameObject* row, int i) { Fill(row, items_[i]); });
//     list->OnLoadMoreListener = [this] { RequestPage(pageIndex_ + 1); };
//     list->SetNewData(items_.size());                 // page 1
//     ... list->NotifyDataSetChange(items_.size()); list->OnLoadMoreSuccess();   // page n

#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/widgets/LoopListView.h"
#include "ui/LoadMoreCell.h"

namespace ts {

class LoadMoreListView : public Component {
public:
    Ref<LoopListView> listView;
    Ref<LoadMoreCell> footer;  // an object of the list's content, or a template copied into it
    std::function<void()> OnLoadMoreListener;

    void SetCellTemplate(GameObject* cellTemplate, LoopListView::FillFn fill);
    // Cells made by `factory` (a template file instantiated per cell) instead of copies of an object.
    void SetCellFactory(LoopListView::CellFactory factory, LoopListView::FillFn fill);
    void SetNewData(int count);
    void NotifyDataSetChange(int count);
    void OnLoadMoreSuccess();
    void OnLoadMoreFinish();
    void OnLoadMoreFail();

    // The footer cell in the list (a copy when `footer` is a template outside it).
    LoadMoreCell* footerCell() const { return cell_.Get(); }

    void Awake() override;
    void OnDestroy() override;

    TS_COMPONENT(LoadMoreListView, Component)
    TS_REQUIRED(listView, footer)

private:
    void Attach();
    void Follow(LoadMoreState state);

    Ref<LoadMoreCell> cell_;
    bool attached_ = false;  // set up when it wakes, or on first use when its fields came later
    int stateListener_ = 0;
    int endListener_ = 0;
};

}  // namespace ts
