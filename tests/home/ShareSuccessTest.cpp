// The share-success dialog against the real server's share task (three shares a day): the
// progress it shows, the share sheet it opens, the report when the app has the focus again, and
// the count that stops at the day's limit.

#include "HomePopupsFixture.h"
#include "core/LangConst.h"
#include "home/HomePopups.h"
#include "home/SharSuccDialog.h"
#include "ui/Loading.h"

namespace ts::testhome {
namespace {

constexpr const char* kPanel = "UICanvas/DialogCanvas/SharingSuccess/DialogPanel";

std::string P(const char* child) {
    return std::string(kPanel) + "/" + child;
}

class ShareSuccessTest : public HomePopupsTest {
protected:
    explicit ShareSuccessTest(TestServerOptions options = {})
        : HomePopupsTest({1080, 1920}, std::move(options)) {}
    SharSuccDialog* Dialog() const {
        GameObject* root = Find("UICanvas/DialogCanvas/SharingSuccess");
        return root ? root->GetComponent<SharSuccDialog>() : nullptr;
    }
    // A share on the sheet, then the app loses and regains the focus (back from the sheet).
    void ShareAndComeBack() {
        ASSERT_TRUE(Tap(P("Share")));
        driver_.SetFocus(false);
        Frame();
        driver_.SetFocus(true);
    }
};

TEST_F(ShareSuccessTest, TwoOfThreeThenTheLastShareThenTheLimitHolds) {
    ASSERT_NO_FATAL_FAILURE(SignUp());
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(Call<int>(Api::ActivityCallback, BaseReq{}));

    int reports = 0;
    HomePopups::ShowShareSuccess("", [&] { ++reports; });
    ASSERT_NE(Loading::Current(), nullptr) << "the task is fetched under the overlay";
    ASSERT_TRUE(StepUntil([&] { return Dialog()->stItem.has_value(); }));
    Open();
    EXPECT_EQ(Loading::Current(), nullptr);
    EXPECT_EQ(TextAt(P("Share/Label")), "Share (2/3)");
    EXPECT_EQ(TextAt(P("PromptText")), "Share again to earn 10 diamonds");
    EXPECT_TRUE(ShowsSprite(P("Icon"), "Image/ui/icon/task"));

    // Coming back without having shared reports nothing.
    driver_.SetFocus(false);
    Frame();
    driver_.SetFocus(true);
    Frame(3);
    EXPECT_EQ(reports, 0);

    ASSERT_NO_FATAL_FAILURE(ShareAndComeBack());
    ASSERT_EQ(platform_.shareSheet.shared.size(), 1u);
    const ShareRequest& share = platform_.shareSheet.shared[0];
    ASSERT_FALSE(Dialog()->stItem->ShareUrl.empty());
    EXPECT_EQ(share.text, Dialog()->stItem->ShareUrl + "?lang=" + UserUtils::GetLanguageSetting() + "\n\n" +
                              LangConst::GetValue("10350"))
        << "the task's own address, as a language link";
    EXPECT_EQ(share.subject, LangConst::GetValue("10169"));
    EXPECT_EQ(share.chooserTitle, LangConst::GetValue("10170"));
    ASSERT_TRUE(StepUntil([&] { return reports == 1; }));
    EXPECT_EQ(TextAt(P("Share/Label")), "Share (3/3)");
    EXPECT_TRUE(ShowsSprite(P("Icon"), "Image/ui/icon/task_done"));
    EXPECT_EQ(TextAt(P("PromptText")), LangConst::GetValue("10172"));

    ASSERT_NO_FATAL_FAILURE(ShareAndComeBack());
    ASSERT_TRUE(StepUntil([&] { return reports == 2; }));
    EXPECT_EQ(TextAt(P("Share/Label")), "Share (3/3)") << "never past the day's limit";
    EXPECT_TRUE(ShowsSprite(P("Icon"), "Image/ui/icon/task_done"));
    EXPECT_EQ(Loading::Current(), nullptr);

    ASSERT_TRUE(Tap(P("CloseButton")));
    Close();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(reports, 2) << "closing reports nothing";
}

// On a desktop the share is the copy to the clipboard: reported at once, no focus change needed.
TEST_F(ShareSuccessTest, ADesktopCopyIsReportedAtOnce) {
    ASSERT_NO_FATAL_FAILURE(SignUp());
    platform_.shareSheet.sharesByClipboard = true;
    int reports = 0;
    HomePopups::ShowShareSuccess("", [&] { ++reports; });
    ASSERT_TRUE(StepUntil([&] { return Dialog()->stItem.has_value(); }));
    Open();
    ASSERT_TRUE(Tap(P("Share")));
    ASSERT_TRUE(StepUntil([&] { return reports == 1; }));
    EXPECT_EQ(TextAt(P("Share/Label")), "Share (1/3)");
    driver_.SetFocus(false);
    Frame();
    driver_.SetFocus(true);
    Frame(5);
    EXPECT_EQ(reports, 1) << "the focus coming back reports nothing more";
}

// A server whose economy has no share task: asking for it fails, and a report pays nothing.
class ShareSuccessWithoutTaskTest : public ShareSuccessTest {
protected:
    static TestServerOptions OnlyInvitations() {
        TestServerOptions options;
        options.economyToml = R"(
[[tasks]]
code = "TandleChance_Invite_Bidding"
name = "Invite friends"
reward = 50
per_day = 5
share_url = "https://127.0.0.1/invite"
)";
        return options;
    }
    ShareSuccessWithoutTaskTest() : ShareSuccessTest(OnlyInvitations()) {}
};

TEST_F(ShareSuccessWithoutTaskTest, AFailedTaskRequestKeepsTheTemplateTextsAndDrawsNothing) {
    ASSERT_NO_FATAL_FAILURE(SignUp());
    int reports = 0;
    HomePopups::ShowShareSuccess("https://example.com/s", [&] { ++reports; });
    ASSERT_TRUE(StepUntil([&] { return Loading::Current() == nullptr; }));
    Open();
    EXPECT_FALSE(Dialog()->stItem.has_value());
    EXPECT_EQ(TextAt(P("PromptText")), LangConst::GetValue("10162")) << "the template's text";
    EXPECT_EQ(TextAt(P("Share/Label")), "");
    EXPECT_THAT(Toasts(), ::testing::SizeIs(1)) << "the server's message";

    ASSERT_NO_FATAL_FAILURE(ShareAndComeBack());
    ASSERT_TRUE(StepUntil([&] { return reports == 1; }));
    EXPECT_EQ(platform_.shareSheet.shared.at(0).text.rfind("https://example.com/s?lang=", 0), 0u)
        << "the address it was given";
    EXPECT_FALSE(Dialog()->stItem.has_value());
    EXPECT_EQ(TextAt(P("Share/Label")), "");
    EXPECT_EQ(Loading::Current(), nullptr);
}

}  // namespace
}  // namespace ts::testhome
