#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace ts {

UISystem::UISystem(Engine& engine) : engine_(engine) {}
UISystem::~UISystem() = default;

UISystem& UISystem::Install(Engine& engine) {
    if (UISystem* existing = engine.GetSystem<UISystem>()) return *existing;
    return engine.AddSystem<UISystem>(engine);
}

UISystem* UISystem::Of(const Engine& engine) {
    return engine.GetSystem<UISystem>();
}

EventSystem* UISystem::eventSystem() const {
    return eventSystems_.empty() ? nullptr : eventSystems_.back();
}

bool UISystem::WantsTextInput() const {
    EventSystem* es = eventSystem();
    return es && es->WantsTextInput();
}

const UIDrawList& UISystem::drawList() {
    drawList_.Update(engine_);
    return drawList_;
}

int UISystem::AddScreenSizeListener(ScreenSizeListener listener) {
    const int id = nextListenerId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void UISystem::RemoveScreenSizeListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void UISystem::RegisterEventSystem(EventSystem* system) {
    std::erase(eventSystems_, system);
    eventSystems_.push_back(system);
}

void UISystem::UnregisterEventSystem(EventSystem* system) {
    std::erase(eventSystems_, system);
}

void UISystem::RegisterCanvas(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UISystem::UnregisterCanvas(Canvas* canvas) {
    std::erase(canvases_, canvas);
}

void UISystem::ApplyScreenToCanvases() {
    // Sizing a canvas changes no tree structure, so a copy guards only against a listener-free
    // registry change from OnEnable of something else; cheap either way.
    const std::vector<Canvas*> canvases = canvases_;
    for (Canvas* c : canvases) c->ApplyScreenSize(screenWidth(), screenHeight());
}

void UISystem::AnnounceScreenSize() {
    if (screenWidth() == announcedWidth_ && screenHeight() == announcedHeight_) return;
    announcedWidth_ = screenWidth();
    announcedHeight_ = screenHeight();
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& l : listeners) {
        const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                            [&](const Listener& live) { return live.id == l.id; });
        if (stillThere) l.fn(announcedWidth_, announcedHeight_);
    }
}

void UISystem::ProcessEvents(Engine& engine) {
    input_.BeginFrame();
    for (const InputEvent& event : queue_.TakeAll()) {
        input_.Apply(event);
        if (const auto* focus = std::get_if<input::FocusChange>(&event)) {
            if (EventSystem* es = eventSystem()) es->HandleEvent(event);
            if (engine.hasFocus() != focus->focused) engine.SetApplicationFocus(focus->focused);
        } else if (std::holds_alternative<input::ScreenResize>(event)) {
            ApplyScreenToCanvases();
        } else if (std::holds_alternative<input::KeyUp>(event)) {
            // Key ups only change the polled state.
        } else if (EventSystem* es = eventSystem()) {
            es->HandleEvent(event);
        }
    }
    AnnounceScreenSize();
}

void UISystem::Layout(Engine&) {
    // Canvases whose settings changed during the frame follow before drawing.
    ApplyScreenToCanvases();
}

void UISystem::Shutdown(Engine&) {
    listeners_.clear();
    eventSystems_.clear();
    canvases_.clear();
}

}  // namespace ts
