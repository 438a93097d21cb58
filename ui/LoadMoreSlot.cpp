/*
 * Shows each footer state. The operations record the state and busy flag that LoadMoreCell's load
 * checks read, then set spinner and label through Present, while Update turns a visible spinner.
 */
#include "ui/LoadMoreSlot.h"

#include "core/LangHandler.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/scene/RectTransform.h"

namespace ts {

void LoadMoreSlot::Present(bool spinner, const char* key) {
    progress->SetActive(spinner);
    textView->UpdateLangKey(key);
}

void LoadMoreSlot::OnUndefined() {
    // `state` is left alone, as ResetState sets it before calling this.
    isLoading = false;
    Present(true, "10333");
}

void LoadMoreSlot::OnLoading() {
    state = LoadState::ON_LOADING;
    isLoading = true;
    Present(true, "10333");
}

void LoadMoreSlot::OnLoadSuccess() {
    state = LoadState::LOADING_SUCCESS;
    isLoading = false;
    Present(false, "10334");
}

void LoadMoreSlot::OnLoadFail() {
    state = LoadState::LOADING_FAIL;
    isLoading = false;
    Present(false, "10335");
}

void LoadMoreSlot::OnLoadFinish() {
    Log::Debug("设置为没有更多数据");
    state = LoadState::LOADING_FINISH;
    isLoading = false;
    Present(false, "10336");
}

void LoadMoreSlot::Update() {
    GameObject* spinner = progress.Get();
    if (!spinner || !spinner->activeSelf()) return;
    RectTransform* rt = spinner->transform();
    // Scaled by the frame time, so speed does not depend on frame rate: at -360, a 0.02 s frame
    // turns it -7.2 degrees.
    rt->SetLocalRotation(rt->localRotation() + spinDegreesPerSecond * engine().time().deltaTime());
}

}  // namespace ts
