#pragma once
// A drawing fixture: an engine with the UI and render systems drawing into a software renderer
// of 200 × 200 pixels, a root canvas at one pixel per unit, and helpers to place graphics and
// read the frame back (points in world space: origin bottom-left, y up).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Renderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace ts::testrender {

inline constexpr int kSize = 200;

inline bool Near(Color a, Color b, float tolerance = 0.03f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

class RenderTest : public ::testing::Test {
protected:
    RenderTest() : scene_(engine_.CreateScene("Main")), driver_(engine_) {
        UISystem::Install(engine_);
        driver_.Resize(kSize, kSize);
        renderer_ = std::move(Renderer::CreateSoftware(kSize, kSize)).value();
        RenderSystem::Install(engine_).SetRenderer(renderer_.get());
        canvas_ = MakeCanvas("Canvas");
        Frame();  // the screen size reaches the canvas
    }

    Canvas* MakeCanvas(std::string name, int sortingOrder = 0) {
        auto* canvas = scene_.CreateGameObject(std::move(name))->AddComponent<Canvas>();
        canvas->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
        canvas->sortingOrder = sortingOrder;
        return canvas;
    }

    // An object whose rect spans [x, x + w] × [y, y + h] of its canvas-sized parent.
    static GameObject* Place(GameObject* parent, std::string name, float x, float y, float w, float h) {
        GameObject* go = parent->AddChild(std::move(name));
        RectTransform* rt = go->rectTransform();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({x, y});
        rt->SetSizeDelta({w, h});
        return go;
    }
    template <typename T>
    T* Add(GameObject* parent, std::string name, float x, float y, float w, float h,
           Color color = Color::White()) {
        T* graphic = Place(parent, std::move(name), x, y, w, h)->template AddComponent<T>();
        graphic->color = color;
        return graphic;
    }

    // Runs a frame and reads it back.
    void Frame() {
        driver_.Step();
        frame_ = std::move(renderer_->ReadPixels()).value();
    }
    Color At(int x, int y) const { return frame_->PixelAt(x, kSize - 1 - y); }
    // Pixels of the frame in [x0, x1) × [y0, y1) that are near `color`.
    int Count(int x0, int y0, int x1, int y1, Color color) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Near(At(x, y), color) ? 1 : 0;
        return n;
    }
    // Pixels of the frame in the box that differ from the black background.
    int Inked(int x0, int y0, int x1, int y1) const {
        return (x1 - x0) * (y1 - y0) - Count(x0, y0, x1, y1, Color::Black());
    }

    Engine engine_;
    Scene& scene_;
    HeadlessDriver driver_;
    std::unique_ptr<Renderer> renderer_;
    Canvas* canvas_ = nullptr;
    TexturePtr frame_;
};

}  // namespace ts::testrender
