#pragma once
// The footer of a paged list: whether more rows are loading, were loaded, failed to load or are
// exhausted, and a tap target that loads again.
//
// LoadMoreCell is the state machine; a concrete footer (LoadMoreSlot) shows each state through
// the five state operations. LoadMoreListView drives it from the list.
//
//   Undefined ──(end of the list in view, or a tap)──▶ ON_LOADING ──▶ LOADING_SUCCESS (more pages)
//        ▲                                                        ├─▶ LOADING_FAIL    (a tap retries)
//        └──────────── ResetState (a new first page) ─────────────└─▶ LOADING_FINISH  (final)

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"

namespace ts {

enum class LoadState {
    Undefined = 0,
    ON_LOADING = 1,
    LOADING_SUCCESS = 2,
    LOADING_FAIL = 3,
    LOADING_FINISH = 4
};

class LoadMoreCell : public Component {
public:
    bool isOnLoading() const { return isLoading; }
    LoadState curState() const { return state; }
    // The automatic trigger may load: shown, idle, and neither failed nor finished.
    bool CanLoading() const;
    // A tap may load: idle and not finished (so a tap retries after a failure).
    bool CanLoadingFromUser() const;
    // Back to Undefined, idle.
    void ResetState();
    void Hide();
    void Show();

    virtual void OnUndefined() = 0;
    virtual void OnLoading() = 0;
    virtual void OnLoadSuccess() = 0;
    virtual void OnLoadFail() = 0;
    virtual void OnLoadFinish() = 0;

    void Awake() override { ResetState(); }

    TS_COMPONENT(LoadMoreCell, Component)

protected:
    LoadState state = LoadState::Undefined;
    bool isLoading = false;
};

}  // namespace ts
