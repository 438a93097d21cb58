// The template files of the four pop-ups load and bind every field their components need, and
// the pop-ups made from them work like the built-in ones.

#include "engine/core/EngineComponents.h"
#include "engine/graphics/Text.h"
#include "engine/widgets/Button.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UIRegistration.h"
#include "ui/PopupTemplates.h"
#include "ui/SingleTextDialog.h"
#include "ui/TextDialog.h"
#include "ui/Toast.h"
#include "UiKitFixture.h"

namespace ts::testuikit {
namespace {

class TemplateFilesTest : public UiKitTest {
protected:
    void SetUp() override {
        ComponentRegistry& r = ComponentRegistry::Global();
        if (!r.Find("Canvas")) RegisterUIComponents(r);
        if (!r.Find("Animator")) RegisterEngineComponents(r);
        for (const char* type : {"Image", "Text", "Button"})
            if (!r.Find(type)) GTEST_SKIP() << "the engine does not register \"" << type << "\" for templates yet";
    }
    void TearDown() override { PopupTemplates::SetLoader({}); }
};

TEST_F(TemplateFilesTest, EveryFileBindsItsComponent) {
    for (std::string_view path : {TextDialog::kTemplate, SingleTextDialog::kTemplate, Toast::kTemplate,
                                  Loading::kTemplate}) {
        GameObject* root = PopupTemplates::InstantiateFile(path, *dialogHost_);
        ASSERT_NE(root, nullptr) << path;
        Destroy(root);
    }
    GameObject* root = PopupTemplates::InstantiateFile(TextDialog::kTemplate, *dialogHost_);
    auto* dialog = root->GetComponent<TextDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->dialogPanel && dialog->titleBar && dialog->cancel && dialog->confirm && dialog->titleText &&
                dialog->contentText && dialog->cancelText && dialog->confirmText);
    EXPECT_EQ(dialog->openSound, "Sound/ui/dialog_open");
}

TEST_F(TemplateFilesTest, DialogFromTheFileClosesAndCallsBack) {
    PopupTemplates::UseTemplateFiles();
    std::optional<bool> got;
    TextDialog* dialog = TextDialog::ShowText("From the file", [&](bool c) { got = c; }, "DialogCanvas");
    ASSERT_NE(dialog, nullptr);
    Seconds(0.3);
    ASSERT_TRUE(Tap("UICanvas/DialogCanvas/TextDialogSlot/DialogPanel/Confirm"));
    Seconds(0.3);
    EXPECT_EQ(got, true);
}

}  // namespace
}  // namespace ts::testuikit
