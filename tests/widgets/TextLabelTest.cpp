// The widgets with the engine's real label (fonts through fontconfig), where the test label's
// fixed metric could hide a fault: sizes from text, text set through the bridge, and copies.

#include "engine/graphics/Text.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Instantiate.h"
#include "engine/widgets/layout/LayoutGroup.h"
#include "tests/widgets/WidgetTestScene.h"

namespace ts::testwidgets {
namespace {

TEST_F(WidgetTest, RealLabelsSizeFitTakeEditedTextAndAreCopied) {
    GameObject* go = MakeObject(root(), "Name", 100, 100, 10, 10);
    auto* label = go->AddComponent<Text>();
    label->fontSize = 32;
    label->text = "Hello";
    auto* fit = go->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    Frame();
    const float hello = go->rectTransform()->size().x;
    EXPECT_GT(hello, 32);
    EXPECT_FLOAT_EQ(hello, label->PreferredWidth());

    Graphic* bg = MakeGraphic(root(), "Field", 100, 400, 600, 60);
    auto* field = bg->gameObject()->AddComponent<InputField>();
    field->textComponent = label;
    field->SetText("Hello");
    Tap(bg->gameObject());
    Type(" 世界");
    EXPECT_EQ(label->text, "Hello 世界");
    Frame();
    EXPECT_GT(go->rectTransform()->size().x, hello);  // the fitter follows the edit

    GameObject* copy = Instantiate(*go, root());
    auto* copied = copy->GetComponent<Text>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text, "Hello 世界");
    EXPECT_EQ(copied->fontSize, 32);
}

}  // namespace
}  // namespace ts::testwidgets
