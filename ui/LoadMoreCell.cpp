/*
 * Decides whether a load may start and returns the footer to idle, using `state` and `isLoading`,
 * which concrete footers update in their own state operations.
 */
#include "ui/LoadMoreCell.h"

#include "engine/scene/GameObject.h"

namespace ts {

bool LoadMoreCell::CanLoading() const {
    return gameObject()->activeSelf() && !isLoading && state != LoadState::LOADING_FAIL &&
           state != LoadState::LOADING_FINISH;
}

bool LoadMoreCell::CanLoadingFromUser() const {
    return !isLoading && state != LoadState::LOADING_FINISH;
}

void LoadMoreCell::ResetState() {
    isLoading = false;
    // Set here because LoadMoreSlot's OnUndefined does not write `state`.
    state = LoadState::Undefined;
    OnUndefined();
}

void LoadMoreCell::Hide() {
    gameObject()->SetActive(false);
}

void LoadMoreCell::Show() {
    gameObject()->SetActive(true);
}

}  // namespace ts
