#pragma once
// UISystem: the engine system that owns input and runs the UI's part of the frame.
//
// Drivers push events into `queue()`. At the start of every frame (the engine's events stage)
// the system takes them all and, in the order they happened, folds each into the polled input
// state (`input()`, what `Input` reads), hands pointer, key and text events to the current
// EventSystem, and reacts to focus and screen events: a focus change is broadcast to every
// component as OnApplicationFocus, a new screen size resizes every root canvas. After the
// frame's events, when the screen size differs from the last one announced, the screen-size
// listeners are told (once per frame, with the final size).
//
//     UISystem& ui = UISystem::Install(engine);
//     ui.queue().Push(input::ScreenResize{1080, 1920});
//     int id = ui.AddScreenSizeListener([](int w, int h) { ... });   // RemoveScreenSizeListener(id)

#include <functional>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/InputState.h"
#include "engine/ui/UIDrawList.h"

namespace ts {

class Canvas;
class Engine;
class EventSystem;

class UISystem final : public EngineSystem {
public:
    explicit UISystem(Engine& engine);
    ~UISystem() override;

    // The engine's UI system, added on first use.
    static UISystem& Install(Engine& engine);
    // The engine's UI system, or null when none was installed.
    static UISystem* Of(const Engine& engine);

    InputQueue& queue() { return queue_; }
    const InputState& input() const { return input_; }

    int screenWidth() const { return input_.ScreenWidth(); }
    int screenHeight() const { return input_.ScreenHeight(); }

    // The current event system (the most recently enabled one), or null.
    EventSystem* eventSystem() const;
    // Whether the selected object takes typed text, so the driver should turn text input on.
    bool WantsTextInput() const;

    // The graphics in draw order, brought up to date with the tree.
    const UIDrawList& drawList();

    // Screen-size notice: called with the new width and height after the frame's events.
    // Listeners may add or remove listeners while being called; changes take effect next time.
    using ScreenSizeListener = std::function<void(int width, int height)>;
    int AddScreenSizeListener(ScreenSizeListener listener);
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
    void ApplyScreenToCanvases();
    void AnnounceScreenSize();

    Engine& engine_;
    InputQueue queue_;
    InputState input_;
    UIDrawList drawList_;
    std::vector<EventSystem*> eventSystems_;  // enabled, most recent last
    std::vector<Canvas*> canvases_;           // enabled
    struct Listener {
        int id;
        ScreenSizeListener fn;
    };
    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
    int announcedWidth_ = 0;
    int announcedHeight_ = 0;
};

}  // namespace ts
