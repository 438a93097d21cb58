#pragma once
// VerticalScrollTextView: a one-line ticker that rolls its next text up into view every few
// seconds (the home page's line of recent passes).
//
// Shape. `scrollView` is a container twice the height of one line, inside a window that clips it
// (a RectMask2D on its parent); `textView` is its upper half, `textView2` its lower half. At rest
// the container's pivot sits on the window's top-left corner, so the upper line fills the window;
// the rest is taken in the window's own space before every roll, so a window that a layout moved
// or resized rolls from the right place.
// A roll moves the container up by half its height, bringing the lower line into view.
//
// Cycle, while the view is shown and has texts: wait `interval` seconds of real time (the game's
// time scale does not slow it), put text i on the upper line and text i + 1 (wrapping) on the
// lower one, roll for `duration` seconds at constant speed, then move the lower text to the upper
// line, snap back to rest and start again with i + 1. Texts come from the adapter one or two at a
// time, so it may stand for a long list. Hiding the view stops the cycle; showing it again starts
// it from the current text; a screen-size change takes the rest position anew at the end of
// that frame.
//
//     ticker->SetAdapter(static_cast<int>(lines.size()), [lines](int i) { return lines[i]; });

#include <functional>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/tween/TweenManager.h"

namespace ts {

class Text;

class VerticalScrollTextView : public Component {
public:
    Ref<Text> textView;   // the upper line: the current text
    Ref<Text> textView2;  // the lower line: the next text
    Ref<RectTransform> scrollView;
    float duration = 0.3f;  // one roll, in seconds
    float interval = 3.0f;  // the pause before each roll, in seconds of real time

    // Stores the adapter and, with a count above 0, starts over from text 0. A count of 0 (or
    // no callback) leaves the ticker as it was, still showing the texts it had.
    void SetAdapter(int count, std::function<std::string(int)> callBack);
    // The vertical ticker has nothing to stop: it runs while it is shown.
    void StopLoop() {}

    int index() const { return index_; }
    int count() const { return count_; }
    bool isRolling() const { return tweenerCore.IsActive(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    TS_COMPONENT(VerticalScrollTextView, Component)
    TS_REQUIRED(textView, textView2, scrollView)
    TS_FIELDS(duration, interval)

private:
    void InitPosition();
    void StartLoop();
    Routine Loop();
    Routine AfterSizeChange();
    void OnRollEnd();
    std::string TextAt(int i) const;

    std::function<std::string(int)> getTextCallBack;
    int count_ = 0;
    int index_ = 0;
    float scrollY = 0.0f;
    Vector2 scrollViewPosition;
    Tween tweenerCore;
    Coroutine loop_;
    int sizeListener_ = 0;
};

}  // namespace ts
