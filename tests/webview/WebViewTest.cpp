/*
 * Loads markup into the fixture's WebView and checks the result through element boxes, content
 * height, opened links and pixels read back from the software renderer. Layout results such as
 * contentHeight can be read straight after LoadHtml, but pixel checks see the picture stored by
 * the last Frame call, so a frame has to follow each change. The texture and text caches are
 * shared beyond a single view, so tests that use them restore what they changed or compare against
 * an earlier reading. Later tests cover oversized and malformed markup, refused addresses and
 * creation through the component registry.
 */
#include <chrono>
#include <string>

#include "engine/render/TextRunCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UIRegistration.h"
#include "engine/webview/HtmlContainer.h"
#include "engine/webview/WebView.h"
#include "engine/webview/WebViewRegistration.h"
#include "tests/webview/WebViewFixture.h"

namespace ts::testwebview {
namespace {

TEST_F(WebViewTest, NoticeShowsTextListImageAndChineseOverTheBackground) {
    const std::string html =
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"UTF-8\"><title>Document</title></head><body>"
        "<h1 id=\"title\">Server maintenance</h1>"
        "<p id=\"para\">On <b>Friday</b> the game pauses for <i>two hours</i>. Your diamonds are safe.</p>"
        "<ul id=\"list\"><li>Rankings are kept</li><li>Tasks restart at noon</li></ul>"
        "<p><img id=\"img\" src=\"" +
        SolidPngDataUrl(48, 32, Color::FromBytes(220, 30, 30)) +
        "\"></p>"
        "<p id=\"zh\">服务器维护期间请勿充值。</p>"
        "<p id=\"hi\">रखरखाव के दौरान खेल बंद रहेगा।</p>"
        "</body></html>";
    view_->LoadHtml(html);
    Frame();
    Save("webview-notice.png");

    const Rect title = BoxOf("#title"), para = BoxOf("#para"), list = BoxOf("#list"), img = BoxOf("#img"),
               zh = BoxOf("#zh"), hi = BoxOf("#hi");
    // Blocks stack in order, and the image keeps its size.
    EXPECT_LT(title.yMax(), para.y + 1);
    // The extra unit lets neighbouring boxes overlap by less than one unit, so fractional
    // positions do not fail the order check.
    EXPECT_LT(para.yMax(), list.y + 1);
    EXPECT_LT(list.yMax(), img.y + 1);
    EXPECT_LT(img.yMax(), zh.y + 1);
    EXPECT_EQ(img.width, 48);
    EXPECT_EQ(img.height, 32);

    // The first element spells out its pair type and the others take theirs from it. Dark needs a
    // channel sum below 1.2, while the grey background sums to about 2.7, so bare background never
    // counts as text.
    for (const auto& [name, box] :
         {std::pair{"title", title}, {"para", para}, {"list", list}, {"zh", zh}, {"hi", hi}})
        EXPECT_GT(CountIn(box, Dark), 40) << name << " shows text";
    const Color red = Color::FromBytes(220, 30, 30);
    // Up to four pixels may differ from the source colour; the rest of the 48 × 32 must match.
    EXPECT_GE(CountIn(img, [&](Color c) { return Near(c, red); }), 48 * 32 - 4);
    // The list's bullets sit left of its items' text.
    EXPECT_GT(CountIn(Rect{list.x, list.y, 26, list.height}, Dark), 10);

    // Below the page and between the lines: the background colour; outside the view: nothing.
    const float pageBottom = view_->contentHeight();
    // Guards the strip measured below: it starts 5 units under the page and ends 5 above the
    // view's bottom edge, so a taller page would leave it little or no height.
    ASSERT_LT(pageBottom, kViewH - 50);
    // Requires every pixel of the strip to be background, across the full 400 units of width, so a
    // single stray mark fails.
    EXPECT_EQ(CountIn(Rect{0, pageBottom + 5, kViewW, kViewH - pageBottom - 10},
                      [&](Color c) { return Near(c, kGrey, 0.005f); }),
              static_cast<int>(kViewW) * static_cast<int>(kViewH - pageBottom - 10));
    // x = 20 and x = 460 lie on either side of the view, which covers 40 to 440.
    EXPECT_TRUE(Near(At(20, 400), Color::Black()));
    EXPECT_TRUE(Near(At(460, 400), Color::Black()));
}

TEST_F(WebViewTest, HeightGrowsWithContentAndFollowsTheWidth) {
    view_->LoadHtml("<p>One line.</p>");
    const float one = view_->contentHeight();
    EXPECT_GT(one, 10);
    std::string many;
    for (int i = 0; i < 12; ++i) many += "<p>Paragraph " + std::to_string(i) + " of a longer notice.</p>";
    view_->LoadHtml(many);
    const float twelve = view_->contentHeight();
    // Twelve paragraphs have to exceed eight times the height of one, not twelve times, since
    // margins need not add up in proportion.
    EXPECT_GT(twelve, one * 8);
    Frame();
    // The scrolled content object takes the page height, which is what gives the scroll view its
    // range. It is checked after a frame, unlike contentHeight.
    EXPECT_EQ(view_->content()->size().y, twelve);

    // A narrower view wraps the lines: laid out again, taller.
    view_->rectTransform()->SetSizeDelta({150, kViewH});
    Frame();
    // Going from 400 to 150 units wide wraps the paragraphs. The factor of 1.3 shows real extra
    // lines without depending on exact font metrics.
    EXPECT_GT(view_->contentHeight(), twelve * 1.3f);
}

TEST_F(WebViewTest, WebLinksOpenInTheBrowserAndOtherSchemesDoNothing) {
    // The second argument is the page's base address: "rules.html" under /board/ becomes
    // /board/rules.html, while the absolute link is left alone.
    view_->LoadHtml(
        "<p><a id=\"web\" href=\"https://example.com/news?id=7\">Read the news</a></p>"
        "<p><a id=\"rel\" href=\"rules.html\">Rules</a></p>"
        "<p><a id=\"js\" href=\"javascript:alert(1)\">Run script</a></p>"
        "<p><a id=\"file\" href=\"file:///etc/passwd\">A file</a></p>"
        "<p id=\"plain\">No link here</p>",
        "https://notices.example.com/board/");
    Frame();
    // Taps the middle of an element's box. ScreenOf assumes an unscrolled page, which holds here
    // because the test never scrolls.
    const auto tap = [&](const std::string& selector) {
        const Rect box = BoxOf(selector);
        driver_.Tap(ScreenOf(box.center()));
        Frame();
    };
    tap("#web");
    tap("#rel");
    tap("#js");
    tap("#file");
    tap("#plain");
    EXPECT_EQ(platform_.browser.opened,
              (std::vector<std::string>{"https://example.com/news?id=7",
                                        "https://notices.example.com/board/rules.html"}));
    // The browser double records what it turns down, so an empty list shows that the script and
    // file links were stopped before they reached it.
    EXPECT_TRUE(platform_.browser.refused.empty());
}

TEST_F(WebViewTest, DragAndWheelScrollTheContent) {
    std::string html = "<h2>Top</h2>";
    for (int i = 0; i < 40; ++i)
        html += "<p id=\"p" + std::to_string(i) + "\">Line " + std::to_string(i) +
                (i == 8 ? " is the one we follow.</p>" : ".</p>");
    view_->LoadHtml(html);
    Frame();
    // The page must be more than twice the view's height, or the drags below could run into its
    // end too early.
    ASSERT_GT(view_->contentHeight(), kViewH * 2);
    const Rect followed = BoxOf("#p8");
    const int ink = CountIn(followed, Dark);
    EXPECT_GT(ink, 100);

    // World y points up, so moving from 300 to 500 pushes the page up by 200. The bounds of 150
    // and 330 allow for a drag that starts late and for the inertia that follows.
    driver_.Drag({240, 300}, {240, 500}, 60);  // slowly: inertia adds a little
    driver_.StepSeconds(2);
    Frame();
    const float dragged = view_->content()->anchoredPosition().y;
    EXPECT_GT(dragged, 150);
    EXPECT_LT(dragged, 330);
    // The line is drawn where the scrolled page puts it, and its old place shows a shorter line.
    EXPECT_NEAR(CountIn(followed, Dark, std::round(dragged)), ink, ink / 10.0);
    EXPECT_LT(CountIn(followed, Dark), ink * 2 / 3);

    driver_.Scroll({0, -3}, {240, 400});
    Frame();
    driver_.StepSeconds(1);
    // Checks that the wheel moved the page at all, not in which direction or how far.
    EXPECT_NE(view_->content()->anchoredPosition().y, dragged);

    // Dragging far past the end comes back to the last page of content.
    driver_.Drag({240, 150}, {240, 690}, 5);
    driver_.Drag({240, 150}, {240, 690}, 5);
    driver_.Drag({240, 150}, {240, 690}, 5);
    // Leaves time for the overshoot to spring back before the position is read.
    driver_.StepSeconds(5);
    // The furthest resting offset is the page height less the view height: a page of 1500 units in
    // this view of 600 would stop at 900.
    EXPECT_NEAR(view_->content()->anchoredPosition().y, view_->contentHeight() - kViewH, 1.0f);
}

TEST_F(WebViewTest, HugeAndDeeplyNestedPagesNeitherCrashNorHang) {
    const auto started = std::chrono::steady_clock::now();
    std::string deep;
    // None of these 200000 elements is closed, so without a depth limit any recursive walk over
    // the tree would go equally deep.
    for (int i = 0; i < 200000; ++i) deep += "<div>";
    deep += "deep text";
    view_->LoadHtml(deep);
    Frame();
    EXPECT_EQ(view_->state(), WebView::PageState::Shown);
    EXPECT_GT(view_->contentHeight(), 0);

    std::string spans;
    // Inline elements take a different layout path from blocks; this opens 150000 of them around a
    // single letter.
    for (int i = 0; i < 50000; ++i) spans += "<span><b><i>";
    view_->LoadHtml(spans + "x");
    Frame();

    std::string huge;
    while (huge.size() < (size_t{3} << 20)) huge += "<p>filler text, 好 ";
    // A little over 3 MiB of unclosed paragraphs. The text includes a three-byte character, so a
    // cut at a byte limit could fall inside one.
    view_->LoadHtml(huge);
    Frame();
    EXPECT_EQ(view_->state(), WebView::PageState::Shown);
    EXPECT_GT(view_->contentHeight(), kViewH);

    // Closing tags in the wrong order, closing tags without an opening one, empty angle brackets
    // and an unknown entity: the parser has to recover from them all.
    view_->LoadHtml(
        "<p><b><i>unclosed <table><tr><td>cell<td>cell</table></i></p></div></span><<>>&bogus;</p>");
    Frame();
    EXPECT_EQ(view_->state(), WebView::PageState::Shown);
    // Generous: the point is that nothing grows with the square of the nesting.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

TEST_F(WebViewTest, HostileMarkupAndStylesShowWithoutCrashing) {
    const std::string cases[] = {
        "<style>* { display: table-cell }</style><p>x</p>",  // a root that is a table part
        "<style>html { display: table-row }</style><p>x</p>",
        "<style>p{color:red;;;}}}{{{ @media (max-width:1px){p{}}</style><p>x</p>",
        "<table><tr><td colspan=100000 rowspan=100000>x</td></tr><tr><td colspan=-5>y</td></tr></table>",
        "<img width=99999999 height=99999999 src='data:image/png;base64,AAAA'>",
        "<p style='font-size:100000px'>big</p><p style='font-size:-4px;line-height:99999'>odd</p>",
        "<div style='position:fixed;top:0'>f</div><div style='float:left;width:50%'>a</div>",
        "<style>*{position:absolute; left:-100%; width:1000%}</style><p>x</p>",
        "<p>\xff\xfe\xc0\xaf broken UTF-8 \xe4\xb8</p>",
        "<svg><foreignObject><p>x</p></foreignObject></svg><frameset><frame src='x'></frameset>",
        "<div style='overflow:hidden;height:10px'><p>clipped</p><p>clipped</p></div>",
    };
    // The same view takes the cases one after another, so a page that left it in a bad state would
    // also show up in the cases that follow.
    for (const std::string& html : cases) {
        view_->LoadHtml(html);
        Frame();
        EXPECT_EQ(view_->state(), WebView::PageState::Shown) << html;
    }
}

TEST_F(WebViewTest, OnlyWebPagesAreFetched) {
    std::vector<bool> results;
    view_->onPageLoaded = [&](bool ok) { results.push_back(ok); };
    view_->LoadUrl("file:///etc/passwd");
    view_->LoadUrl("javascript:alert(1)");
    // Checked without stepping a frame: for a refused address the callback has to run before
    // LoadUrl returns, once per call.
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_EQ(view_->state(), WebView::PageState::Failed);
}

TEST_F(WebViewTest, ImagesFromResourcePathsAndRefusedOnes) {
    // A resource folder with one picture in it.
    const auto folder =
        std::filesystem::temp_directory_path() / ("webview-res-" + std::to_string(::getpid()));
    // The process id in the folder name keeps test processes that run at the same time from
    // sharing or deleting each other's files.
    std::filesystem::create_directories(folder / "Image" / "notice");
    ASSERT_TRUE(
        SavePng(*Texture::Solid(30, 20, Color::FromBytes(20, 160, 40)), folder / "Image/notice/badge.png")
            .ok());
    TextureCache& cache = TextureCache::Shared();
    // The cache is shared, so its folders are remembered here and put back below; otherwise later
    // tests would look in a folder that has been deleted.
    const auto previous = cache.folders();
    cache.SetFolders({folder});

    // A PNG header that claims 100000 × 100000 pixels (a few bytes that would decode to 40 GB).
    std::string bomb = SolidPng(2, 2, Color::White());
    // In a PNG the width is stored at byte 16 and the height at byte 20, each as four big-endian
    // bytes; 00 01 86 A0 is 100000. The explicit length of 4 is needed because the literal starts
    // with a zero byte, which would otherwise end the string at once.
    for (int i : {16, 20}) bomb.replace(static_cast<size_t>(i), 4, std::string("\x00\x01\x86\xA0", 4));
    view_->LoadHtml(
        "<p><img id=\"res\" src=\"Image/notice/badge.png\"></p>"
        "<p><img id=\"noext\" src=\"Image/notice/badge\"></p>"
        "<p><img id=\"broken\" src=\"data:image/png;base64,@@@\" width=\"20\" height=\"20\"></p>"
        "<p><img src=\"data:image/png;base64," +
        Base64(bomb) +
        "\"></p>"
        "<p><img src=\"../../etc/badge.png\"><img src=\"/tmp/badge.png\"><img "
        "src=\"file:///tmp/x.png\"></p>");
    Frame();
    // Restored after the frame, when the page has been loaded and drawn. The checks below read the
    // view and the stored picture, not the folder.
    cache.SetFolders(previous);
    std::filesystem::remove_all(folder);

    // Of the seven images in the page, the broken data, the oversized header and the three paths
    // outside the resource folder must add nothing to the count.
    EXPECT_EQ(view_->container().loadedImages(), 2);  // the two names of the resource
    EXPECT_EQ(BoxOf("#res").width, 30);
    EXPECT_EQ(BoxOf("#noext").height, 20);
    EXPECT_EQ(CountIn(BoxOf("#res"), [](Color c) { return Near(c, Color::FromBytes(20, 160, 40)); }),
              30 * 20);
    EXPECT_EQ(BoxOf("#broken").width, 20);  // a broken image keeps the size the page gave it
}

// Data addresses are read as browsers read them: Base64 without its "=" fill, with the URL-safe
// letters or broken by blanks, and percent-escaped bytes.
TEST_F(WebViewTest, DataAddressesAreReadForgivingly) {
    const std::string png = SolidPng(10, 6, Color::FromBytes(30, 60, 200));
    // urlSafe is copied before the fill is stripped below, so it keeps any "=" and tests the
    // changed letters on their own.
    std::string unfilled = Base64(png), urlSafe = unfilled;
    while (!unfilled.empty() && unfilled.back() == '=') unfilled.pop_back();
    for (char& c : urlSafe) c = c == '+' ? '-' : c == '/' ? '_' : c;
    std::string spaced = Base64(png);
    // Puts a line break and two blanks after the second group of four letters, as wrapped markup
    // would.
    spaced.insert(8, "\n  ");
    std::string escaped;
    // Escapes each byte, printable or not: 0x89, the first byte of a PNG, becomes "%89". The
    // unsigned loop variable lets its address be viewed as a byte span.
    for (unsigned char c : png) escaped += "%" + ToHex(std::span<const std::uint8_t>(&c, 1));
    const std::string sources[] = {"data:image/png;base64," + unfilled, "data:image/png;base64," + urlSafe,
                                   "data:image/png;base64," + spaced, "data:image/png," + escaped};
    std::string html;
    for (const std::string& src : sources) html += "<p><img src=\"" + src + "\"></p>";
    view_->LoadHtml(html);
    Frame();
    EXPECT_EQ(view_->container().loadedImages(), 4);
}

TEST_F(WebViewTest, AnUnchangedPageNeverRasterisesItsTextAgain) {
    view_->LoadHtml("<h1>Title</h1><p>Some <b>bold</b> and <i>italic</i> words, 中文 and हिन्दी.</p>");
    Frame();
    // The counter belongs to a shared cache and may already include other tests' text, so it is
    // read after the first frame and compared with itself, not with a fixed number.
    const size_t rasterised = TextRunCache::Shared().rasterised();
    Frame(3);
    EXPECT_EQ(TextRunCache::Shared().rasterised(), rasterised);
}

TEST_F(WebViewTest, TemplatesCreateTheViewByName) {
    ComponentRegistry registry;
    RegisterUIComponents(registry);
    RegisterWebViewComponents(registry);
    GameObject* go = view_->gameObject()->parent()->AddChild("FromTemplate");
    // Switching the object off before the component is added keeps the view from waking until
    // SetActive(true) below, so the field and the page are set on a view that has not started.
    go->SetActive(false);
    Component* component = registry.Find("WebView")->create(*go);
    ASSERT_TRUE(registry.SetField(*component, "raycastTarget", FieldValue::Bool(false)).ok());
    // The cast relies on the registry creating a WebView under the name "WebView".
    auto* view = static_cast<WebView*>(component);
    view->LoadHtml("<p>Loaded before the view woke up.</p>");
    go->SetActive(true);
    EXPECT_FALSE(view->raycastTarget);
    ASSERT_NE(view->scrollRect(), nullptr);
    ASSERT_NE(view->content(), nullptr);
    // Waking has to build the scroll view and its content under the new object, and the page
    // loaded earlier must have been kept and laid out in it.
    EXPECT_EQ(view->content()->gameObject()->parent(), go);
    EXPECT_GT(view->contentHeight(), 10);
    EXPECT_EQ(view->content()->size().y, view->contentHeight());
}

}  // namespace
}  // namespace ts::testwebview
