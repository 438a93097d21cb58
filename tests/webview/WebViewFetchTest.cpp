// Pages and images fetched from a loopback HTTP peer.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/webview/HtmlContainer.h"
#include "tests/webview/WebViewFixture.h"

namespace ts::testwebview {
namespace {

const Color kBlue = Color::FromBytes(30, 60, 200);

// Serves /page.html (a page with a sized and an unsized image and a relative link), /pic.png and
// /tall.png (held back until Release), /slow.html (held back too) and 404 for anything else.
class PagePeer {
public:
    // Handlers are registered before the listening thread starts, and the constructor returns once
    // the server is running, so a test can request pages at once.
    PagePeer() {
        server_.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<html><body><p id=\"top\">Notice board</p>"
                "<p><img id=\"sized\" src=\"pic.png\" width=\"40\" height=\"30\"></p>"
                "<p><img id=\"tall\" src=\"/tall.png\"></p>"
                "<p><a id=\"rules\" href=\"rules.html\">Rules</a></p></body></html>",
                "text/html");
        });
        // Builds a handler for one image size. The size is captured by value because the handler
        // outlives this call.
        const auto image = [this](int w, int h) {
            return [this, w, h](const httplib::Request&, httplib::Response& res) {
                Wait();
                res.set_content(SolidPng(w, h, kBlue), "image/png");
            };
        };
        server_.Get("/pic.png", image(40, 30));
        server_.Get("/tall.png", image(20, 300));
        server_.Get("/slow.html", [this](const httplib::Request&, httplib::Response& res) {
            Wait();
            res.set_content("<p>late</p>", "text/html");
        });
        server_.set_keep_alive_max_count(1);  // no idle connection holds up the stop
        // Binding before the thread starts fixes the port, so Url can read port_ without a lock.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PagePeer() {
        // Release has to come first: a handler still blocked in Wait would hold up the join until
        // its timeout. The join then ends the thread before the members it uses are destroyed.
        Release();
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void Release() {
        // The flag stays set, so a request that arrives after Release is answered without waiting.
        std::lock_guard lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }

private:
    void Wait() {
        std::unique_lock lock(mutex_);
        // The result is ignored: after ten seconds the handler answers anyway. That is longer than
        // the five seconds of FramesUntil, so a test normally sees held images still pending.
        cv_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
};

class WebViewFetchTest : public WebViewTest {
protected:
    // Runs frames (real time passes for the peer) until `done` or five seconds.
    template <typename Done>
    bool FramesUntil(Done done) {
        // The deadline uses real time because the peer answers on its own threads, however many
        // frames are stepped.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Frame();
        }
        // One more frame draws the state that satisfied `done`, so pixel checks do not read an
        // older picture.
        Frame();
        return true;
    }

    // As a member of the derived fixture, the peer is destroyed before the engine and view in the
    // base class.
    PagePeer peer_;
};

TEST_F(WebViewFetchTest, PageArrivesImagesFollowWithPlaceholdersAndLinksResolveAgainstIt) {
    std::vector<bool> loaded;
    view_->onPageLoaded = [&](bool ok) { loaded.push_back(ok); };
    view_->LoadUrl(peer_.Url("/page.html"));
    EXPECT_EQ(view_->state(), WebView::PageState::Loading);
    ASSERT_TRUE(FramesUntil([&] { return view_->state() == WebView::PageState::Shown; }));
    EXPECT_EQ(loaded, std::vector<bool>{true});

    // While the images load: the sized one is a placeholder of its size, the other takes no room.
    EXPECT_EQ(view_->container().loadingImages(), 2);
    const Rect sized = BoxOf("#sized");
    EXPECT_EQ(sized.width, 40);
    const Color placeholder = Color::FromBytes(224, 224, 224);
    // The tight tolerance matters: the placeholder's 224 and the background's 229 differ by 5/255,
    // about 0.0196, which the default of 0.02 would accept as equal.
    EXPECT_EQ(CountIn(sized, [&](Color c) { return Near(c, placeholder, 0.005f); }), 40 * 30);
    const float before = view_->contentHeight();

    peer_.Release();
    ASSERT_TRUE(FramesUntil([&] { return view_->container().loadingImages() == 0; }));
    EXPECT_EQ(view_->container().loadedImages(), 2);
    EXPECT_EQ(CountIn(BoxOf("#sized"), [&](Color c) { return Near(c, kBlue); }), 40 * 30);
    EXPECT_EQ(BoxOf("#tall").height, 300);
    // The image adds 300 units; asking for 250 leaves room for the line height its paragraph may
    // already have had.
    EXPECT_GE(view_->contentHeight(), before + 250) << "laid out again when the image arrived";

    driver_.Tap(ScreenOf(BoxOf("#rules").center()));
    Frame();
    // The relative link resolves against /page.html, so its last path segment is replaced.
    EXPECT_EQ(platform_.browser.opened, std::vector<std::string>{peer_.Url("/rules.html")});
}

TEST_F(WebViewFetchTest, MissingPagesFailAndAViewDestroyedMidRequestHearsNothing) {
    std::vector<bool> loaded;
    view_->onPageLoaded = [&](bool ok) { loaded.push_back(ok); };
    view_->LoadUrl(peer_.Url("/missing.html"));
    ASSERT_TRUE(FramesUntil([&] { return !loaded.empty(); }));
    EXPECT_EQ(loaded, std::vector<bool>{false});
    EXPECT_EQ(view_->state(), WebView::PageState::Failed);

    loaded.clear();
    view_->LoadUrl(peer_.Url("/slow.html"));
    // The request is still held by the peer here, so the view goes away before any answer exists.
    // view_ must not be used after this.
    Destroy(view_->gameObject());
    Frame();
    peer_.Release();
    // Gives the late answer real time to arrive, and the frames below give it a chance to be
    // delivered, before the list is checked for being empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Frame(5);
    EXPECT_TRUE(loaded.empty());
}

TEST_F(WebViewFetchTest, ANewPageAbortsTheImagesOfTheOldOne) {
    view_->LoadUrl(peer_.Url("/page.html"));
    ASSERT_TRUE(FramesUntil([&] { return view_->state() == WebView::PageState::Shown; }));
    EXPECT_EQ(view_->container().loadingImages(), 2);
    // Both images of the first page are still held when it is replaced. Releasing them afterwards
    // would raise loadedImages if their answers still reached the container.
    view_->LoadHtml("<p>other</p>");
    peer_.Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Frame(5);
    EXPECT_EQ(view_->container().loadedImages(), 0);
    EXPECT_EQ(view_->state(), WebView::PageState::Shown);
}

}  // namespace
}  // namespace ts::testwebview
