#pragma once
// HorizontalScrollTextView: a marquee. Each text enters at the window's right edge and runs out
// past its left edge at a constant pace, then the next text follows.
//
// Shape. `textView` is a one-line label inside `parentView`, the window that clips it (a
// RectMask2D). Both have their pivot on the left edge, so the label's local x is its left edge
// measured from the window's. With `fitWidth` the label is as wide as its text (what a
// content-size fitter would do); otherwise its own width counts.
//
// A pass of a label w units wide goes from local x = the window's width to x = −w in w / 150
// seconds, keeping the label's height and depth from when the ticker woke. Passes follow each
// other while `OnLoop` is set; StopLoop lets the pass under way finish and stays on its text.
// Texts come from the adapter one at a time. Hiding the view stops it; showing it again while
// it loops starts a pass of the current text.

#include <functional>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/tween/TweenManager.h"

namespace ts {

class Text;

class HorizontalScrollTextView : public Component {
public:
    static constexpr float kSpeed = 150.0f;  // canvas units of label width per second

    Ref<Text> textView;
    Ref<RectTransform> parentView;
    bool fitWidth = true;

    // Stores the adapter and, with a count above 0, starts looping from text 0. A count of 0 (or
    // no callback) leaves the ticker as it was.
    void SetAdapter(int count, std::function<std::string(int)> callBack);
    // Ends the loop after the pass under way; the ticker stays on that text.
    void StopLoop() { OnLoop = false; }

    bool isLooping() const { return OnLoop; }
    bool isPassing() const { return tweenerCore.IsActive(); }
    int index() const { return index_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(HorizontalScrollTextView, Component)
    TS_REQUIRED(textView, parentView)
    TS_FIELDS(fitWidth)

private:
    void StartLoop();
    void ShowNextText();
    Routine Pass();
    void OnPassEnd();

    std::function<std::string(int)> getTextCallBack;
    int count_ = 0;
    int index_ = 0;
    bool OnLoop = false;
    float parentWidth = 0.0f;
    Vector2 textViewPosition;
    Tween tweenerCore;
    Coroutine pass_;
};

}  // namespace ts
