#pragma once
// WebView: an HTML page shown inside a rect (notices, rules pages), laid out by litehtml and drawn
// through the engine's renderer, text layer and masks.
//
// Structure. The view's own object is the viewport: it draws its background colour (`color`),
// masks its content (RectMask2D) and scrolls it vertically (ScrollRect, by drag and wheel). A
// child "Content" spans the viewport's width and is as tall as the laid-out page; its
// WebPageGraphic draws the part of the page inside the mask and turns taps into link clicks.
//
//     WebView* view = placeholder->AddComponent<WebView>();
//     view->SetBackgroundColor(Color::FromBytes(0xE5, 0xE5, 0xE5));
//     view->LoadHtml("<h1>Notice</h1><p>…</p>");
//
// Pages. LoadHtml shows a string (bounded first, see HtmlInput.h), LoadUrl fetches a page with a
// GET through WebRequests (http and https only) and shows it when it arrives, relative addresses
// resolving against it. One CSS pixel is one canvas unit. The page is laid out again only when
// the viewport's width changes or an image arrives that changes the layout, never per frame.
//
// Links. A tapped http or https link goes to the platform's browser (Platform::Browser); other
// schemes (javascript:, file:, ...) do nothing. `onLinkClicked`, when set, takes every resolved
// address instead and decides itself.
//
// Lifetime. A page request or image fetch still running when the view is destroyed or loads
// something else is aborted; no callback reaches a dead view.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/web/WebRequests.h"
#include "engine/webview/HtmlInput.h"

namespace litehtml {
class context;
class css;
class document;
}  // namespace litehtml

namespace ts {

class HtmlContainer;
class ScrollRect;
class WebView;

// Draws the page of a WebView on its content object and hands taps to it.
class WebPageGraphic : public Graphic, public IPointerClickHandler {
public:
    Ref<WebView> view;
    void Draw(GraphicPainter& painter, const GraphicDrawState& state) override;
    void OnPointerClick(PointerEventData& e) override;
};

class WebView : public Graphic {
public:
    enum class PageState { Empty, Loading, Shown, Failed };

    HtmlLimits limits;
    // Extra certificate authorities (PEM) the view's own requests trust (a server of one's own).
    std::optional<std::filesystem::path> caBundle;
    // Where pages and images are fetched; null: the view's own, made on first use and polled in
    // Update. An outside one is polled by its owner and must outlive the view.
    WebRequests* web = nullptr;
    // Takes every clicked link (resolved); null: http(s) links open in the platform's browser.
    std::function<void(const std::string& url)> onLinkClicked;
    // After LoadUrl: true when the page arrived and is shown, false when it could not be fetched.
    std::function<void(bool ok)> onPageLoaded;

    WebView();
    ~WebView() override;

    void SetBackgroundColor(Color c) { color = c; }
    // Shows an HTML text; relative addresses resolve against `baseUrl` ("" for none: images then
    // come from data: addresses and resource paths).
    void LoadHtml(std::string_view html, std::string baseUrl = {});
    // Fetches an http(s) page and shows it; anything else fails at once (onPageLoaded(false)).
    void LoadUrl(std::string url);
    // Shows nothing.
    void Clear();

    PageState state() const { return state_; }
    // The laid-out page's height in canvas units (0 before a layout).
    float contentHeight() const { return static_cast<float>(layoutHeight_); }
    // The box of the first element matching a CSS selector, in page coordinates (canvas units, y
    // down from the page's top-left corner), or nothing.
    std::optional<Rect> ElementRect(const std::string& selector) const;
    ScrollRect* scrollRect() const;
    RectTransform* content() const;
    HtmlContainer& container() { return *container_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Draw(GraphicPainter& painter, const GraphicDrawState& state) override;

    // For WebPageGraphic: draws the page with its top-left corner at `topLeft` (local units of the
    // painter), only what lies in `visible` (page coordinates); and a tap at a page point.
    void DrawPage(GraphicPainter& painter, Vector2 topLeft, const Rect& visible);
    void ClickAt(Vector2 pagePoint);

private:
    WebRequests& Requests();
    void ResetContainer();
    void ShowPage(std::string_view html, std::string baseUrl);
    void LayOut(bool force);
    void OpenLink(const std::string& url);

    std::unique_ptr<WebRequests> ownWeb_;  // before the container: it must outlive the fetches
    std::unique_ptr<HtmlContainer> container_;
    std::unique_ptr<litehtml::context> context_;
    std::unique_ptr<litehtml::css> enforcedStyles_;
    std::shared_ptr<litehtml::document> document_;
    Ref<ScrollRect> scroll_;
    Ref<WebPageGraphic> page_;
    PageState state_ = PageState::Empty;
    WebRequestId pageRequest_ = 0;
    int layoutWidth_ = -1;
    int layoutHeight_ = 0;
    bool relayout_ = false;
};

}  // namespace ts
