// Component declarations: one list gives the registry entry, the fields (the base's first), the
// named handlers and the required bindings a built tree is checked for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace ts {
namespace {

// Checks that the declaration macros inside a component class supply what the registry needs: its
// name, its settable fields, its handlers and the bindings that must be filled. Panel is the base
// and Confirm extends it, so each check can tell inherited entries from own ones. The tests
// register both in a local registry, then set fields and call handlers by name on live components,
// or ask which required references are still empty.
class Panel : public Component {
public:
    Ref<GameObject> frame;
    std::string openSound;
    // Not listed in the field macro, so the registry does not offer it; the tests read it
    // directly.
    std::vector<std::string> calls;
    virtual void Close() { calls.push_back("Panel.Close"); }

    TS_COMPONENT(Panel, Component)
    TS_FIELDS(frame, openSound)
    TS_HANDLERS(Close)
};

// Never registered, yet it can still be the target of a typed reference.
class Label : public Component {};

class Confirm : public Panel {
public:
    Ref<Label> message;
    std::vector<Ref<GameObject>> buttons;
    // Listed as a plain field, so leaving it null is not reported as missing.
    GameObject* icon = nullptr;
    int count = 0;
    // Not in this class's handler list: the name Close is declared by Panel, and the virtual call
    // lands here.
    void Close() override { calls.push_back("Confirm.Close"); }
    void OnConfirm() { calls.push_back("OnConfirm"); }

    TS_COMPONENT(Confirm, Panel)
    TS_REQUIRED(message, buttons)
    TS_FIELDS(icon, count)
    TS_HANDLERS(OnConfirm)
};

// Derives from a declared class without declaring itself: not registrable by declaration.
class Undeclared : public Confirm {};

static_assert(DeclaredComponent<Panel> && DeclaredComponent<Confirm>);
// The class inherits Confirm's declaration, so the check must tell an own declaration from an
// inherited one.
static_assert(!DeclaredComponent<Undeclared>);

TEST(ComponentDeclarationTest, OneListGivesNameFieldsAndHandlersWithTheBaseFirst) {
    ComponentRegistry registry;
    RegisterComponents<Panel, Confirm>(registry);
    const ComponentType* type = registry.Find("Confirm");
    ASSERT_NE(type, nullptr);
    std::vector<std::string> names;
    for (const auto& [name, setter] : type->fields) names.push_back(name);
    // Panel's two fields come first, then Confirm's required ones, then its optional ones.
    EXPECT_EQ(names, (std::vector<std::string>{"frame", "openSound", "message", "buttons", "icon", "count"}));
    ASSERT_NE(registry.Find("Panel"), nullptr);
    // Registering the derived class adds nothing to the base's own entry.
    EXPECT_EQ(registry.Find("Panel")->fields.size(), 2u);

    Engine engine;
    GameObject* object = engine.CreateScene("Main").CreateGameObject("Dialog");
    auto* confirm = object->AddComponent<Confirm>();
    ASSERT_TRUE(registry.SetField(*confirm, "count", FieldValue::Number(3)));
    ASSERT_TRUE(registry.SetField(*confirm, "openSound", FieldValue::Text("Sound/ui/open")));
    EXPECT_EQ(confirm->count, 3);
    EXPECT_EQ(confirm->openSound, "Sound/ui/open");
    // The field wants a Label and this object has none, so the set is refused.
    EXPECT_FALSE(registry.SetField(*confirm, "message", FieldValue::Object(object)))
        << "an object without the component";

    EXPECT_EQ(registry.CallHandler(*object, "OnConfirm"), 1);
    EXPECT_EQ(registry.CallHandler(*object, "Close"), 1);  // the base's handler, the override's body
    EXPECT_EQ(confirm->calls, (std::vector<std::string>{"OnConfirm", "Confirm.Close"}));
}

TEST(ComponentDeclarationTest, MissingBindingsNameEveryRequiredFieldLeftEmptyOrDead) {
    ComponentRegistry registry;
    RegisterComponents<Panel, Confirm>(registry);
    Engine engine;
    GameObject* root = engine.CreateScene("Main").CreateGameObject("Root");
    GameObject* dialog = root->AddChild("Dialog");
    auto* confirm = dialog->AddComponent<Confirm>();
    root->AddComponent<Panel>();  // nothing required

    // The search covers the whole subtree and puts the object path and component name before each
    // field.
    EXPECT_EQ(registry.MissingBindingsIn(*root),
              (std::vector<std::string>{"Root/Dialog: Confirm.message", "Root/Dialog: Confirm.buttons"}));

    GameObject* text = dialog->AddChild("Text");
    confirm->message = text->AddComponent<Label>();
    GameObject* ok = dialog->AddChild("Ok");
    confirm->buttons = {ok, nullptr};
    // One null item makes the whole list count as missing, though the other item is good.
    EXPECT_EQ(registry.MissingBindings(*confirm), std::vector<std::string>{"buttons"}) << "an empty item";
    confirm->buttons = {ok};
    EXPECT_TRUE(registry.MissingBindingsIn(*root).empty());

    // Destruction waits for the end of a frame, so one must run before the reference reads as
    // dead.
    Destroy(text);
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(registry.MissingBindings(*confirm), std::vector<std::string>{"message"})
        << "a destroyed target";
}

}  // namespace
}  // namespace ts
