#pragma once
// A small UI fixture: an engine with the UI system, a 1080 × 1920 screen, a root canvas with a
// raycaster and an event system, and helpers to build graphics laid out in screen pixels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/HeadlessInput.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UISystem.h"

namespace ts::testui {

inline constexpr double kFrame = 1.0 / 60.0;

class UITest : public ::testing::Test {
protected:
    UITest() : scene_(engine_.CreateScene("Main")), ui_(UISystem::Install(engine_)), driver_(engine_) {
        driver_.Resize(1080, 1920);
        Frame();
        eventSystem_ = scene_.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        canvas_ = MakeCanvas("Canvas");
    }

    void Frame(int count = 1) { driver_.Step(count); }
    // A down and an up at one point, handled by the next frame.
    void QueueTap(Vector2 p, int pointer = 0) {
        driver_.PointerDown(p, pointer);
        driver_.PointerUp(p, pointer);
    }

    // A root canvas with a raycaster; at 1080 × 1920 one canvas unit is one pixel.
    Canvas* MakeCanvas(std::string name, int sortingOrder = 0) {
        GameObject* go = scene_.CreateGameObject(std::move(name));
        auto* canvas = go->AddComponent<Canvas>();
        canvas->sortingOrder = sortingOrder;
        go->AddComponent<GraphicRaycaster>();
        return canvas;
    }

    // A graphic whose rect spans [x, x + w] × [y, y + h] in its parent canvas's units, measured
    // from the canvas's bottom-left corner (the parent must be canvas-sized or a canvas).
    Graphic* MakeGraphic(GameObject* parent, std::string name, float x, float y, float w, float h) {
        GameObject* go = parent->AddChild(std::move(name));
        RectTransform* rt = go->rectTransform();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({x, y});
        rt->SetSizeDelta({w, h});
        return go->AddComponent<Graphic>();
    }
    // A full-size child of `parent` (anchors stretched), for nesting canvases and groups.
    GameObject* MakeLayer(GameObject* parent, std::string name) {
        GameObject* go = parent->AddChild(std::move(name));
        go->rectTransform()->SetAnchors({0, 0}, {1, 1});
        go->rectTransform()->SetSizeDelta({0, 0});
        return go;
    }

    // The names of the objects hit at a point, front-most first.
    std::vector<std::string> HitNames(Vector2 point) {
        std::vector<RaycastResult> results;
        eventSystem_->RaycastAll(point, results);
        std::vector<std::string> names;
        for (const auto& r : results) names.push_back(r.gameObject->name());
        return names;
    }

    Engine engine_;
    Scene& scene_;
    UISystem& ui_;
    HeadlessDriver driver_;
    EventSystem* eventSystem_ = nullptr;
    Canvas* canvas_ = nullptr;
};

}  // namespace ts::testui
