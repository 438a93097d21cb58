/*
 * Builds a toast from its template under a tagged host, fits it to its message and ends it by a
 * timer. Show stamps the start time from the engine clock, and Update compares the clock with that
 * stamp on each run. Once the interval has passed, Update triggers the close animation, whose end
 * handler destroys the object, or destroys it directly when there is no animator controller to
 * play one.
 */
#include "ui/Toast.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "ui/BaseDialog.h"
#include "ui/PopupAnimations.h"
#include "ui/PopupTemplates.h"

namespace ts {

Toast* Toast::Show(std::string_view content, std::string_view parentTag) {
    return Show(content, kDefaultInterval, parentTag);
}

Toast* Toast::Show(std::string_view content, float newInterval, std::string_view parentTag) {
    GameObject* host = BaseDialog::FindHost(parentTag);
    if (!host) return nullptr;
    GameObject* root = PopupTemplates::Instantiate(kTemplate, *host);
    if (!root) return nullptr;
    root->transform()->SetLocalPosition({0, 0});
    root->SetActive(true);
    auto* toast = root->GetComponent<Toast>();
    if (!toast) {
        Destroy(root);
        return nullptr;
    }
    if (Text* t = toast->text.Get()) t->SetText(std::string(content));
    // Measures the label, so it has to come after SetText.
    toast->ListenerChange();
    toast->interval = newInterval;
    toast->lastTime = toast->curTime = host->engine().time().time();
    if (auto* animator = root->GetComponent<Animator>()) animator->SetTrigger("OpenPanel");
    return toast;
}

void Toast::Awake() {
    EnsurePopupAnimator(*gameObject(), ToastAnimatorController());
}

void Toast::Update() {
    curTime = engine().time().time();
    if (curTime - lastTime > interval) {
        // Moves the stamp 50 seconds ahead so that the next frames do not trigger the close again:
        // with an interval of 2 this branch stays shut for another 52 seconds.
        lastTime = curTime + 50.0f;
        closing_ = true;
        if (auto* animator = GetComponent<Animator>(); animator && animator->controller())
            animator->SetTrigger("ClosePanel");
        else
            OnHideToast();
    }
}

void Toast::OnShowToast() {
    curTime = engine().time().time();
}

void Toast::OnHideToast() {
    Destroy(gameObject());
}

void Toast::ListenerChange() {
    Text* label = text.Get();
    if (!label) return;
    RectTransform* box = transform();
    RectTransform* labelRect = label->transform();
    // The label spans the toast less the padding; size the toast from what the text needs.
    const float width = std::min(kMaxWidth, std::ceil(label->PreferredWidth()) + 2.0f * paddingX);
    // The width goes in before the height is asked for, because the label stretches with the box
    // and its wrapping decides PreferredHeight. With a padding of 64, a text 300.2 wide gives 301
    // + 128 = 429; one wider than 832 is held at 960 and wraps.
    box->SetSizeDelta({width, box->sizeDelta().y});
    labelRect->SetAnchors({0, 0}, {1, 1});
    labelRect->SetOffsetMin({paddingX, paddingY});
    labelRect->SetOffsetMax({-paddingX, -paddingY});
    const float height = std::ceil(label->PreferredHeight()) + 2.0f * paddingY;
    box->SetSizeDelta({width, height});
}

}  // namespace ts
