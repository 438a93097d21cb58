#pragma once
// LoadingControl: the animated loading screen behind which the main scene changes pages.
//
// A run activates the loading screen, whose animation covers the screen, holds and uncovers it.
// The animation calls three handlers at its marks, in this order:
//   SetOnCheckProgress   the part where the run may be held has been reached
//   OnAnimatRunInMid     the screen is fully covered: `action` runs (the page change)
//   OnAnimatRunEnd       the animation is over: `endAction` runs, the screen goes away
// From SetOnCheckProgress on, every frame moves the animator's speed by 0.03 towards 0 while
// `wait` is set and towards 1 while it is clear; so a waiting run (StartLoadingAndWait) slows to
// a halt (about 33 frames) after that mark and holds the covered screen until DontWait().
//
// One run at a time: StartLoading answers false while a run is in progress (OnRunning). The
// screen's animator plays DefaultController() unless the screen was given another one.

#include <functional>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"

namespace ts {

class LoadingControl : public Component {
public:
    using Action = std::function<void()>;

    Ref<Animator> animator;
    bool wait = false;             // hold the animation at its middle
    bool startWithWait = false;    // the run was started as a waiting one
    bool OnCheckProgress = false;  // the animation has reached the part where it may be held
    Action action;                 // run when the screen is fully covered
    Action endAction;              // run when the animation ends
    bool OnRunning = false;        // a run is in progress

    // Starts a run; false (and nothing else) while one is in progress.
    bool StartLoading(Action action, Action endAction);
    // The same as a waiting run: it holds after covering the screen until DontWait().
    bool StartLoadingAndWait(Action action, Action endAction);
    // Releases a held run.
    void DontWait();
    void PauseRunning();
    void ResumeRunning();

    // Takes over the run in progress when it was started as a waiting one, so another route can
    // end it: `action` replaces the page change (or runs at once when the screen has already been
    // covered), `endAction` replaces the end, and the run is released. False when no run, or a
    // run that was not started waiting, is in progress.
    bool TakeOverWaitingRun(Action action, Action endAction);

    // Animation marks.
    void SetOnCheckProgress();
    void OnAnimatRunInMid();
    void OnAnimatRunEnd();

    // Whether the covering part of the current run is over (OnAnimatRunInMid has run).
    bool covered() const { return covered_; }

    // The loading animation: one clip of 1.2 s that fades the screen in over 0.3 s
    // (SetOnCheckProgress at 0.3 s, OnAnimatRunInMid at 0.4 s), holds, and fades it out from
    // 0.9 s (OnAnimatRunEnd at 1.2 s).
    static std::shared_ptr<const AnimatorController> DefaultController();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    TS_COMPONENT(LoadingControl, Component)
    TS_REQUIRED(animator)
    TS_HANDLERS(SetOnCheckProgress, OnAnimatRunInMid, OnAnimatRunEnd, DontWait, PauseRunning, ResumeRunning)

private:
    bool Begin(Action action, Action endAction, bool waiting);

    bool covered_ = false;
    bool waitingRun_ = false;
};

}  // namespace ts
