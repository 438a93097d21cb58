// Tree shape, lookup, weak references and deferred destruction.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"

namespace ts {
namespace {

// Builds small object trees in a fresh engine for each test and checks what lookups, references
// and component lists report before and after a frame runs. Destroy and scene loads asked for by
// callbacks take effect at the end of a frame, so those tests check the old state first, call
// RunFrame, then check the new one. Small component types serve as search targets, lifecycle
// probes and binding targets for the registry.
struct Marker : Component {
    int value = 0;
};
struct Other : Component {};

TEST(SceneTreeTest, FindByPathNameAndTag) {
    Engine engine;
    Scene& scene = engine.CreateScene("Main");
    GameObject* canvas = scene.CreateGameObject("Canvas");
    GameObject* panel = canvas->AddChild("Panel");
    GameObject* title = panel->AddChild("Title");
    title->SetTag("TextDialog");
    GameObject* hidden = canvas->AddChild("Hidden");
    hidden->SetTag("TextDialog");
    hidden->SetActive(false);

    // A relative path starts below the object it is called on, so it does not contain that
    // object's own name.
    EXPECT_EQ(canvas->Find("Panel/Title"), title);
    EXPECT_EQ(canvas->Find("Hidden"), hidden);  // relative paths see inactive objects
    EXPECT_EQ(canvas->Find("Panel/Nope"), nullptr);
    // A scene path starts with the name of a root object; a leading slash is accepted as well.
    EXPECT_EQ(scene.Find("Canvas/Panel/Title"), title);
    EXPECT_EQ(scene.Find("/Canvas/Panel"), panel);
    // A bare name is found at depth too: Title is a grandchild of the root.
    EXPECT_EQ(scene.Find("Title"), title);
    EXPECT_EQ(scene.Find("Hidden"), nullptr);  // scene lookups see active objects only
    EXPECT_EQ(title->GetPath(), "Canvas/Panel/Title");

    EXPECT_EQ(engine.FindWithTag("TextDialog"), title);
    EXPECT_EQ(scene.FindGameObjectsWithTag("TextDialog").size(), 1u);
    hidden->SetActive(true);
    // The comparison fixes the order as well as the contents: title comes before hidden.
    EXPECT_EQ(scene.FindGameObjectsWithTag("TextDialog"), (std::vector<GameObject*>{title, hidden}));
    EXPECT_EQ(engine.FindWithTag("Nothing"), nullptr);
}

TEST(SceneTreeTest, GetComponentsInChildrenHonoursInactive) {
    Engine engine;
    GameObject* root = engine.CreateScene("Main").CreateGameObject("Root");
    auto* a = root->AddComponent<Marker>();
    GameObject* child = root->AddChild("Child");
    auto* b = child->AddComponent<Marker>();
    GameObject* off = root->AddChild("Off");
    auto* c = off->AddComponent<Marker>();
    off->SetActive(false);
    // Added after c, yet expected before it in the results below: the order follows the tree,
    // object by object, not the order of creation.
    auto* disabled = child->AddComponent<Marker>();
    disabled->SetEnabled(false);

    // Disabled components count; components on inactive objects only when asked for.
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{a, b, disabled}));
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(Inactive::Include),
              (std::vector<Marker*>{a, b, disabled, c}));
    // The inactive filter applies to the starting object too, not just to its descendants.
    EXPECT_EQ(off->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(off->GetComponentInChildren<Marker>(Inactive::Include), c);
    // The search upwards begins at the object itself, so it yields b and not the root's a.
    EXPECT_EQ(child->GetComponentInParent<Marker>(), b);
    EXPECT_EQ(root->GetComponent<Other>(), nullptr);
    EXPECT_EQ(root->GetComponent<RectTransform>(), root->rectTransform());
}

TEST(SceneTreeTest, DestroyIsDeferredAndRefsReadNullAfterwards) {
    Engine engine;
    GameObject* root = engine.CreateScene("Main").CreateGameObject("Root");
    GameObject* child = root->AddChild("Child");
    GameObject* grandchild = child->AddChild("Grandchild");
    auto* marker = grandchild->AddComponent<Marker>();
    Ref<GameObject> childRef = child;
    Ref<Marker> markerRef = marker;
    Ref<RectTransform> rectRef = grandchild->rectTransform();
    // The count is static and not tied to this engine, so the test compares it with a baseline
    // taken once the tree is complete.
    size_t liveBefore = ObjectDB::LiveCount();

    Destroy(child);
    EXPECT_TRUE(child->isDestroying());
    EXPECT_EQ(childRef.Get(), child);  // still usable until the end of the frame
    // The child also stays in its parent's list until the frame ends, so code running in between
    // still sees the tree unchanged.
    EXPECT_EQ(root->childCount(), 1u);

    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(markerRef.Get(), nullptr);
    EXPECT_EQ(rectRef.Get(), nullptr);
    EXPECT_EQ(root->childCount(), 0u);
    // child, grandchild, their two RectTransforms and the marker are gone.
    EXPECT_EQ(ObjectDB::LiveCount(), liveBefore - 5);

    // A new object may reuse the slot; the old Ref stays null.
    GameObject* again = root->AddChild("Again");
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(Ref<GameObject>(again));
}

