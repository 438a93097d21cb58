/*
 * Runs the loading animation and lets its marks trigger the page change and the end action. Begin
 * sets the flags and actions and activates the object; the clip's marks then call
 * SetOnCheckProgress, OnAnimatRunInMid and OnAnimatRunEnd. In between, Update steers the
 * animator's speed by the wait flag, which the pause, resume and release methods change.
 */
#include "app/LoadingControl.h"

#include <algorithm>
#include <utility>

#include "engine/scene/GameObject.h"

namespace ts {

namespace {
constexpr float kSpeedStep = 0.03f;  // per frame, towards 0 while held and back towards 1
}

std::shared_ptr<const AnimatorController> LoadingControl::DefaultController() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        AnimationClip clip;
        clip.name = "LoadingRun";
        clip.length = 1.2f;
        clip.alpha = {{0.0f, 0.0f, Ease::OutQuad}, {0.3f, 1.0f}, {0.9f, 1.0f, Ease::InQuad}, {1.2f, 0.0f}};
        clip.scale = {{0.0f, {1.08f, 1.08f}, Ease::OutQuad}, {0.3f, {1.0f, 1.0f}}};
        clip.marks = {{0.3f, "SetOnCheckProgress"}, {0.4f, "OnAnimatRunInMid"}, {1.2f, "OnAnimatRunEnd"}};
        auto c = std::make_shared<AnimatorController>();
        c->name = "LoadingScreen";
        c->states.push_back({"Run", std::move(clip), 1.0f});
        return c;
    }();
    return controller;
}

void LoadingControl::Awake() {
    if (!animator) animator = GetComponent<Animator>();
    if (Animator* a = animator.Get(); a && !a->controller()) a->SetController(DefaultController());
}

void LoadingControl::OnEnable() {
    OnCheckProgress = false;
}

void LoadingControl::Start() {
    OnCheckProgress = false;
}

void LoadingControl::Update() {
    if (!OnCheckProgress) return;
    Animator* a = animator.Get();
    if (!a) return;
    // From speed 1 a held run needs 34 frames to stop: after 33 it is at 0.01, and max clamps the
    // next step to 0. At 60 frames a second that plays about 0.27 s of the default clip, so it
    // rests near 0.57 s, past the 0.4 s mark and before the fade-out at 0.9 s.
    float speed = wait ? std::max(0.0f, a->speed() - kSpeedStep) : std::min(1.0f, a->speed() + kSpeedStep);
    a->SetSpeed(speed);
}

bool LoadingControl::StartLoading(Action onCovered, Action onEnd) {
    return Begin(std::move(onCovered), std::move(onEnd), false);
}

bool LoadingControl::StartLoadingAndWait(Action onCovered, Action onEnd) {
    return Begin(std::move(onCovered), std::move(onEnd), true);
}

bool LoadingControl::Begin(Action onCovered, Action onEnd, bool waiting) {
    if (OnRunning) return false;
    OnRunning = true;
    wait = waiting;
    startWithWait = waiting;
    covered_ = false;
    waitingRun_ = waiting;
    // A run that ended while speeding up again would otherwise start the next one slowly.
    if (Animator* a = animator.Get()) a->SetSpeed(1.0f);
    action = std::move(onCovered);
    endAction = std::move(onEnd);
    // Comes after the run's state is set, since activation leads to OnEnable, which clears
    // OnCheckProgress for the new run.
    gameObject()->SetActive(true);
    return true;
}

void LoadingControl::DontWait() {
    wait = false;
    Animator* a = animator.Get();
    // A run that has begun to slow drops startWithWait here; one released earlier keeps it until
    // OnAnimatRunInMid clears it.
    if (gameObject()->activeInHierarchy() && a && a->speed() < 1.0f) startWithWait = false;
}

void LoadingControl::PauseRunning() {
    wait = true;
}

void LoadingControl::ResumeRunning() {
    wait = false;
    startWithWait = false;
}

bool LoadingControl::TakeOverWaitingRun(Action onCovered, Action onEnd) {
    if (!OnRunning || !waitingRun_) return false;
    endAction = std::move(onEnd);
    ResumeRunning();
    // Once covered, the first page change has already been taken, so the new one runs now; before
    // that it replaces the stored one.
    if (covered_) {
        if (onCovered) onCovered();
    } else {
        action = std::move(onCovered);
    }
    return true;
}

void LoadingControl::SetOnCheckProgress() {
    OnCheckProgress = true;
}

void LoadingControl::OnAnimatRunInMid() {
    // Set before the action runs, so a TakeOverWaitingRun called from inside it runs its page
    // change at once instead of storing one after this mark has passed.
    covered_ = true;
    if (Action run = std::exchange(action, nullptr)) run();
    if (startWithWait && !wait) startWithWait = false;
}

void LoadingControl::OnAnimatRunEnd() {
    // OnRunning is still true while endAction runs, so a StartLoading from inside it is refused.
    if (Action run = std::exchange(endAction, nullptr)) run();
    gameObject()->SetActive(false);
    OnRunning = false;
}

}  // namespace ts
