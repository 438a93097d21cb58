/*
 * Joins the engine's list to one footer cell. Page calls are forwarded to the LoopListView, its
 * footer-state event comes back through Follow to the cell, and its end event runs
 * OnLoadMoreListener. Each forwarding method calls Attach first, so the footer and listeners can
 * be in place before the list changes.
 */
#include "ui/LoadMoreListView.h"

namespace ts {

void LoadMoreListView::Awake() {
    Attach();
}

void LoadMoreListView::OnDestroy() {
    if (LoopListView* list = listView.Get()) {
        list->onFooterStateChanged.RemoveListener(stateListener_);
        list->onReachEnd.RemoveListener(endListener_);
    }
}

void LoadMoreListView::Attach() {
    LoopListView* list = listView.Get();
    LoadMoreCell* templ = footer.Get();
    // While a field is still empty this returns with `attached_` false, so a later call can finish
    // the setup; once it is true, the listeners cannot be added twice.
    if (attached_ || !list || !templ) return;
    attached_ = true;
    list->SetFooterTemplate(templ->gameObject());
    GameObject* placed = list->footer();
    // Looked up on the object the list placed, since that may be a copy and not `footer` itself.
    cell_ = placed ? placed->GetComponent<LoadMoreCell>() : nullptr;
    Ref<LoadMoreListView> self = this;
    stateListener_ = list->onFooterStateChanged.AddListener(
        [self](GameObject*, LoadMoreState state) {
            if (LoadMoreListView* view = self.Get()) view->Follow(state);
        },
        this);
    endListener_ = list->onReachEnd.AddListener(
        [self] {
            LoadMoreListView* view = self.Get();
            // Read at each event, so a page may set or replace the callback after attaching; an
            // empty std::function would throw if called.
            if (view && view->OnLoadMoreListener) view->OnLoadMoreListener();
        },
        this);
}

void LoadMoreListView::Follow(LoadMoreState state) {
    LoadMoreCell* cell = cell_.Get();
    if (!cell) return;
    switch (state) {
        case LoadMoreState::Undefined:
            // ResetState and not OnUndefined, so that `state` goes back to Undefined too.
            cell->ResetState();
            break;
        case LoadMoreState::Loading:
            cell->OnLoading();
            break;
        case LoadMoreState::Success:
            cell->OnLoadSuccess();
            break;
        case LoadMoreState::Failed:
            cell->OnLoadFail();
            break;
        case LoadMoreState::End:
            cell->OnLoadFinish();
            break;
    }
}

void LoadMoreListView::SetCellTemplate(GameObject* cellTemplate, LoopListView::FillFn fill) {
    Attach();
    listView->SetCellTemplate(cellTemplate, std::move(fill));
}

void LoadMoreListView::SetCellFactory(LoopListView::CellFactory factory, LoopListView::FillFn fill) {
    Attach();
    listView->SetCellFactory(std::move(factory), std::move(fill));
}

void LoadMoreListView::SetNewData(int count) {
    Attach();
    listView->SetNewData(count);
}

void LoadMoreListView::NotifyDataSetChange(int count) {
    Attach();
    listView->NotifyDataSetChange(count);
}

void LoadMoreListView::OnLoadMoreSuccess() {
    Attach();
    listView->OnLoadMoreSuccess();
}

void LoadMoreListView::OnLoadMoreFinish() {
    Attach();
    listView->OnLoadMoreFinish();
}

void LoadMoreListView::OnLoadMoreFail() {
    Attach();
    listView->OnLoadMoreFail();
}

}  // namespace ts
