/*
 * Runs the ticker as a chain of single steps, not as one endless coroutine. StartLoop starts Loop,
 * which waits, fills both lines and starts a tween; the tween's completion calls OnRollEnd, which
 * advances the index and calls StartLoop again. The members loop_ and tweenerCore hold the pending
 * step, so a restart from SetAdapter, OnEnable or a size change can cancel it first and leave one
 * cycle running.
 */
#include "ui/VerticalScrollTextView.h"

#include <utility>

#include "engine/graphics/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UISystem.h"

namespace ts {

void VerticalScrollTextView::SetAdapter(int count, std::function<std::string(int)> callBack) {
    if (count <= 0 || !callBack) return;
    getTextCallBack = std::move(callBack);
    count_ = count;
    index_ = 0;
    StartLoop();
}

void VerticalScrollTextView::Awake() {
    InitPosition();
}

void VerticalScrollTextView::OnEnable() {
    if (count_ > 0 && getTextCallBack) StartLoop();
    InitPosition();
    if (UISystem* ui = UISystem::Of(engine())) {
        // The listener holds a Ref and checks it on use, so a call that comes after the view is
        // gone does nothing.
        Ref<VerticalScrollTextView> self = this;
        sizeListener_ = ui->AddScreenSizeListener(
            [self](int, int) {
                VerticalScrollTextView* view = self.Get();
                if (!view || !view->isActiveAndEnabled()) return;
                // Stops the waiting loop first, so it cannot start a roll from the old rest
                // position before AfterSizeChange has taken the new one.
                view->StopCoroutine(view->loop_);
                view->StartCoroutine(view->AfterSizeChange());
            },
            this);
    }
}

void VerticalScrollTextView::OnDisable() {
    if (UISystem* ui = UISystem::Of(engine()); ui && sizeListener_ != 0)
        ui->RemoveScreenSizeListener(sizeListener_);
    sizeListener_ = 0;
    // A roll cut short would leave the container half way; showing the view again snaps it back.
    tweenerCore.Kill();
}

void VerticalScrollTextView::InitPosition() {
    RectTransform* container = scrollView.Get();
    if (!container) return;
    auto* window = dynamic_cast<RectTransform*>(container->parent());
    if (!window) return;
    // In the window's own space, so the rest stays right when a layout moves the window.
    const Rect area = window->rect();
    // The window's left and top edges: a window of 400 by 40 with a centred pivot gives (-200,
    // 20).
    scrollViewPosition = {area.x, area.yMax()};
    container->SetLocalPosition(scrollViewPosition);
    // Half the scaled height is one line, the distance of a roll: a container 80 high at scale 1
    // moves by 40.
    scrollY = container->rect().height * container->localScale().y * 0.5f;
}

void VerticalScrollTextView::StartLoop() {
    StopCoroutine(loop_);
    loop_ = {};
    tweenerCore.Kill();
    // A hidden view only cancels here; OnEnable starts the cycle once it is shown.
    if (isActiveAndEnabled()) loop_ = StartCoroutine(Loop());
}

std::string VerticalScrollTextView::TextAt(int i) const {
    return getTextCallBack ? getTextCallBack(i) : std::string();
}

Routine VerticalScrollTextView::Loop() {
    co_await RealSeconds{interval};
    // The view may have been hidden during the wait.
    if (!isActiveAndEnabled() || count_ <= 0) co_return;
    if (index_ >= count_) index_ = 0;
    const std::string current = TextAt(index_);
    // After the last text comes the first: with 3 texts, index 2 is followed by 0. A single text
    // is followed by itself.
    const std::string next = TextAt(index_ + 1 < count_ ? index_ + 1 : 0);
    textView->SetText(current);
    textView2->SetText(next);
    // Refreshes scrollViewPosition and scrollY, which the tween's target below is computed from.
    InitPosition();
    RectTransform* container = scrollView.Get();
    Ref<VerticalScrollTextView> self = this;
    tweenerCore = DOLocalMove(container, scrollViewPosition + Vector2{0, scrollY}, duration)
                      .SetEase(Ease::Linear)
                      .OnComplete([self] {
                          if (VerticalScrollTextView* view = self.Get()) view->OnRollEnd();
                      });
}

void VerticalScrollTextView::OnRollEnd() {
    ++index_;
    // The upper line takes over the text now in view before the container snaps back, so the snap
    // does not change what the window shows.
    textView->SetText(textView2->text);
    if (index_ >= count_) index_ = 0;
    if (RectTransform* container = scrollView.Get()) container->SetLocalPosition(scrollViewPosition);
    StartLoop();
}

Routine VerticalScrollTextView::AfterSizeChange() {
    co_await EndOfFrame{};
    InitPosition();
    StartLoop();
}

}  // namespace ts
