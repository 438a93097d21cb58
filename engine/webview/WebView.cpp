/*
 * Shows an HTML page inside a scrolling, masked UI element, with litehtml doing the parsing,
 * layout and drawing. Text from LoadHtml, or a body fetched by LoadUrl, goes to ShowPage, which
 * builds a fresh container and document and lays them out. Update then repeats the layout when the
 * width changes or an image arrives. WebPageGraphic sits on the scrolled content object and passes
 * draws and clicks back to the view in page coordinates. The document keeps plain pointers to the
 * container, so it has to be released before the container is replaced.
 */
#include "engine/webview/WebView.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/GraphicPainter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/RectMask2D.h"
#include "engine/webview/HtmlContainer.h"
#include "engine/widgets/ScrollRect.h"

namespace ts {
namespace {

// The default look of the elements, before the page's own styles.
constexpr const char* kDefaultStyles = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4,
h5, h6, noframes, ol, p, ul, center, dir, hr, menu, pre, article, aside, footer, header, main,
nav, section, figure, figcaption, details, summary, legend { display: block; }
head, script, style, title, meta, link, base, template, noscript { display: none; }
html { color: #222222; }
body { margin: 8px; line-height: 1.4; }
p, blockquote, dl, figure { margin-top: 0.8em; margin-bottom: 0.8em; }
blockquote, figure { margin-left: 30px; margin-right: 30px; }
h1 { font-size: 1.8em; margin-top: 0.6em; margin-bottom: 0.5em; font-weight: bold; }
h2 { font-size: 1.5em; margin-top: 0.7em; margin-bottom: 0.5em; font-weight: bold; }
h3 { font-size: 1.25em; margin-top: 0.8em; margin-bottom: 0.5em; font-weight: bold; }
h4 { font-size: 1.1em; margin-top: 0.9em; margin-bottom: 0.5em; font-weight: bold; }
h5 { font-size: 1em; margin-top: 1em; margin-bottom: 0.5em; font-weight: bold; }
h6 { font-size: 0.9em; margin-top: 1em; margin-bottom: 0.5em; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.85em; }
big { font-size: 1.2em; }
sub { vertical-align: sub; font-size: 0.8em; }
sup { vertical-align: super; font-size: 0.8em; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; margin-top: 0.8em; margin-bottom: 0.8em; }
center { text-align: center; }
a { color: #1a66cc; text-decoration: underline; }
ul, ol, menu, dir { margin-top: 0.6em; margin-bottom: 0.6em; padding-left: 28px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ol[type="a"] { list-style-type: lower-alpha; }
ol[type="i"] { list-style-type: lower-roman; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
ol ol, ul ol { margin-top: 0; margin-bottom: 0; }
li { display: list-item; margin-top: 0.2em; }
dd { margin-left: 30px; }
hr { border-top: 1px solid #bbbbbb; margin-top: 0.6em; margin-bottom: 0.6em; height: 0; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 2px 4px; }
table[border] { border: 1px solid #999999; }
table[border] td, table[border] th { border: 1px solid #999999; }
caption { display: table-caption; text-align: center; }
td[nowrap], th[nowrap] { white-space: nowrap; }
br { display: block; }
)css";

// Applied after the page's own styles: litehtml cannot lay out a root element that is a table
// part (it looks for the root's parent), which `* { display: table-cell }` would make it.
constexpr const char* kEnforcedStyles = "html { display: block !important; }";

bool IsWebAddress(std::string_view url) {
    const auto starts = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace

void WebPageGraphic::Draw(GraphicPainter& painter, const GraphicDrawState& state) {
    WebView* v = view.Get();
    if (!v) return;
    const Rect r = rectTransform()->rect();
    const Vector2 topLeft{r.x, r.yMax()};
    // The part of the page inside the masks, in page coordinates (y down from the top).
    Rect visible{0, 0, r.width, r.height};
    if (state.clipped) {
        // The clip is in the painter's output space, so its corners are taken back through the
        // inverse matrix. All four are needed because under a rotation two opposite corners would
        // not bound the area.
        const Matrix2D inverse = painter.matrix().Inverse();
        Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (Vector2 corner : {state.clip.min(), state.clip.max(), Vector2{state.clip.x, state.clip.yMax()},
                               Vector2{state.clip.xMax(), state.clip.y}}) {
            const Vector2 local = inverse.MultiplyPoint(corner);
            lo = {std::min(lo.x, local.x), std::min(lo.y, local.y)};
            hi = {std::max(hi.x, local.x), std::max(hi.y, local.y)};
        }
        // Flips y: with the top edge at 0, a local range of -500 to -300 becomes page y 300 with
        // height 200.
        visible = Rect{lo.x - topLeft.x, topLeft.y - hi.y, hi.x - lo.x, hi.y - lo.y};
    }
    v->DrawPage(painter, topLeft, visible);
}

void WebPageGraphic::OnPointerClick(PointerEventData& e) {
    WebView* v = view.Get();
    if (!v) return;
    const Vector2 local = rectTransform()->InverseTransformPoint(e.position);
    const Rect r = rectTransform()->rect();
    // Turns the local point into an offset from the page's top-left corner with y down, the space
    // litehtml laid the page out in.
    v->ClickAt({local.x - r.x, r.yMax() - local.y});
}

// The context and the enforced styles are built once and shared by every page of this view.
// Creating the container here means LayOut can use it without a null check, even before a page is
// loaded.
WebView::WebView() : context_(std::make_unique<litehtml::context>()) {
    context_->load_master_stylesheet(kDefaultStyles);
    enforcedStyles_ = std::make_unique<litehtml::css>();
    enforcedStyles_->parse_stylesheet(kEnforcedStyles, nullptr, nullptr, nullptr);
    enforcedStyles_->sort_selectors();
    ResetContainer();
}

// Callers release document_ first. The image callback just sets a flag, which leaves the layout to
// the next Update instead of running it inside the callback. Requests() is called through a
// lambda, so `web` can still be assigned after construction.
void WebView::ResetContainer() {
    container_ = std::make_unique<HtmlContainer>();
    container_->onLinkClicked = [this](const std::string& url) { OpenLink(url); };
    container_->onImageReady = [this] { relayout_ = true; };
    container_->SetWebRequests([this] { return &Requests(); });
}

WebView::~WebView() = default;

// Builds the content object under the view, reusing a mask or scroll component that is already
// there.
void WebView::Awake() {
    if (!GetComponent<RectMask2D>()) gameObject()->AddComponent<RectMask2D>();
    GameObject* content = gameObject()->AddChild("Content");
    RectTransform* rt = content->rectTransform();
    // Anchored along the view's top edge with a top-left pivot: a zero size delta gives it the
    // view's width, and its height grows downwards as LayOut sets it.
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0, 1});
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta({0, 0});
    WebPageGraphic* page = content->AddComponent<WebPageGraphic>();
    page->view = this;
    page_ = page;
    ScrollRect* scroll = GetComponent<ScrollRect>();
    if (!scroll) scroll = gameObject()->AddComponent<ScrollRect>();
    scroll->content = rt;
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll_ = scroll;
    LayOut(true);  // a page loaded before the view woke up
}

void WebView::OnDestroy() {
    // A pageRequest_ of 0 means that no page load is pending.
    if (pageRequest_) Requests().Abort(pageRequest_);
    pageRequest_ = 0;
}

// A supplied `web` takes precedence; otherwise a private instance is made on first use. That
// instance takes caBundle when it is created, so later changes to the field do not reach it.
// Update polls just the private one.
WebRequests& WebView::Requests() {
    if (web) return *web;
    if (!ownWeb_) ownWeb_ = std::make_unique<WebRequests>(WebRequestsOptions{.caBundle = caBundle});
    return *ownWeb_;
}

ScrollRect* WebView::scrollRect() const {
    return scroll_.Get();
}

// Null until Awake has created the page graphic, which is why ShowPage and LayOut test the result.
RectTransform* WebView::content() const {
    WebPageGraphic* page = page_.Get();
    return page ? page->rectTransform() : nullptr;
}

// A pending page load is aborted first, or its result would later replace this text. onPageLoaded
// is not called on this path.
void WebView::LoadHtml(std::string_view html, std::string baseUrl) {
    if (pageRequest_) Requests().Abort(pageRequest_);
    pageRequest_ = 0;
    ShowPage(html, std::move(baseUrl));
}

// Reports its outcome through onPageLoaded. An address that is refused is reported before this
// call returns. On that path, and when the fetch fails, the document shown before stays in place
// and just the state changes.
void WebView::LoadUrl(std::string url) {
    if (pageRequest_) Requests().Abort(pageRequest_);
    pageRequest_ = 0;
    if (!IsWebAddress(url)) {
        Log::Warning("web view: only http and https pages are loaded, not \"" + url + "\"");
        state_ = PageState::Failed;
        if (onPageLoaded) onPageLoaded(false);
        return;
    }
    state_ = PageState::Loading;
    WebRequest request = WebRequest::Get(url);
    request.maxResponseBytes = limits.maxBytes * 4;  // larger pages are cut to maxBytes below anyway
    // The callback holds a Ref instead of `this`, so a result that arrives after the view is gone
    // is dropped.
    Ref<WebView> self = this;
    pageRequest_ = Requests().Send(std::move(request), [self, url](WebResult result) {
        WebView* view = self.Get();
        if (!view) return;
        // Cleared before onPageLoaded runs, so a handler that starts another load does not abort a
        // request that has already finished.
        view->pageRequest_ = 0;
        if (!result.ok()) {
            Log::Warning("web view: cannot load " + url + ": " + result.error);
            view->state_ = PageState::Failed;
            if (view->onPageLoaded) view->onPageLoaded(false);
            return;
        }
        // The requested address becomes the base for the page's relative links and images.
        view->ShowPage(result.body, url);
        if (view->onPageLoaded) view->onPageLoaded(true);
    });
}

void WebView::Clear() {
    if (pageRequest_) Requests().Abort(pageRequest_);
    pageRequest_ = 0;
    document_.reset();
    ResetContainer();
    state_ = PageState::Empty;
    layoutHeight_ = 0;
    // Without a document this sets the content height to 0, leaving nothing to scroll.
    LayOut(true);
}

void WebView::ShowPage(std::string_view html, std::string baseUrl) {
    // A new container per page: the old page's image fetches die with the old one.
    document_.reset();
    ResetContainer();
    // Set before the document is created, so addresses met while parsing can already be resolved.
    container_->SetBaseUrl(std::move(baseUrl));
    const PreparedHtml prepared = PrepareHtml(html, limits);
    if (prepared.truncated)
        Log::Warning("web view: the page is longer than " + std::to_string(limits.maxBytes) +
                     " bytes and is cut");
    if (prepared.droppedTags > 0)
        Log::Warning("web view: " + std::to_string(prepared.droppedTags) + " elements nested deeper than " +
                     std::to_string(limits.maxDepth) + " are flattened");
    // The container and context are passed as plain pointers and must outlive the document. The
    // context brings the default styles, and the last argument brings the enforced ones.
    document_ = litehtml::document::createFromString(prepared.html.c_str(), container_.get(), context_.get(),
                                                     enforcedStyles_.get());
    state_ = document_ ? PageState::Shown : PageState::Failed;
    // Stops any scrolling carried over from the previous page, then returns to the top.
    if (ScrollRect* scroll = scroll_.Get()) scroll->StopMovement();
    if (RectTransform* rt = content()) rt->SetAnchoredPosition({0, 0});
    // Forced, because a new page in a view of unchanged width would otherwise be skipped.
    LayOut(true);
}

// Does nothing unless forced, flagged by an arrived image, or given a new whole-pixel width. A
// width moving from 320.2 to 320.7 floors to 320 both times and costs no layout.
void WebView::LayOut(bool force) {
    const Rect view = rectTransform()->rect();
    const int width = std::max(0, static_cast<int>(std::floor(view.width)));
    if (!force && !relayout_ && width == layoutWidth_) return;
    // Cleared before rendering, so a flag raised during the layout survives until the next Update.
    relayout_ = false;
    layoutWidth_ = width;
    layoutHeight_ = 0;
    container_->SetViewport(width, static_cast<int>(std::floor(view.height)));
    if (document_ && width > 0) {
        // The viewport set above feeds the media queries, so they are evaluated again before
        // render uses the styles they select.
        document_->media_changed();
        document_->render(width);
        layoutHeight_ = document_->height();
    }
    if (RectTransform* rt = content()) rt->SetSizeDelta({0, static_cast<float>(layoutHeight_)});
}

void WebView::Update() {
    // Polled before LayOut so that an image delivered now is laid out in the same frame.
    if (ownWeb_) ownWeb_->Poll();
    LayOut(false);
}

void WebView::Draw(GraphicPainter& painter, const GraphicDrawState&) {
    // Fills the view's own rectangle as the page background; a fully transparent colour needs no
    // mesh.
    if (color.a <= 0) return;
    const Rect r = rectTransform()->rect();
    Mesh& mesh = painter.ScratchMesh();
    mesh.AddRect(r.min(), r.max(), color);
    painter.DrawMesh(mesh, nullptr);
}

void WebView::DrawPage(GraphicPainter& painter, Vector2 topLeft, const Rect& visible) {
    if (!document_ || layoutWidth_ <= 0) return;
    // The extra unit makes up for flooring the start: a visible range from 10.6 to 210.6 gives
    // start 10 and length 201, which reaches 211 and covers it.
    const litehtml::position clip(
        static_cast<int>(std::floor(visible.x)), static_cast<int>(std::floor(visible.y)),
        static_cast<int>(std::ceil(visible.width)) + 1, static_cast<int>(std::ceil(visible.height)) + 1);
    // litehtml calls back into the container while drawing, so the painter and origin must be set
    // around the draw call. They take the place of the device handle, which is passed as 0.
    container_->BeginDraw(painter, topLeft);
    document_->draw(0, 0, 0, &clip);
    container_->EndDraw();
}

// Gives the first match in page coordinates, y down, as of the last layout; empty when there is no
// document or no match.
std::optional<Rect> WebView::ElementRect(const std::string& selector) const {
    if (!document_ || !document_->root()) return std::nullopt;
    litehtml::element::ptr element = document_->root()->select_one(selector);
    if (!element) return std::nullopt;
    const litehtml::position p = element->get_placement();
    return Rect{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.width),
                static_cast<float>(p.height)};
}

void WebView::ClickAt(Vector2 pagePoint) {
    if (!document_) return;
    const int x = static_cast<int>(std::floor(pagePoint.x)), y = static_cast<int>(std::floor(pagePoint.y));
    litehtml::position::vector redraw;
    // The move has to come first, since litehtml presses and releases on the element it last saw
    // under the pointer. A hit on a link then leads through the container's onLinkClicked to
    // OpenLink. The redraw list is ignored because DrawPage draws from the document anew.
    document_->on_mouse_over(x, y, x, y, redraw);
    document_->on_lbutton_down(x, y, x, y, redraw);
    document_->on_lbutton_up(x, y, x, y, redraw);
}

void WebView::OpenLink(const std::string& url) {
    // A handler receives every address, whatever its scheme, and replaces the default action.
    // Without one, http and https addresses go to the platform's browser and others are just
    // logged.
    if (onLinkClicked) {
        onLinkClicked(url);
        return;
    }
    if (!IsWebAddress(url)) {
        Log::Debug("web view: ignored a link to \"" + url + "\"");
        return;
    }
    if (Status opened = Platform::Current().Browser().OpenUrl(url); !opened)
        Log::Warning("web view: cannot open " + url);
}

}  // namespace ts
