#pragma once
// UISystem: the engine system that runs the UI's part of the frame.
//
// At the start of every frame (the engine's events stage, after the engine has taken the
// frame's input and applied resizes and focus changes) it sizes every root canvas to the
// screen, then hands the frame's pointer, key and text events, in the order they happened, to
// the current EventSystem (losing the focus releases pressed pointers). When the screen size
// differs from the last one announced, the screen-size listeners are told, once per frame with
// the final size. A screen without area (a minimised window) keeps the last real layout.
//
// The program installs it at set-up, between frames (the engine adds systems only then); UI
// components enabled before that are picked up when it is installed.
//
//     UISystem& ui = UISystem::Install(engine);
//     int id = ui.AddScreenSizeListener([](int w, int h) { ... }, this);   // Remove...(id)

#include <functional>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIDrawList.h"

namespace ts {

class Canvas;
class Engine;
class EventSystem;

class UISystem final : public EngineSystem {
public:
    explicit UISystem(Engine& engine);
    ~UISystem() override;

    // The engine's UI system, added on first use (between frames only).
    static UISystem& Install(Engine& engine);
    // The engine's UI system, or null when none was installed.
    static UISystem* Of(const Engine& engine);

    // The screen size the canvases are laid out for, in whole pixels.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // The current event system (the most recently enabled one), or null.
    EventSystem* eventSystem() const;
    // Whether the selected object takes typed text, so the driver should turn text input on
    // (an on-screen keyboard, an input method).
    bool WantsTextInput() const;

    // The graphics in draw order, brought up to date with the tree.
    const UIDrawList& drawList();

    // Screen-size notice: called with the new width and height after the frame's events.
    // Listeners may add or remove listeners while being called; additions hear the next notice.
    // A listener with an owner is dropped once the owner is destroyed.
    using ScreenSizeListener = std::function<void(int width, int height)>;
    int AddScreenSizeListener(ScreenSizeListener listener, Component* owner = nullptr);
    void RemoveScreenSizeListener(int id);

    // EngineSystem.
    void ProcessEvents(Engine& engine) override;
    void Layout(Engine& engine) override;
    void Shutdown(Engine& engine) override;

private:
    friend class Canvas;
    friend class EventSystem;

    void RegisterEventSystem(EventSystem* system);
    void UnregisterEventSystem(EventSystem* system);
    void RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);
    void ReadScreenSize();
    void ApplyScreenToCanvases();
    void AnnounceScreenSize();

    Engine& engine_;
    UIDrawList drawList_;
    std::vector<EventSystem*> eventSystems_;  // enabled, most recent last
    std::vector<Canvas*> canvases_;           // enabled
    struct Listener {
        int id;
        ScreenSizeListener fn;
        bool owned;
        Ref<Component> owner;
    };
    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    int announcedWidth_ = 0;
    int announcedHeight_ = 0;
};

}  // namespace ts
