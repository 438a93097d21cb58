/*
 * Keeps canvases sized to the screen, passes input to the current event system and tells listeners
 * about size changes. ProcessEvents reads the size, applies it to the canvases, routes the events
 * and then announces a changed size; Layout repeats the sizing before drawing, without an
 * announcement. Canvases and event systems add and remove themselves through the Register and
 * Unregister calls, and the lists hold plain pointers that own nothing.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace ts {

UISystem::UISystem(Engine& engine) : engine_(engine) {
    ReadScreenSize();
    // Canvases and event systems enabled before the system existed register now, in tree order.
    for (const auto& scene : engine.scenes()) {
        for (const auto& root : scene->rootObjects()) {
            for (Canvas* c : root->GetComponentsInChildren<Canvas>())
                if (c->isActiveAndEnabled()) RegisterCanvas(c);
            for (EventSystem* es : root->GetComponentsInChildren<EventSystem>())
                if (es->isActiveAndEnabled()) RegisterEventSystem(es);
        }
    }
}
UISystem::~UISystem() = default;

UISystem& UISystem::Install(Engine& engine) {
    // Calling this again returns the installed system, so several callers may ask for it.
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

int UISystem::AddScreenSizeListener(ScreenSizeListener listener, Component* owner) {
    const int id = nextListenerId_++;
    // Whether there was an owner is stored apart from the reference, because a null reference
    // alone could mean "no owner given" or "owner destroyed".
    listeners_.push_back({id, std::move(listener), owner != nullptr, owner});
    return id;
}

void UISystem::RemoveScreenSizeListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void UISystem::RegisterEventSystem(EventSystem* system) {
    // Erasing first moves a system that is enabled again to the end, where it becomes current,
    // without a duplicate entry.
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
    // Sizing runs no component code, but the copy keeps the loop safe whatever a setter does.
    const std::vector<Canvas*> canvases = canvases_;
    for (Canvas* c : canvases) c->ApplyScreenSize(screenWidth(), screenHeight());
}

void UISystem::AnnounceScreenSize() {
    // The announced size starts at 0 by 0, so the first real size, say 1280 by 720, is announced
    // as well.
    if (screenWidth() == announcedWidth_ && screenHeight() == announcedHeight_) return;
    announcedWidth_ = screenWidth();
    announcedHeight_ = screenHeight();
    std::erase_if(listeners_, [](const Listener& l) { return l.owned && !l.owner; });
    // Calling from a copy lets listeners change the list. One added now is not in the copy, and
    // one removed by an earlier listener fails the id check below.
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& l : listeners) {
        const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                            [&](const Listener& live) { return live.id == l.id; });
        if (stillThere && (!l.owned || l.owner)) l.fn(announcedWidth_, announcedHeight_);
    }
}

void UISystem::ReadScreenSize() {
    const Vector2 size = engine_.screenSize();
    const int width = static_cast<int>(std::lround(size.x));
    const int height = static_cast<int>(std::lround(size.y));
    // Returning before the assignments keeps the last size that had an area.
    if (width <= 0 || height <= 0) return;
    screenWidth_ = width;
    screenHeight_ = height;
}

void UISystem::ProcessEvents(Engine& engine) {
    // Canvases made or changed since the last frame (a template's fields) follow the screen too.
    ReadScreenSize();
    ApplyScreenToCanvases();
    for (const InputEvent& event : engine.input().events()) {
        if (event.type == InputEventType::Resize || event.type == InputEventType::KeyUp) continue;
        // The current system is looked up for each event, since handling one event may enable or
        // disable an event system.
        if (EventSystem* es = eventSystem()) es->HandleEvent(event);
    }
    AnnounceScreenSize();
}

void UISystem::Layout(Engine&) {
    // Canvases whose settings changed during the frame follow before drawing.
    ReadScreenSize();
    ApplyScreenToCanvases();
}

void UISystem::Shutdown(Engine&) {
    listeners_.clear();
    eventSystems_.clear();
    canvases_.clear();
}

}  // namespace ts
