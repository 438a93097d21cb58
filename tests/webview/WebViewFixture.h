#pragma once
// The web view fixture: an engine with the UI and render systems drawing into a 480 × 800
// software renderer, an event system, the platform's test doubles (the browser records), and a
// WebView over [40, 440] × [100, 700] of the screen (world: origin bottom-left, y up) with a
// grey background. Helpers read the frame back in page coordinates.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/Encoding.h"
#include "engine/core/Engine.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/platform/TestDoubles.h"
#include "engine/render/Renderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UISystem.h"
#include "engine/webview/HtmlContainer.h"
#include "engine/webview/WebView.h"
#include "engine/widgets/ScrollRect.h"

namespace ts::testwebview {

constexpr int kScreenW = 480, kScreenH = 800;
constexpr float kViewX = 40, kViewY = 100, kViewW = 400, kViewH = 600;
inline const Color kGrey = Color::FromBytes(0xE5, 0xE5, 0xE5);

inline std::string Base64(const std::string& bytes) {
    return Base64Encode(std::string_view(bytes));
}

// The bytes of a PNG of one colour.
inline std::string SolidPng(int w, int h, Color color) {
    const auto file =
        std::filesystem::temp_directory_path() / ("webview-test-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(w) + "x" + std::to_string(h) + ".png");
    EXPECT_TRUE(SavePng(*Texture::Solid(w, h, color), file).ok());
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(file);
    return bytes;
}

// A data: address of a PNG of one colour.
inline std::string SolidPngDataUrl(int w, int h, Color color) {
    return "data:image/png;base64," + Base64(SolidPng(w, h, color));
}

inline bool Near(Color a, Color b, float tolerance = 0.02f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}
inline bool Dark(Color c) {
    return c.r + c.g + c.b < 1.2f;
}

class WebViewTest : public ::testing::Test {
protected:
    WebViewTest() : scene_(engine_.CreateScene("Main")), driver_(engine_) {
        UISystem::Install(engine_);
        driver_.Resize(kScreenW, kScreenH);
        renderer_ = std::move(Renderer::CreateSoftware(kScreenW, kScreenH)).value();
        RenderSystem::Install(engine_).SetRenderer(renderer_.get());
        scene_.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        GameObject* canvasObject = scene_.CreateGameObject("Canvas");
        canvasObject->AddComponent<Canvas>()->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
        canvasObject->AddComponent<GraphicRaycaster>();
        GameObject* go = canvasObject->AddChild("WebView");
        RectTransform* rt = go->rectTransform();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({kViewX, kViewY});
        rt->SetSizeDelta({kViewW, kViewH});
        view_ = go->AddComponent<WebView>();
        view_->SetBackgroundColor(kGrey);
        Frame();
    }

    void Frame(int count = 1) {
        driver_.Step(count);
        frame_ = std::move(renderer_->ReadPixels()).value();
    }
    Color At(int x, int y) const { return frame_->PixelAt(x, kScreenH - 1 - y); }
    // The screen point of a page point while the page is not scrolled.
    static Vector2 ScreenOf(Vector2 page) { return {kViewX + page.x, kViewY + kViewH - page.y}; }
    Rect BoxOf(const std::string& selector) const {
        auto rect = view_->ElementRect(selector);
        EXPECT_TRUE(rect.has_value()) << selector;
        return rect.value_or(Rect{});
    }
    // Pixels in a page box that satisfy `test`, with the page scrolled up by `scrolled` units.
    template <typename Test>
    int CountIn(const Rect& page, Test test, float scrolled = 0) const {
        int n = 0;
        const Vector2 lo = ScreenOf({page.x, page.yMax() - scrolled}),
                      hi = ScreenOf({page.xMax(), page.y - scrolled});
        for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
            for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) n += test(At(x, y)) ? 1 : 0;
        return n;
    }
    void Save(const std::string& name) {
        const auto dir = std::filesystem::path(TILESTACK_BUILD_DIR) / "test-output";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(renderer_->SaveScreenshot(dir / name).ok());
    }

    TestPlatform platform_;
    Engine engine_;
    Scene& scene_;
    HeadlessDriver driver_;
    std::unique_ptr<Renderer> renderer_;
    WebView* view_ = nullptr;
    TexturePtr frame_;
};

}  // namespace ts::testwebview
