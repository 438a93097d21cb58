// Pictures of the four pop-ups in English and Chinese, drawn headless with the player's pixels.
// Each is written to <build>/screenshots/uikit/<pop-up>_<language>.png for people to look at,
// and checked to show the pop-up where it should stand.

#include <filesystem>

#include "UiKitFixture.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "ui/SingleTextDialog.h"
#include "ui/TextDialog.h"
#include "ui/Toast.h"
#include "ui/UiSprites.h"

namespace ts::testuikit {
namespace {

// Renders each pop-up off screen over a home-page picture, saves the result as a PNG and compares
// it with a frame taken before the pop-up appeared. The table supplies a name, a language, a call
// that shows the pop-up and the box it should cover. The fixture draws the background once, and
// the test then sets the language, shows the pop-up and steps past its opening. Two counts over
// the box decide: pixels that changed, and distinct colours. Box coordinates depend on the screen
// size set here.
constexpr int kWidth = 540, kHeight = 960;

// One picture to take. The call is a plain function pointer, so the lambdas in the table can't
// capture anything.
struct Shot {
    const char* name;
    const char* language;
    // Shows the pop-up; the box (in screen pixels, origin bottom-left) where it must show.
    void (*show)(const char* language);
    // The upper bounds are exclusive: a box from 150 to 390 is 240 pixels wide.
    int x0, y0, x1, y1;
};

bool Chinese(const char* language) {
    // Goes through string_view to compare the characters; == on two char pointers would compare
    // addresses.
    return std::string_view(language) == "zh-CN";
}

// A name and language pair must stay unique here, because it becomes both the picture's file name
// and the test's name. Toast boxes differ by language, as the Chinese text is shorter.
const Shot kShots[] = {
    {"TextDialog", "en-GB",
     [](const char*) {
         TextDialog::ShowText("Leave this level now? Your stake of $1.50 will not be returned.",
                              "DialogCanvas");
     },
     60, 330, 480, 650},
    {"TextDialog", "zh-CN",
     [](const char*) {
         TextDialog::ShowText("确定要退出本关吗？已支付的 $1.50 门票不会退还。", "DialogCanvas");
     },
     60, 330, 480, 650},
    {"SingleTextDialog", "en-GB",
     [](const char*) {
         SingleTextDialog::ShowText("Your withdrawal request has been sent.", "DialogCanvas");
     },
     60, 330, 480, 650},
    {"SingleTextDialog", "zh-CN",
     [](const char*) { SingleTextDialog::ShowText("提现申请已提交，请耐心等待审核。", "DialogCanvas"); }, 60,
     330, 480, 650},
    {"UntitledLongMessage", "en-GB",
     [](const char*) {
         // An empty title with a long message shows the dialog with several lines of text and no
         // heading.
         SingleTextDialog::Show(
             "",
             "Your withdrawal of $25.00 to the bank account ending in 4821 has been sent. "
             "Transfers usually arrive within one to three working days; you can follow it "
             "in the wallet's records at any time.",
             nullptr, "DialogCanvas");
     },
     60, 330, 480, 650},
    {"Toast", "en-GB", [](const char*) { Toast::Show("Copied to the clipboard", "DialogCanvas"); }, 150, 455,
     390, 505},
    {"Toast", "zh-CN", [](const char*) { Toast::Show("已复制到剪贴板", "DialogCanvas"); }, 190, 455, 350,
     505},
    {"Loading", "en-GB", [](const char*) { Loading::Show("LoadingCanvas"); }, 200, 410, 340, 550},
    {"Loading", "zh-CN", [](const char*) { Loading::Show("LoadingCanvas"); }, 200, 410, 340, 550},
};

class PopupScreenshotTest : public UiKitTest, public ::testing::WithParamInterface<Shot> {
protected:
    PopupScreenshotTest() : UiKitTest({kWidth, kHeight}) {
        renderer_ = std::move(Renderer::CreateSoftware(kWidth, kHeight)).value();
        RenderSystem::Install(engine_).SetRenderer(renderer_.get());
        // A page behind the pop-ups, as the home page would be.
        GameObject* page = canvasObject_->AddChild("HomePage");
        // The first sibling is drawn first, so the page stays behind what is added later.
        page->SetSiblingIndex(0);
        RectTransform* rt = page->transform();
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
        page->AddComponent<Image>()->SetSprite(UiSprites::Load("Image/ui/home/background"));
        // Must come after the page is in place and before any pop-up, as this frame is the
        // baseline for Changed. Later draws point frame_ at a new picture and leave this one
        // alone.
        Draw();
        background_ = frame_;
    }