TEST(SceneTreeTest, DestroyingAComponentLeavesTheObject) {
    Engine engine;
    GameObject* go = engine.CreateScene("Main").CreateGameObject("Go");
    Ref<Marker> marker = go->AddComponent<Marker>();
    Destroy(marker.Get());
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(marker);
    EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
    // The one component left is the RectTransform that the object has from its creation.
    EXPECT_EQ(go->components().size(), 1u);
}

TEST(SceneTreeTest, DelayedDestroyAndMovingToAnotherScene) {
    Engine engine;
    Scene& main = engine.CreateScene("Main");
    Scene& persistent = engine.CreateScene("Persistent");
    GameObject* music = main.CreateGameObject("Music");
    music->rectTransform()->SetAnchoredPosition({5, 6});
    GameObject* toast = main.CreateGameObject("Toast");
    Ref<GameObject> toastRef = toast;
    Destroy(toast, 0.5f);

    // Must come before the unload below, which takes along whatever the scene still holds. The
    // move keeps the position set above.
    music->MoveToScene(persistent);
    EXPECT_EQ(&music->scene(), &persistent);
    EXPECT_EQ(music->rectTransform()->position(), Vector2(5, 6));
    main.Unload();
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(toastRef);  // went with its scene before its time
    EXPECT_EQ(persistent.Find("Music"), music);

    GameObject* later = persistent.CreateGameObject("Later");
    Ref<GameObject> laterRef = later;
    Destroy(later, 0.5f);
    // 29 frames are about 0.483 s, short of the 0.5 s delay; the 30th frame reaches it and the
    // object goes at its end.
    for (int i = 0; i < 29; ++i) engine.RunFrame(1.0 / 60);
    EXPECT_TRUE(laterRef);
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(laterRef);
}

TEST(SceneTreeTest, LoadSceneReplacesScenesAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    struct Starts : Component {
        int starts = 0;
        void Start() override { ++starts; }
    };
    Engine engine;
    std::vector<std::string> loaded;
    // Called once for each load with the new scene, which it has to fill. For "Broken" it adds an
    // object first and then reports failure, so the scene is partly built.
    engine.SetSceneLoader([&](Scene& scene) -> Status {
        loaded.push_back(scene.name());
        scene.CreateGameObject("Root")->AddComponent<Starts>();
        if (scene.name() == "Broken") return Fail("no such file");
        return {};
    });
    engine.LoadScene("LoginScenes");  // outside a frame: at once
    ASSERT_NE(engine.activeScene(), nullptr);
    EXPECT_EQ(engine.activeScene()->name(), "LoginScenes");
    GameObject* manager = engine.activeScene()->CreateGameObject("MultiLanguageManager");
    GameObject* child = manager->AddChild("Child");
    engine.DontDestroyOnLoad(child);  // moves its root
    Ref<GameObject> oldRoot = engine.activeScene()->Find("Root");

    // Asks for the scene again in each Update while enabled. It sits on the persistent object, so
    // it survives the load it causes and has to be disabled before the next frame, or the scene
    // under test would be replaced again.
    struct Loader : Component {
        void Update() override { engine().LoadScene("GameMainScene"); }
    };
    manager->AddComponent<Loader>();
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(oldRoot);
    EXPECT_EQ(engine.activeScene()->name(), "GameMainScene");
    EXPECT_EQ(engine.scenes().size(), 2u);  // the new scene and the persistent one
    EXPECT_EQ(engine.Find("MultiLanguageManager"), manager);
    auto* starts = engine.activeScene()->Find("Root")->GetComponent<Starts>();
    // A count of 1 here would mean that Start had run in the frame that built the scene.
    EXPECT_EQ(starts->starts, 0);  // built at the end of the frame, started in the next
    manager->GetComponent<Loader>()->SetEnabled(false);
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(starts->starts, 1);

    engine.LoadScene("Broken");
    // A failed load does not bring the previous scene back: the new scene stays the active one.
    EXPECT_EQ(engine.activeScene()->name(), "Broken");
    EXPECT_EQ(loaded, (std::vector<std::string>{"LoginScenes", "GameMainScene", "Broken"}));
}

