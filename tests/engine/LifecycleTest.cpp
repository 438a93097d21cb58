// The order of lifecycle callbacks on instantiate, activate, deactivate and destroy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace ts {
namespace {

using Log = std::vector<std::string>;

// Records every callback as "<object>.<Callback>".
struct Probe : Component {
    // Keeps a reference, so the log has to outlive every probe, including callbacks made while the
    // engine is torn down.
    explicit Probe(Log& log) : log_(log) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationFocus(bool focus) override { Note(focus ? "Focus" : "Blur"); }
    // The object's name is read at the time of the call, so it must still be valid during
    // OnDestroy.
    void Note(const char* what) { log_.push_back(gameObject()->name() + "." + what); }
    Log& log_;
};

class LifecycleTest : public ::testing::Test {
protected:
    void Frame() { engine_.RunFrame(1.0 / 60); }
    // Hands over the entries and leaves the log empty, so each check sees only what happened since
    // the last one.
    Log Take() { return std::exchange(log_, {}); }

    Log log_;  // outlives the engine, whose teardown still reports
    Engine engine_;
    // Initialized from engine_, so it must stay declared after it.
    Scene& scene_ = engine_.CreateScene("Main");
};

TEST_F(LifecycleTest, AddComponentOnActiveObjectAwakesAtOnceAndStartsNextFrame) {
    GameObject* a = scene_.CreateGameObject("A");
    a->AddComponent<Probe>(log_);
    // Both callbacks have run by the time AddComponent returns; Start waits for the next frame.
    EXPECT_EQ(Take(), (Log{"A.Awake", "A.OnEnable"}));
    Frame();
    EXPECT_EQ(Take(), (Log{"A.Start", "A.Update", "A.LateUpdate"}));
    Frame();
    EXPECT_EQ(Take(), (Log{"A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentMadeDuringUpdateStartsTheFrameAfter) {
    struct Spawner : Component {
        // Has no initial value: the test must set it before the first frame, when Update uses it.
        Log* log;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            // B wakes inside A's Update, but Start, Update and LateUpdate all wait for the next
            // frame.
            gameObject()->AddChild("B")->AddComponent<Probe>(*log);
        }
    };
    auto* spawner = scene_.CreateGameObject("A")->AddComponent<Spawner>();
    spawner->log = &log_;
    Frame();
    EXPECT_EQ(Take(), (Log{"B.Awake", "B.OnEnable"}));  // no Update in its first frame
    Frame();
    EXPECT_EQ(Take(), (Log{"B.Start", "B.Update", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveParentDelaysAwakeUntilFirstActivation) {
    GameObject* parent = scene_.CreateGameObject("P");
    parent->SetActive(false);
    GameObject* child = parent->AddChild("C");
    parent->AddComponent<Probe>(log_);
    child->AddComponent<Probe>(log_);
    Frame();
    EXPECT_EQ(Take(), Log{});

    parent->SetActive(true);
    // Activation goes from parent to child, and each object finishes Awake and OnEnable before the
    // next begins.
    EXPECT_EQ(Take(), (Log{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
    Frame();
    // All Start calls come before the first Update, so an Update can rely on its neighbours having
    // started.
    EXPECT_EQ(Take(), (Log{"P.Start", "C.Start", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"}));

    parent->SetActive(false);
    EXPECT_EQ(Take(), (Log{"P.OnDisable", "C.OnDisable"}));
    parent->SetActive(false);  // no change, no callbacks
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Log{"P.OnEnable", "C.OnEnable"}));  // Awake and Start ran once only
    Frame();
    EXPECT_EQ(Take(), (Log{"P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, OnlyRealChangesOfActiveInHierarchyFire) {
    GameObject* parent = scene_.CreateGameObject("P");
    GameObject* child = parent->AddChild("C");
    child->AddComponent<Probe>(log_);
    child->SetActive(false);
    // Drops the entries from waking and switching off the child, which are not under test.
    Take();
    parent->SetActive(false);  // the child was inactive already
    parent->SetActive(true);
    EXPECT_EQ(Take(), Log{});
    child->SetActive(true);
    // No Awake here, since the child already woke when its probe was added.
    EXPECT_EQ(Take(), Log{"C.OnEnable"});
}

TEST_F(LifecycleTest, DisabledComponentAwakesButIsNotEnabledOrStarted) {
    GameObject* a = scene_.CreateGameObject("A");
    // On an active object AddComponent would enable the probe at once; going inactive first lets
    // it be disabled before it wakes.
    a->SetActive(false);
    auto* probe = a->AddComponent<Probe>(log_);
    probe->SetEnabled(false);
    a->SetActive(true);
    // Awake depends on the object being active, not on the component being enabled.
    EXPECT_EQ(Take(), Log{"A.Awake"});
    Frame();
    EXPECT_EQ(Take(), Log{});
    probe->SetEnabled(true);
    Frame();
    // Enabling calls OnEnable, and the Start that was held back runs in the following frame.
    EXPECT_EQ(Take(), (Log{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyRunsDisableThenDestroyAfterTheFrameForTheSubtree) {
    GameObject* parent = scene_.CreateGameObject("P");
    GameObject* child = parent->AddChild("C");
    GameObject* off = parent->AddChild("Off");
    parent->AddComponent<Probe>(log_);
    child->AddComponent<Probe>(log_);
    off->AddComponent<Probe>(log_);
    off->SetActive(false);  // awoken, then disabled
    GameObject* never = parent->AddChild("Never");
    never->SetActive(false);
    never->AddComponent<Probe>(log_);  // never awoken: no OnDestroy
    Frame();
    Take();

    Destroy(parent);
    // Destroy only queues the work, so nothing has been called yet.
    EXPECT_EQ(Take(), Log{});
    Frame();
    // The teardown makes two passes over the subtree: all OnDisable calls, then all OnDestroy
    // calls. Off was disabled before and gets only the second; Never did not wake and gets
    // neither.
    EXPECT_EQ(Take(), (Log{"P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate",  // still alive this frame
                           "P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy", "Off.OnDestroy"}));
    EXPECT_EQ(scene_.rootCount(), 0u);
}

TEST_F(LifecycleTest, ABuildScopeWakesATemplateOnlyOnceItIsComplete) {
    struct NeedsChild : Probe {
        using Probe::Probe;
        void Awake() override {
            Probe::Awake();
            EXPECT_NE(gameObject()->Find("Child"), nullptr);  // the whole tree exists
            EXPECT_EQ(bound, 7);                              // and fields are bound
        }
        // Starts at 0, so an Awake that ran before the test binds 7 would fail the check above.
        int bound = 0;
    };
    {
        // Holds back waking until the scope closes. Without it AddComponent would call Awake at
        // once, before the child and the bound value exist.
        Engine::BuildScope build(engine_);
        GameObject* dialog = scene_.CreateGameObject("Dialog");
        auto* root = dialog->AddComponent<NeedsChild>(log_);
        GameObject* child = dialog->AddChild("Child");
        child->AddComponent<Probe>(log_);
        GameObject* hidden = dialog->AddChild("Hidden");
        hidden->AddComponent<Probe>(log_);
        hidden->SetActive(false);  // inactive in the template: stays asleep
        root->bound = 7;
        // Checked inside the scope: building and binding alone trigger no callbacks.
        EXPECT_EQ(Take(), Log{});
    }
    // Closing the scope wakes the tree from parent to child and leaves out Hidden.
    EXPECT_EQ(Take(), (Log{"Dialog.Awake", "Dialog.OnEnable", "Child.Awake", "Child.OnEnable"}));
    Frame();
    EXPECT_EQ(Take(), (Log{"Dialog.Start", "Child.Start", "Dialog.Update", "Child.Update",
                           "Dialog.LateUpdate", "Child.LateUpdate"}));
}

TEST_F(LifecycleTest, FocusIsBroadcastToEnabledActiveComponents) {
    scene_.CreateGameObject("A")->AddComponent<Probe>(log_);
    GameObject* b = scene_.CreateGameObject("B");
    b->AddComponent<Probe>(log_);
    // B woke and was enabled before this, so only its inactive state keeps it out of the
    // broadcast.
    b->SetActive(false);
    Take();
    engine_.SetApplicationFocus(false);
    engine_.SetApplicationFocus(true);
    EXPECT_EQ(Take(), (Log{"A.Blur", "A.Focus"}));
}

TEST_F(LifecycleTest, SceneUnloadDestroysItsObjectsAtTheEndOfTheFrame) {
    Scene& other = engine_.CreateScene("Other");
    other.CreateGameObject("X")->AddComponent<Probe>(log_);
    Take();
    other.Unload();
    Frame();
    // Unload is queued like Destroy: the object plays one full frame, then is disabled and
    // destroyed.
    EXPECT_EQ(Take(), (Log{"X.Start", "X.Update", "X.LateUpdate", "X.OnDisable", "X.OnDestroy"}));
    // The scene itself is gone after that frame, so the reference to it must not be used from here
    // on.
    EXPECT_EQ(engine_.FindScene("Other"), nullptr);
    EXPECT_EQ(engine_.scenes().size(), 1u);
}

TEST_F(LifecycleTest, EngineTeardownDestroysEverythingWithCallbacks) {
    // Declared outside the inner block so that it is still there for the callbacks of the engine's
    // destructor.
    Log log;
    {
        Engine engine;
        engine.CreateScene("S").CreateGameObject("A")->AddComponent<Probe>(log);
    }
    // No frame ran, so Start is absent, yet OnDisable and OnDestroy still follow.
    EXPECT_EQ(log, (Log{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy"}));
}

}  // namespace
}  // namespace ts
