// The template files of the four pop-ups load and bind every field their components need,
// including the values the engine would drop with only a log line.

#include "UiKitFixture.h"
#include "core/LangHandler.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/widgets/Button.h"
#include "ui/SingleTextDialog.h"
#include "ui/TextDialog.h"
#include "ui/Toast.h"

namespace ts::testuikit {
namespace {

using TemplateFilesTest = UiKitTest;

TEST_F(TemplateFilesTest, EveryFileLoads) {
    for (std::string_view path :
         {TextDialog::kTemplate, SingleTextDialog::kTemplate, Toast::kTemplate, Loading::kTemplate}) {
        auto loaded = Resources::Load(path);
        // The error text is read only when the load failed. EXPECT lets the loop go on, so one bad
        // template does not hide the state of the others.
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error());
    }
}

TEST_F(TemplateFilesTest, TextDialogBindsItsFieldsAndKeepsItsValues) {
    TextDialog* dialog = TextDialog::ShowText("x", "DialogCanvas");
    ASSERT_NE(dialog, nullptr);
    // No frame runs between ShowText and these checks, so the references must already be bound
    // when it returns.
    EXPECT_TRUE(dialog->dialogPanel && dialog->titleBar && dialog->cancel && dialog->confirm &&
                dialog->titleText && dialog->contentText && dialog->cancelText && dialog->confirmText);
    EXPECT_EQ(dialog->openSound, "Sound/ui/dialog_open");
    EXPECT_EQ(dialog->gameObject()->tag(), "TextDialog");
    auto* panel = dialog->dialogPanel->GetComponent<Image>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->type, Image::Type::Sliced);
    ASSERT_NE(panel->sprite, nullptr);
    // The Sliced type is a value on the component, while the border belongs to the sprite. Both
    // are checked, because a sliced image without a border has nothing to slice.
    EXPECT_TRUE(panel->sprite->HasBorder()) << "the manifest's 9-slice border";
    EXPECT_EQ(dialog->contentText->alignment, TextAnchor::MiddleCenter);
    EXPECT_TRUE(dialog->contentText->resizeTextForBestFit);
    // Compares the key and not the caption on show, so the check does not depend on the language
    // or the table's wording.
    EXPECT_EQ(dialog->confirmText->GetComponent<LangHandler>()->LangKey, "19002");
}

TEST_F(TemplateFilesTest, OtherPopupsBindTheirParts) {
    // No button is pressed here, so a null callback is enough. Open hands back the dialog, which
    // gives the test its fields to look at.
    SingleTextDialog* single = SingleTextDialog::Open("t", "x", nullptr, "DialogCanvas");
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(single->dialogPanel && single->titleBar && single->confirm && single->titleText &&
                single->contentText && single->confirmText);
    Toast* toast = Toast::Show("x", "DialogCanvas");
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->text);
    Loading* loading = Loading::Show("LoadingCanvas");
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->spinner);
}

}  // namespace
}  // namespace ts::testuikit