TEST(SceneTreeTest, LoadSceneFromACallbackWaitsForTheEndOfTheFrame) {
    struct Redirect : Component {
        void Awake() override { engine().LoadScene("Next"); }  // must not free the object running Awake
    };
    Engine engine;
    engine.LoadScene("First");
    // No frame is running here, where a direct LoadScene would load at once. The request made from
    // Awake still waits, so the pointer returned by AddComponent is valid and First stays active
    // until a frame has run.
    Ref<Redirect> redirect = engine.activeScene()->CreateGameObject("Go")->AddComponent<Redirect>();
    EXPECT_TRUE(redirect);
    EXPECT_EQ(engine.activeScene()->name(), "First");
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(redirect);
    EXPECT_EQ(engine.activeScene()->name(), "Next");
}

TEST(SceneTreeTest, ReparentingIntoOwnSubtreeIsRefused) {
    Engine engine;
    GameObject* a = engine.CreateScene("Main").CreateGameObject("A");
    GameObject* b = a->AddChild("B");
    // The link would close a cycle, with a as both parent and descendant of b. The statement runs
    // in a child process that must abort with a message matching the text, so the tree here stays
    // as it was.
    EXPECT_DEATH(a->SetParent(b), "child of itself");
}

TEST(SceneTreeTest, TreeChangesDuringAGuardedTraversalAbort) {
    Engine engine;
    GameObject* a = engine.CreateScene("Main").CreateGameObject("A");
    // The guard lives to the end of the block, so AddChild runs while a traversal is marked as
    // active and must abort instead of changing the child lists.
    EXPECT_DEATH(
        {
            Engine::TraversalGuard guard(engine);
            a->AddChild("B");
        },
        "traversed");
}

// Has one field for each kind of value bound below: integer, float, text, object reference,
// component reference and list of references.
struct Bound : Component {
    int count = 0;
    float speed = 0;
    std::string label;
    Ref<GameObject> target;
    Ref<Marker> marker;
    std::vector<Ref<GameObject>> items;
    int calls = 0;
    void Ping() { ++calls; }
};

TEST(SceneTreeTest, RegistryCreatesByNameBindsFieldsAndCallsHandlers) {
    // The registry is global, so this registration outlasts the test. It must precede
    // AddComponentByName, which returns null for a name that was not registered.
    ComponentRegistry::Global()
        .Register<Bound>("Bound")
        .Field("count", &Bound::count)
        .Field("speed", &Bound::speed)
        .Field("label", &Bound::label)
        .Field("target", &Bound::target)
        .Field("marker", &Bound::marker)
        .Field("items", &Bound::items)
        .Handler("Ping", &Bound::Ping);
    Engine engine;
    GameObject* go = engine.CreateScene("Main").CreateGameObject("Go");
    GameObject* child = go->AddChild("Child");
    child->AddComponent<Marker>();

    auto* bound = dynamic_cast<Bound*>(go->AddComponentByName("Bound"));
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(go->AddComponentByName("Unknown"), nullptr);

    auto& reg = ComponentRegistry::Global();
    EXPECT_TRUE(reg.SetField(*bound, "count", FieldValue::Number(3)).ok());
    EXPECT_TRUE(reg.SetField(*bound, "speed", FieldValue::Number(0.5)).ok());
    EXPECT_TRUE(reg.SetField(*bound, "label", FieldValue::Text("hi")).ok());
    EXPECT_TRUE(reg.SetField(*bound, "target", FieldValue::Object(child)).ok());
    // Takes the same value as the target field, but the field's type decides what is stored: a Ref
    // to a component receives the Marker found on the given object.
    EXPECT_TRUE(reg.SetField(*bound, "marker", FieldValue::Object(child)).ok());
    EXPECT_TRUE(
        reg.SetField(*bound, "items", FieldValue::List({FieldValue::Object(child), FieldValue::Object(go)}))
            .ok());
    EXPECT_EQ(bound->count, 3);
    EXPECT_EQ(bound->speed, 0.5f);
    EXPECT_EQ(bound->label, "hi");
    EXPECT_EQ(bound->target.Get(), child);
    EXPECT_EQ(bound->marker.Get(), child->GetComponent<Marker>());
    ASSERT_EQ(bound->items.size(), 2u);

    Status wrongType = reg.SetField(*bound, "count", FieldValue::Text("x"));
    EXPECT_FALSE(wrongType.ok());
    // The message names both component and field, so a bad value can be traced to where it was
    // set.
    EXPECT_EQ(wrongType.error(), "Bound.count: expected a number");
    // The Marker on go's child does not count: the component must be on the given object itself.
    EXPECT_FALSE(reg.SetField(*bound, "marker", FieldValue::Object(go)).ok());  // go has no Marker
    EXPECT_FALSE(reg.SetField(*bound, "nope", FieldValue::Null()).ok());

    // The result tells whether a handler ran: 1 for the single Bound on go, 0 for a name without a
    // handler.
    EXPECT_EQ(reg.CallHandler(*go, "Ping"), 1);
    EXPECT_EQ(reg.CallHandler(*go, "Pong"), 0);
    EXPECT_EQ(bound->calls, 1);
}

}  // namespace
}  // namespace ts
