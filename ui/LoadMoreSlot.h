#pragma once
// LoadMoreSlot: the app's list footer ("Prefer/Base/LoadMoreSlot"): a label that names the
// state and a spinner that turns while a page loads.
//
//   state            spinner  label
//   Undefined        shown    "10333" (loading…)
//   ON_LOADING       shown    "10333"
//   LOADING_SUCCESS  hidden   "10334" (tap to load more)
//   LOADING_FAIL     hidden   "10335" (tap to try again)
//   LOADING_FINISH   hidden   "10336" (no more)

#include "core/LangHandler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ui/LoadMoreCell.h"

namespace ts {

class LoadMoreSlot : public LoadMoreCell {
public:
    Ref<LangHandler> textView;
    Ref<GameObject> progress;
    float spinDegreesPerSecond = -360.0f;

    void OnUndefined() override;
    void OnLoading() override;
    void OnLoadSuccess() override;
    void OnLoadFail() override;
    void OnLoadFinish() override;

    void Update() override;

    TS_COMPONENT(LoadMoreSlot, LoadMoreCell)
    TS_REQUIRED(textView, progress)
    TS_FIELDS(spinDegreesPerSecond)

private:
    void Present(bool spinner, const char* key);
};

}  // namespace ts
