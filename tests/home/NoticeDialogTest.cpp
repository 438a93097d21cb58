// The notice dialog with the notices the real server lists: the pages and their dots wrap around
// both ways, every change loads the page and its date, the residue spans are gone, and the
// answer arrives once, after the close animation.

#include <cmath>
#include <functional>

#include "HomePopupsFixture.h"
#include "engine/webview/WebView.h"
#include "home/HomePopups.h"
#include "home/NoticeDialog.h"
#include "home/PointCtrolSc.h"

namespace ts::testhome {
namespace {

// Gives the dialog either the notices its loopback server was configured with or records built in
// place, then compares the dialog's page index, its dots and the document laid out in the web
// view. The paragraph ids in the notices' HTML are how the tests tell which page is loaded.
// Dialog() looks the object up afresh at each use and returns null once the dialog has closed. The
// last test needs no scene and compares the finished page as a string.
constexpr const char* kPanel = "UICanvas/DialogCanvas/NoticeDialogSlot/DialogPanel";

TestServerOptions ThreeNotices() {
    TestServerOptions options;
    // The releases lie one day, or 86,400,000 ms, apart, so each notice has a date of its own,
    // from 01.03.2026 for id 1 to 03.03.2026 for id 3. The dialog test expects them newest first.
    options.economyToml = R"(
[[notices]]
id = 1
title = "First"
html = "<p id='n1'>Spring<span><o:p></o:p></span> event</p>"
release_ms = 1772366400000

[[notices]]
id = 2
title = "Second"
html = "<p id='n2'>New levels</p>"
release_ms = 1772452800000

[[notices]]
id = 3
title = "Third"
html = "<p id='n3'>Maintenance</p>"
release_ms = 1772539200000
)";
    return options;
}

std::string P(const char* child) {
    return std::string(kPanel) + "/" + child;
}

class NoticeDialogTest : public HomePopupsTest {
protected:
    // The notices have to go through the base constructor, because the server is built there from
    // these options.
    NoticeDialogTest() : HomePopupsTest({1080, 1920}, ThreeNotices()) {}

