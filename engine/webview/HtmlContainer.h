#pragma once
// HtmlContainer: what the HTML layout engine (litehtml) draws and measures with, over the
// engine's renderer and text layer.
//
// Coordinates. The document is laid out in canvas units with y pointing down from its top-left
// corner, one CSS pixel per unit. While drawing, BeginDraw gives the local point of the document's
// top-left corner and the painter of the graphic that shows it; every box is turned into the
// graphic's local space (y up) and goes through the painter, so canvas scaling and masks apply.
// Text is rasterised at the size it has on screen and placed on whole output pixels.
//
// Fonts are the text layer's system faces (fontconfig, one face per script, so Chinese and Hindi
// draw), with bold and italic faces of the same families where the system has them and SDL_ttf's
// synthetic styles where not.
//
// Images come from data: addresses (decoded at once), http(s) addresses (fetched through
// WebRequests; a placeholder draws until they arrive, then `onImageReady` asks for a new layout),
// or, in a page without a base address, the engine's resource paths. Loading never blocks a frame.
// Pending fetches are aborted when the container dies, so no callback outlives it.

#include <litehtml/litehtml.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/render/Fonts.h"
#include "engine/render/Texture.h"
#include "engine/web/WebRequests.h"

namespace ts {

class GraphicPainter;

class HtmlContainer final : public litehtml::document_container {
public:
    HtmlContainer();
    ~HtmlContainer();
    HtmlContainer(const HtmlContainer&) = delete;
    HtmlContainer& operator=(const HtmlContainer&) = delete;

    // The address relative links and images resolve against ("" for none).
    void SetBaseUrl(std::string url) { baseUrl_ = std::move(url); }
    const std::string& baseUrl() const { return baseUrl_; }
    // Where images are fetched, asked for on the first http(s) image; empty or giving null:
    // such images are not loaded.
    void SetWebRequests(std::function<WebRequests*()> source) { webSource_ = std::move(source); }
    // The layout's width and the visible height, for the client rect and media queries.
    void SetViewport(int width, int height) {
        viewportWidth_ = width;
        viewportHeight_ = height;
    }
    // An address absolute against the base address (or as given when it cannot be resolved).
    std::string Resolve(std::string_view url) const;

    // A link was clicked: its address, resolved against the base address.
    std::function<void(const std::string& url)> onLinkClicked;
    // An image arrived whose size may change the layout.
    std::function<void()> onImageReady;

    void BeginDraw(GraphicPainter& painter, Vector2 documentTopLeft);
    void EndDraw();

    // Images fetched or decoded (for tests): loaded, still loading.
    int loadedImages() const;
    int loadingImages() const;

    // litehtml::document_container
    litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr font) override;
    int text_width(const char* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr font,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const char* get_default_font_name() const override { return "sans-serif"; }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const char* src, const char* baseurl, bool redraw_on_ready) override;
    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& draw_pos, bool root) override;
    void set_caption(const char*) override {}
    void set_base_url(const char* base_url) override;
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const char* url, const litehtml::element::ptr& el) override;
    void set_cursor(const char*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const char*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    struct Font;
    struct Image {
        TexturePtr texture;
        bool loading = false;
        WebRequestId request = 0;
    };

    static constexpr int kMaxRemoteImages = 64;
    static constexpr size_t kMaxHeldRuns = 8192;

    Font* FontOf(litehtml::uint_ptr handle) const;
    const TexturePtr& RunTexture(FontLibrary& fonts, Script face, int pixelSize, const std::string& text);
    std::string ImageKey(const char* src, const char* baseurl) const;
    const Image* FindImage(const char* src, const char* baseurl) const;
    void FillDocumentRect(float x, float y, float width, float height, litehtml::web_color color);
    void DrawDisc(float cx, float cy, float radius, float innerRadius, litehtml::web_color color);

    std::string baseUrl_;
    std::function<WebRequests*()> webSource_;
    WebRequests* web_ = nullptr;  // once asked for
    int viewportWidth_ = 0;
    int viewportHeight_ = 0;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::unordered_map<std::string, Image> images_;
    int remoteImages_ = 0;
    std::unordered_map<std::string, TexturePtr> runTextures_;  // the runs this page drew
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);    // image callbacks hold it weakly

    GraphicPainter* painter_ = nullptr;
    Vector2 origin_;
    int pushedClips_ = 0;
};

}  // namespace ts
