#pragma once
// The widget fixture: an engine with the UI system on a 1080 × 1920 screen (one canvas unit is
// one pixel), a root canvas with a raycaster, an event system, the platform's test doubles (the
// clipboard records), and builders for graphics, labels and controls laid out in canvas pixels.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/platform/TestDoubles.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/HeadlessInput.h"
#include "engine/ui/UISystem.h"
#include "engine/widgets/ImageAccess.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Instantiate.h"
#include "engine/widgets/TextAccess.h"
#include "engine/widgets/layout/ILayoutElement.h"
#include "engine/widgets/layout/LayoutSystem.h"

namespace ts::testwidgets {

// A label with a fixed metric: every character (code point) is 10 units wide, a line 20 high;
// the preferred height wraps at the rect's width.
class TestLabel : public Graphic, public ITextContent, public ILayoutElement, public ITextCaretLocator {
public:
    int CharacterIndexAt(Vector2 local) override {
        return static_cast<int>(std::lround((local.x - rectTransform()->rect().x) / 10.0f));
    }
    std::string text;
    const std::string& GetText() const override { return text; }
    void SetText(std::string value) override { text = std::move(value); }

    static float Chars(std::string_view s) {
        float n = 0;
        for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1.0f : 0.0f;
        return n;
    }
    float GetMinSize(int) override { return 0.0f; }
    float GetPreferredSize(int axis) override {
        const float width = Chars(text) * 10.0f;
        if (axis == 0) return width;
        const float rectWidth = rectTransform()->size().x;
        const float lines = rectWidth > 0 ? std::max(1.0f, std::ceil(width / rectWidth)) : 1.0f;
        return lines * 20.0f;
    }
};

// An image double that remembers the picture it was given (a text in tests).
class TestImage : public Graphic, public ISpriteTarget {
public:
    std::string sprite;
    void SetSpriteValue(const std::any& value) override {
        const auto* s = std::any_cast<std::string>(&value);
        sprite = s ? *s : std::string();
    }
};

class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() : scene_(engine_.CreateScene("Main")), driver_(engine_) {
        CloneRegistry::Register<TestLabel>([](const TestLabel& f, TestLabel& t, const CloneContext&) {
            t.color = f.color;
            t.raycastTarget = f.raycastTarget;
            t.text = f.text;
        });
        CloneRegistry::Register<TestImage>([](const TestImage& f, TestImage& t, const CloneContext&) {
            t.color = f.color;
            t.raycastTarget = f.raycastTarget;
            t.sprite = f.sprite;
        });
        UISystem::Install(engine_);
        LayoutSystem::Install(engine_);
        driver_.Resize(1080, 1920);
        Frame();
        eventSystem_ = scene_.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        GameObject* go = scene_.CreateGameObject("Canvas");
        canvas_ = go->AddComponent<Canvas>();
        go->AddComponent<GraphicRaycaster>();
        Frame();
    }

    void Frame(int count = 1) { driver_.Step(count); }

    GameObject* root() const { return canvas_->gameObject(); }

    // An object whose rect spans [x, x + w] × [y, y + h] of its parent, measured from the parent's
    // bottom-left corner.
    GameObject* MakeObject(GameObject* parent, std::string name, float x, float y, float w, float h) {
        GameObject* go = parent->AddChild(std::move(name));
        RectTransform* rt = go->rectTransform();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({x, y});
        rt->SetSizeDelta({w, h});
        return go;
    }
    Graphic* MakeGraphic(GameObject* parent, std::string name, float x, float y, float w, float h) {
        return MakeObject(parent, std::move(name), x, y, w, h)->AddComponent<Graphic>();
    }
    TestLabel* MakeLabel(GameObject* parent, std::string name, std::string text = {}) {
        GameObject* go = parent->AddChild(std::move(name));
        go->rectTransform()->SetAnchors({0, 0}, {1, 1});
        go->rectTransform()->SetSizeDelta({0, 0});
        auto* label = go->AddComponent<TestLabel>();
        label->raycastTarget = false;
        label->text = std::move(text);
        return label;
    }

    void Tap(GameObject* object) { ASSERT_TRUE(TapObject(driver_, object->GetPath()).ok()); }
    void Type(std::string utf8) {
        driver_.Text(std::move(utf8));
        Frame();
    }
    void Press(Key key, bool shift = false, bool control = false) {
        InputEvent e;
        e.type = InputEventType::KeyDown;
        e.key = key;
        e.shift = shift;
        e.control = control;
        engine_.input().Push(e);
        e.type = InputEventType::KeyUp;
        engine_.input().Push(e);
        Frame();
    }
    GameObject* selected() const { return eventSystem_->currentSelectedGameObject(); }

    TestPlatform platform_;
    // Callback logs live here, above the engine: widgets may still report while it tears down.
    std::vector<std::string> changes_, ends_;
    Engine engine_;
    Scene& scene_;
    HeadlessDriver driver_;
    EventSystem* eventSystem_ = nullptr;
    Canvas* canvas_ = nullptr;
};

}  // namespace ts::testwidgets
