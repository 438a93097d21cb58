/*
 * Runs texts through a window one after another, each pass started by the end of the one before.
 * ShowNextText sets and measures the text, Pass waits a step and starts the tween, and OnPassEnd
 * picks the next index and calls ShowNextText again.
 */
#include "ui/HorizontalScrollTextView.h"

#include <cmath>
#include <utility>

#include "engine/graphics/Text.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"

namespace ts {

void HorizontalScrollTextView::SetAdapter(int count, std::function<std::string(int)> callBack) {
    if (count <= 0 || !callBack) return;
    getTextCallBack = std::move(callBack);
    count_ = count;
    index_ = 0;
    StartLoop();
}

void HorizontalScrollTextView::Awake() {
    textViewPosition = textView->transform()->localPosition();
}

void HorizontalScrollTextView::OnEnable() {
    if (OnLoop && count_ > 0 && getTextCallBack) StartLoop();
}

void HorizontalScrollTextView::OnDisable() {
    tweenerCore.Kill();
}

void HorizontalScrollTextView::StartLoop() {
    OnLoop = true;
    tweenerCore.Kill();
    ShowNextText();
}

void HorizontalScrollTextView::ShowNextText() {
    if (index_ >= count_) index_ = 0;
    Text* label = textView.Get();
    label->SetText(getTextCallBack(index_));
    if (fitWidth) {
        RectTransform* rt = label->transform();
        rt->SetSizeDelta({std::ceil(label->PreferredWidth()), rt->sizeDelta().y});
    }
    parentWidth = parentView->size().x;
    // A routine still waiting for its step would start a second tween on the same label, so it is
    // stopped first.
    StopCoroutine(pass_);
    pass_ = {};
    if (OnLoop && isActiveAndEnabled()) pass_ = StartCoroutine(Pass());
}

Routine HorizontalScrollTextView::Pass() {
    // A step later the label has its new size.
    co_await FixedStep{};
    RectTransform* rt = textView->transform();
    const float width = rt->size().x;
    rt->SetLocalPosition({parentWidth, textViewPosition.y});
    Ref<HorizontalScrollTextView> self = this;
    // The time depends on the label's width alone: 300 units take 2 seconds, whatever the window's
    // width.
    tweenerCore = DOLocalMove(rt, {-width, textViewPosition.y}, width / kSpeed)
                      .SetEase(Ease::Linear)
                      .OnComplete([self] {
                          if (HorizontalScrollTextView* view = self.Get()) view->OnPassEnd();
                      });
}

void HorizontalScrollTextView::OnPassEnd() {
    // With 3 texts the index goes 0, 1, 2, 0. Once the loop is stopped it stays, and ShowNextText
    // sets the same text without a new pass.
    if (OnLoop) index_ = index_ + 1 < count_ ? index_ + 1 : 0;
    ShowNextText();
}

}  // namespace ts
