// QR codes drawn and read back, the scanner panel without a camera, the copy button and sharing on
// a desktop (the clipboard with a toast, counted as the share) and on a phone (a sheet whose share
// is counted later).

#include <filesystem>
#include <string>

#include "UiKitFixture.h"
#include "core/LangConst.h"
#include "engine/graphics/RawImage.h"
#include "engine/graphics/Text.h"
#include "engine/render/Renderer.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/InputField.h"
#include "ui/CopyManager.h"
#include "ui/QRCodeHelper.h"
#include "ui/QrCode.h"
#include "ui/ShareHelper.h"
#include "ui/Toast.h"

namespace ts::testuikit {
namespace {

using QrTest = UiKitTest;
using ShareTest = UiKitTest;

// The texts toasted on the dialog host, oldest first.
std::vector<std::string> Toasts(GameObject* host) {
    // Looks at the host's direct children only and skips those without a Toast, so other dialogs
    // on the host don't disturb the list. The order is that of the children.
    std::vector<std::string> texts;
    for (size_t i = 0; i < host->childCount(); ++i)
        if (auto* toast = host->GetChild(i)->GetComponent<Toast>()) texts.push_back(toast->text->GetText());
    return texts;
}

TEST(QRCodeHelper, CodesOfAddressesAndLinksReadBackFromThePicture) {
    struct Case {
        std::string text;
        int width, height;
    };
    // The sizes cover square and oblong pictures, and the texts range from a short address to line
    // breaks, Chinese characters and 1200 bytes.
    const Case cases[] = {
        {"TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE", 300, 300},          // a TRON wallet address
        {"0x52908400098527886E0F7030069857D2E4169EE7", 256, 320},  // an Ethereum one, not square
        {"https://play.example.com/invite?code=AB12CD&lang=zh-CN\n\n和我一起玩消除拼图，轻松赢奖励！", 600,
         600},
        {std::string(1200, 'x'), 1000, 1000},  // a long text, a large version
    };
    for (const Case& c : cases) {
        // Cut to 40 characters so that the long text doesn't flood a failure message.
        SCOPED_TRACE(c.text.substr(0, 40));
        Result<TexturePtr> code = QRCodeHelper::CreatQRCode(c.text, c.width, c.height);
        // Stops here on failure, as the lines below dereference the result.
        ASSERT_TRUE(code) << code.error();
        EXPECT_EQ((*code)->width(), c.width);
        EXPECT_EQ((*code)->height(), c.height);
        EXPECT_EQ((*code)->PixelAt(0, 0), Color::White()) << "a quiet zone around the code";
        // Reading the code back tests the drawing as a whole: a wrong module size, margin or text
        // encoding would show up as a missing or different text.
        std::optional<std::string> read = QrDecoder::Decode(**code);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.text);
    }
}

TEST(QRCodeHelper, QuietZoneIsTheMarginAndModulesAreWholePixels) {
    Result<QrMatrix> matrix = QRCodeHelper::Encode("TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE");
    ASSERT_TRUE(matrix);
    // The matrix size leaves out the quiet zone, which is added on both sides. A matrix of 29
    // modules with a margin of 1 makes 31, so 155 pixels at a scale of 5.
    const int modules = matrix->size + 2 * QRCodeHelper::kMargin;
    const int scale = 5;
    Result<TexturePtr> code =
        QRCodeHelper::CreatQRCode("TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE", modules * scale, modules * scale);
    ASSERT_TRUE(code);
    // The finder pattern's dark corner starts right after one module of white.
    EXPECT_EQ((*code)->PixelAt(scale - 1, scale - 1), Color::White());
    // At scale 5 the margin takes pixels 0 to 4 and the first dark module 5 to 9. Checking 4, 5
    // and 9 on the diagonal catches a module that is shifted or blurred by a pixel.
    EXPECT_EQ((*code)->PixelAt(scale, scale), Color::Black());
    EXPECT_EQ((*code)->PixelAt(2 * scale - 1, 2 * scale - 1), Color::Black());
}

TEST(QRCodeHelper, RefusesWhatNoCodeOrPictureCanHold) {
    EXPECT_FALSE(QRCodeHelper::CreatQRCode("", 300, 300));
    // One byte over the limit, in a picture size that the first test accepts for other texts.
    EXPECT_FALSE(QRCodeHelper::CreatQRCode(std::string(QRCodeHelper::kMaxTextBytes + 1, 'a'), 600, 600));
    EXPECT_FALSE(QRCodeHelper::CreatQRCode("TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE", 20, 20))
        << "fewer pixels than modules";
    EXPECT_FALSE(QRCodeHelper::CreatQRCode("x", 0, 300));
    // Refused for the size of the picture, since the text is a single character.
    EXPECT_FALSE(QRCodeHelper::CreatQRCode("x", 100000, 100000));
    EXPECT_FALSE(QrDecoder::Decode(*Texture::Solid(200, 200, Color::White()))) << "a picture without a code";
}

// Without a camera the panel reads the picture file: the address goes into the field and the
// panel hides.
TEST_F(QrTest, PanelWithoutACameraScansAPictureFile) {
    const std::string address = "TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE";
    // The process id in the name keeps test runs in parallel from writing to the same file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tilestack-qr-" + std::to_string(::getpid()) + ".png");
    Result<TexturePtr> code = QRCodeHelper::CreatQRCode(address, 400, 400);
    ASSERT_TRUE(code);
    ASSERT_TRUE(SavePng(**code, file));

    GameObject* panel = dialogHost_->AddChild("QrPanel");
    // Kept inactive while it is put together, so that the panel first becomes active with its
    // images, field and paths in place.
    panel->SetActive(false);
    auto* camera = panel->AddChild("Camera")->AddComponent<RawImage>();
    auto* shown = panel->AddChild("Code")->AddComponent<RawImage>();
    GameObject* field = panel->AddChild("Address");
    field->AddComponent<Text>();
    auto* input = field->AddComponent<InputField>();
    auto* qr = panel->AddComponent<QrCode>();
    qr->cameraImage = camera;
    qr->codeImage = shown;
    qr->qrAddress = input;
    // A path that doesn't exist makes the test take the file route even on a machine with a
    // camera.
    qr->cameraDevice = "/nonexistent/video0";
    qr->imageFile = file.string();
    // Drawing a code works while the panel is still hidden, and the picture lands in codeImage.
    EXPECT_TRUE(qr->ShowQRCode(address, 360, 360));
    ASSERT_TRUE(shown->texture);
    EXPECT_EQ(QrDecoder::Decode(*shown->texture), address);

    panel->SetActive(true);
    // The scan has to be done within these frames, because the file is deleted right after them.
    Frame(2);
    // Deleted before the checks, so a failing one leaves no file behind.
    std::filesystem::remove(file);
    EXPECT_FALSE(qr->hasCamera());
    EXPECT_EQ(input->text(), address);
    EXPECT_FALSE(panel->activeSelf()) << "the panel hides after a scan";
}

TEST_F(ShareTest, OnTheDesktopTheTextGoesToTheClipboardWithAToastAndCountsAsShared) {
    const std::string text = "https://play.example.com/i/AB12?lang=en-GB\n\nJoin me";
    platform_.shareSheet.sharesByClipboard = true;  // as the desktop's sheet does
    EXPECT_EQ(ShareHelper::ShareByKeys("10167", "10168", text), ShareOutcome::kCopied);
    // Asserted rather than expected, because the next lines index into the list.
    ASSERT_EQ(platform_.shareSheet.shared.size(), 1u);
    EXPECT_EQ(platform_.shareSheet.shared[0].text, text);
    // The first two arguments are text keys: the sheet receives the translated strings, the first
    // as subject and the second as the chooser's title.
    EXPECT_EQ(platform_.shareSheet.shared[0].subject, LangConst::GetValue("10167"));
    EXPECT_EQ(platform_.shareSheet.shared[0].chooserTitle, LangConst::GetValue("10168"));
    EXPECT_THAT(Toasts(dialogHost_), ::testing::ElementsAre(LangConst::GetValue(ShareHelper::kCopiedKey)));

    // A phone's sheet: the share is done when the game has the focus again; no toast.
    platform_.shareSheet.sharesByClipboard = false;
    EXPECT_EQ(ShareHelper::ShareByKeys("10169", "10170", text), ShareOutcome::kSheetOpened);
    // The one toast is still that of the copy above; opening the sheet adds none.
    EXPECT_EQ(Toasts(dialogHost_).size(), 1u);
    EXPECT_EQ(ShareHelper::ShareByKeys("10169", "10170", ""), ShareOutcome::kNothing);
    // The empty text was turned away before it reached the sheet, so the count covers just the two
    // real shares.
    EXPECT_EQ(platform_.shareSheet.shared.size(), 2u);
}

TEST_F(ShareTest, CopyButtonCopiesItsLabelInsteadOfItsOtherHandlers) {
    GameObject* row = dialogHost_->AddChild("CodeRow");
    // The row stays inactive until the label, the button and its listener exist, so CopyManager
    // first becomes active with all of them in place.
    row->SetActive(false);
    row->AddChild("Text")->AddComponent<Text>()->SetText("AB12CD");
    auto* button = row->AddChild("Button")->AddComponent<Button>();
    int other = 0;
    // Attached before CopyManager is added. The count staying at 0 shows that the copy takes the
    // place of handlers already on the button.
    button->onClick.AddListener([&] { ++other; });
    row->AddComponent<CopyManager>();
    row->SetActive(true);
    Frame();
    button->Press();
    EXPECT_EQ(other, 0);
    // The copied text is that of the Text beside the button in the row; the test passes no text to
    // CopyManager itself.
    EXPECT_EQ(platform_.clipboard.text, "AB12CD");
    EXPECT_THAT(Toasts(dialogHost_), ::testing::ElementsAre(LangConst::GetValue(CopyManager::kCopiedKey)));
}

}  // namespace
}  // namespace ts::testuikit