    std::vector<NoticeItemsItem> ServerNotices() {
        NoticeListReq request;  // page 1, size 3, as the home page asks
        auto page = Call<BasePageBean<NoticeItemsItem>>(Api::GetNoticePageList, request);
        // A fatal assertion cannot be used in a function that returns a value. A failed call is
        // therefore recorded here and yields an empty list, which the caller's size check then
        // stops on.
        EXPECT_TRUE(page);
        return page ? page->Items : std::vector<NoticeItemsItem>{};
    }
    NoticeDialog* Dialog() const {
        GameObject* root = Find("UICanvas/DialogCanvas/NoticeDialogSlot");
        return root ? root->GetComponent<NoticeDialog>() : nullptr;
    }
    // Which notice the web view shows, by the id of its paragraph.
    std::string ShownNoticeId() {
        Frame(2);  // laid out on the frames after the load
        for (const char* id : {"n1", "n2", "n3"})
            if (Dialog()->webView->ElementRect(std::string("#") + id)) return id;
        // Reached when none of the three paragraphs is laid out, so a blank page fails the
        // comparison with a readable word. The dialog must be open, as its pointer is not checked
        // above.
        return "none";
    }
};

TEST_F(NoticeDialogTest, ThreeNoticesPageBothWaysWithWrapAround) {
    ASSERT_NO_FATAL_FAILURE(SignUp());
    std::vector<NoticeItemsItem> notices = ServerNotices();
    ASSERT_EQ(notices.size(), 3u);
    int answers = 0;
    // Starts as false and so says nothing by itself; the counter beside it shows whether an answer
    // came at all.
    bool answer = false;
    HomePopups::ShowNotices(notices, [&](bool result) { ++answers, answer = result; });
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_FALSE(Dialog()->webView->gameObject()->activeSelf()) << "shown once the open animation ended";
    Open();
    ASSERT_TRUE(Dialog()->webView->gameObject()->activeInHierarchy());
    EXPECT_EQ(Dialog()->webView->color, Color::FromBytes(0xE5, 0xE5, 0xE5));

    // Belongs to the open dialog, so this reference must not be used after Confirm has closed it.
    PointCtrolSc& dots = *Dialog()->pointCtrolSc;
    ASSERT_EQ(dots.pointCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dots.PointAt(i)->name(), "Point-" + std::to_string(i));

    struct Step {
        const char* button;  // null: none, the first page as it opened
        int page;
        const char* date;
        const char* noticeId;
    };
    // Page p shows notice 3 - p, so page 2 shows n1. Going back from page 0 wraps to 2, and two
    // steps forward from page 1 pass 2 and wrap to 0.
    const Step steps[] = {
        {nullptr, 0, "03.03.2026", "n3"},          {"Pager/Previous", 2, "01.03.2026", "n1"},
        {"Pager/Previous", 1, "02.03.2026", "n2"}, {"Pager/Next", 2, "01.03.2026", "n1"},
        {"Pager/Next", 0, "03.03.2026", "n3"},     {"Pager/Next", 1, "02.03.2026", "n2"},
    };
    for (const Step& step : steps) {
        if (step.button) ASSERT_TRUE(Tap(P(step.button))) << step.button;
        SCOPED_TRACE(step.button ? step.button : "opened");
        EXPECT_EQ(Dialog()->shownPage(), step.page);
        EXPECT_EQ(dots.SelectIndex, step.page);
        // Looks at all three dots, so one left lit from the page before fails as well as one that
        // did not light up.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(dots.IsShownSelected(i), i == step.page) << "dot " << i;
        EXPECT_EQ(TextAt(P("DateText")), step.date);
        EXPECT_EQ(ShownNoticeId(), step.noticeId);
    }

    ASSERT_TRUE(Tap(P("Confirm")));
    EXPECT_EQ(answers, 0) << "the answer waits for the close animation";
    Close();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(answer);
    EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(NoticeDialogTest, CancelCloseAndBackAnswerFalse) {
    std::vector<NoticeItemsItem> notices(1);
    notices[0].NoticeContent = "<p id='n1'>One</p>";
    // A failed assertion inside one of these functions leaves only that function. The loop goes
    // on, and the checks after the closing time then fail too.
    const std::vector<std::function<void()>> ways = {
        [&] { ASSERT_TRUE(Tap(P("Cancel"))); },
        [&] { ASSERT_TRUE(Tap(P("CloseButton"))); },
        [&] { Back(); },
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        // New for each way of closing; a list of exactly one false proves both the value and that
        // it came once.
        std::vector<bool> answers;
        HomePopups::ShowNotices(notices, [&](bool result) { answers.push_back(result); });
        Open();
        EXPECT_EQ(Dialog()->pointCtrolSc->pointCount(), 1);
        ways[i]();
        Close();
        EXPECT_THAT(answers, ::testing::ElementsAre(false));
        EXPECT_EQ(Dialog(), nullptr);
    }
}

TEST_F(NoticeDialogTest, TheWebViewCoversThePlaceholderAsItChanges) {
    std::vector<NoticeItemsItem> notices(1);
    notices[0].NoticeContent = "<p id='n1'>One</p>";
    HomePopups::ShowNotices(notices, nullptr);
    Open();
    auto covers = [&] {
        // The web view catches up with its placeholder on a frame, so one is stepped before the
        // corners are compared, each within half a unit.
        Frame();
        const auto area = Dialog()->webViewArea->GetWorldCorners();
        const auto view = Dialog()->webView->transform()->GetWorldCorners();
        for (int i = 0; i < 4; ++i)
            if (std::abs(area[i].x - view[i].x) > 0.5f || std::abs(area[i].y - view[i].y) > 0.5f)
                return false;
        return true;
    };
    EXPECT_TRUE(covers());
    const Vector2 before = Dialog()->webView->transform()->rect().size();
    Find(std::string(kPanel))->transform()->SetSizeDelta({700, 1100});  // a smaller panel
    EXPECT_TRUE(covers());
    // Needed beside covers(), which would also hold if neither the placeholder nor the web view
    // had changed size.
    EXPECT_LT(Dialog()->webView->transform()->rect().width, before.x) << "laid out again at the new width";
}

TEST_F(NoticeDialogTest, ALongerListShowsTheFirstThree) {
    std::vector<NoticeItemsItem> notices(40);
    for (size_t i = 0; i < notices.size(); ++i)
        notices[i].NoticeContent = "<p id='n" + std::to_string(i + 1) + "'>x</p>";
    HomePopups::ShowNotices(notices, nullptr);
    Open();
    EXPECT_EQ(Dialog()->pointCtrolSc->pointCount(), 3);
    ASSERT_TRUE(Tap(P("Pager/Previous")));
    // Wrapping happens within the three pages shown, not the forty passed in. Stopping at the
    // fortieth would give none here, since only n1 to n3 are looked for.
    EXPECT_EQ(ShownNoticeId(), "n3") << "previous from the first is the third";
}

TEST_F(NoticeDialogTest, AnEmptyListOpensNothingAndNeverAnswers) {
    int answers = 0;
    HomePopups::ShowNotices({}, [&](bool) { ++answers; });
    // Time for a full opening and closing passes, so that a dialog or an answer that came late
    // would still be caught.
    Open();
    Close();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(dialogHost_->childCount(), 0u);
    EXPECT_EQ(answers, 0);
}

TEST(NoticePageTest, TheResidueSpansAreRemovedAndTheBodyWrapped) {
    NoticeItemsItem notice;
    // Four empty residue spans, at the start, doubled inside the paragraph and after it, must go
    // without taking the space before "world". The last span holds an x, so it is content and
    // stays.
    notice.NoticeContent =
        "<span><o:p></o:p></span><p>Hello<span><o:p></o:p></span><span><o:p></o:p></span> "
        "world</p><span><o:p></o:p></span><span><o:p>x</o:p></span>";
    EXPECT_EQ(NoticeDialog::PageHtml(notice),
              "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"UTF-8\">\n"
              "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\n"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
              "<title>Document</title>\n</head>\n<body>\n"
              "<p>Hello world</p><span><o:p>x</o:p></span>\n</body>\n</html>\n");
}

}  // namespace
}  // namespace ts::testhome
