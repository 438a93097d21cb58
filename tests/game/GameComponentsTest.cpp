// The game components as template files will create them: by type name, fields set by name,
// handlers called by name.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/ClearIconSc.h"
#include "game/GameComponents.h"
#include "game/SellPanelScript.h"

namespace ts {
namespace {

// Registers the game components in a registry of its own, then drives them by name as a template
// would: looking up types, setting fields and calling a handler. The field checks use a tray
// script on a live scene, and the handler check runs a frame to see its effect object disappear.
TEST(GameComponentsTest, TemplatesCanCreateAndWireTheBoardComponents) {
    ComponentRegistry registry;
    RegisterGameComponents(registry);
    for (const char* name : {"ItemSlotScript", "PanelScript", "SellPanelScript", "BagPanelScript",
                             "NumberConerSc", "GetPropDialogScript", "ClearIconSc", "PressTarget"})
        EXPECT_NE(registry.Find(name), nullptr) << name;

    Engine engine;
    Scene& scene = engine.CreateScene("Test");
    GameObject* tray = scene.CreateGameObject("SellPanel");
    GameObject* slot = tray->AddChild("Slot0");
    auto* script = tray->AddComponent<SellPanelScript>();
    ASSERT_TRUE(registry.SetField(*script, "BagDulSlotY", FieldValue::Number(20)));
    // The list holds a game object, but the field receives that object's RectTransform.
    ASSERT_TRUE(registry.SetField(*script, "panels", FieldValue::List({FieldValue::Object(slot)})));
    EXPECT_EQ(script->BagDulSlotY, 20.0f);
    ASSERT_EQ(script->panels.size(), 1u);
    EXPECT_EQ(script->panels[0], slot->rectTransform());
    // A value of the wrong kind is refused with a false result.
    EXPECT_FALSE(registry.SetField(*script, "BagDulSlotY", FieldValue::Text("high")));

    GameObject* effect = scene.CreateGameObject("ClearIconSlot");
    effect->AddComponent<ClearIconSc>();
    // The result is the number of handlers that ran.
    EXPECT_EQ(registry.CallHandler(*effect, "OnAnimationRunEnd"), 1);
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(scene.Find("ClearIconSlot"), nullptr);
}

}  // namespace
}  // namespace ts
