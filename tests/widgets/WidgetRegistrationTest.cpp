/*
 * Builds widgets through the component registry alone, by type name and field name, then reads the
 * real members to check that the values arrived. The two helpers wrap plain values as the tagged
 * field values that the registry's setter takes.
 */
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UIRegistration.h"
#include "engine/widgets/Toggle.h"
#include "engine/widgets/WidgetRegistration.h"
#include "engine/widgets/layout/LayoutGroup.h"
#include "tests/widgets/WidgetTestScene.h"

namespace ts::testwidgets {
namespace {

// Does not check the length, so the same helper also makes the short list that must be refused.
FieldValue Numbers(std::initializer_list<double> values) {
    FieldValue v;
    v.kind = FieldValue::Kind::List;
    for (double d : values) v.list.push_back(FieldValue::Number(d));
    return v;
}
FieldValue ObjectValue(GameObject* object) {
    FieldValue v;
    v.kind = FieldValue::Kind::Object;
    v.object = object;
    return v;
}

TEST_F(WidgetTest, TemplatesCreateWidgetsByNameAndSetTheirFields) {
    ComponentRegistry registry;
    RegisterUIComponents(registry);
    RegisterWidgetComponents(registry);
    GameObject* go = root()->AddChild("Row");
    // The object stays inactive until every field is set, so the widgets first become active with
    // their final values.
    go->SetActive(false);  // as a template loader builds: fields first, then activation
    Component* group = registry.Find("VerticalLayoutGroup")->create(*go);
    ASSERT_TRUE(registry.SetField(*group, "padding", Numbers({1, 2, 3, 4})).ok());
    ASSERT_TRUE(registry.SetField(*group, "spacing", FieldValue::Number(7)).ok());
    ASSERT_TRUE(registry.SetField(*group, "childAlignment", FieldValue::Number(4)).ok());
    // Padding needs four numbers. The refused call must leave the earlier value in place, which
    // the checks on left and bottom confirm.
    EXPECT_FALSE(registry.SetField(*group, "padding", Numbers({1, 2})).ok());

    GameObject* check = go->AddChild("Check");
    check->AddComponent<Graphic>();
    Component* toggle = registry.Find("Toggle")->create(*go);
    ASSERT_TRUE(registry.SetField(*toggle, "isOn", FieldValue::Bool(true)).ok());
    // The value passed is a game object, but the field holds a Graphic; the setter has to find
    // that component on it, so it is added first.
    ASSERT_TRUE(registry.SetField(*toggle, "graphic", ObjectValue(check)).ok());
    ASSERT_TRUE(registry.SetField(*toggle, "interactable", FieldValue::Bool(false)).ok());
    go->SetActive(true);

    // The registry hands back a base pointer, so this cast is right only while the name creates
    // this type.
    auto* v = static_cast<VerticalLayoutGroup*>(group);
    EXPECT_EQ(v->padding.left, 1);
    EXPECT_EQ(v->padding.bottom, 4);
    EXPECT_EQ(v->spacing, 7);
    EXPECT_EQ(v->childAlignment, LayoutAnchor::MiddleCenter);
    auto* t = static_cast<Toggle*>(toggle);
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(t->graphic.Get(), check->GetComponent<Graphic>());
    EXPECT_FALSE(t->interactable());
}

}  // namespace
}  // namespace ts::testwidgets