    void Draw() { frame_ = std::move(renderer_->ReadPixels()).value(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
            Draw();
        }
    }
    // Boxes count y from the bottom and textures count rows from the top, so y = 0 reads row 959.
    static Color At(const TexturePtr& t, int x, int y) { return t->PixelAt(x, kHeight - 1 - y); }
    // Pixels of the box that differ clearly from the background-only frame.
    int Changed(const Shot& s) const {
        int n = 0;
        for (int y = s.y0; y < s.y1; ++y)
            for (int x = s.x0; x < s.x1; ++x) {
                const Color a = At(frame_, x, y), b = At(background_, x, y);
                // The sum over the three channels is compared first, then counted as 1 or 0. A
                // difference of 0.06 in each channel gives 0.18 and counts; 0.04 in each gives
                // 0.12 and does not.
                n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.15f ? 1 : 0;
            }
        return n;
    }
    // Distinct colours in the box (a blank or flat box has one or two).
    int Colours(const Shot& s) const {
        std::set<uint32_t> seen;
        // Every second pixel both ways is enough for a colour count, at a quarter of the reads.
        for (int y = s.y0; y < s.y1; y += 2)
            for (int x = s.x0; x < s.x1; x += 2) {
                const Color c = At(frame_, x, y);
                // Packs each channel into five bits, so close shades count as one: 0.50 and 0.51
                // both become 15. Slight noise in a flat box therefore adds few colours.
                seen.insert((uint32_t(c.r * 31) << 10) | (uint32_t(c.g * 31) << 5) | uint32_t(c.b * 31));
            }
        return static_cast<int>(seen.size());
    }

    std::unique_ptr<Renderer> renderer_;
    TexturePtr frame_, background_;
};

TEST_P(PopupScreenshotTest, ShowsThePopupWhereItStands) {
    const Shot& shot = GetParam();
    // The language is set before the pop-up is shown, so that it is built with that language in
    // force.
    manager_->ChangeLanguage(shot.language);
    shot.show(shot.language);
    Frames(40);  // past the open animation
    const auto folder = std::filesystem::path(TILESTACK_BUILD_DIR) / "screenshots" / "uikit";
    std::filesystem::create_directories(folder);
    // Saved before the checks, so a failing pop-up still leaves its picture to look at.
    ASSERT_TRUE(SavePng(*frame_, folder / (std::string(shot.name) + "_" + shot.language + ".png")));

    const int area = (shot.x1 - shot.x0) * (shot.y1 - shot.y0);
    // For the English toast the box is 240 × 50 = 12000 pixels, so more than 6000 have to differ
    // from the background.
    EXPECT_GT(Changed(shot), area / 2) << "the pop-up covers its box";
    EXPECT_GT(Colours(shot), 8) << "with text and edges in it, not a flat box";
}

// Test names may hold only letters, digits and underscores, so the language is shortened to "zh"
// or "en" instead of using its code with the hyphen.
INSTANTIATE_TEST_SUITE_P(Popups, PopupScreenshotTest, ::testing::ValuesIn(kShots), [](const auto& info) {
    return std::string(info.param.name) + "_" + (Chinese(info.param.language) ? "zh" : "en");
});

}  // namespace
}  // namespace ts::testuikit
