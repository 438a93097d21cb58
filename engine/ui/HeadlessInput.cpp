/*
 * Turns object paths and editing shortcuts into input events for a headless driver. The Queue
 * functions only push events; the other two call them and then step one frame, so several queued
 * actions can share a frame.
 */
#include "engine/ui/HeadlessInput.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/RectTransform.h"

namespace ts {

Vector2 CentreOf(const GameObject& object) {
    const auto corners = object.rectTransform()->GetWorldCorners();
    return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
}

Status QueueTapObject(HeadlessDriver& driver, std::string_view path, int pointer) {
    GameObject* object = driver.engine().Find(path);
    if (!object || !object->activeInHierarchy())
        return Fail("no active object at \"" + std::string(path) + "\"");
    // The position is fixed here, at queue time; an object that moves before the step is not
    // followed.
    const Vector2 centre = CentreOf(*object);
    driver.PointerMove(centre, pointer);
    driver.PointerDown(centre, pointer);
    driver.PointerUp(centre, pointer);
    return {};
}

Status TapObject(HeadlessDriver& driver, std::string_view path, int pointer) {
    Status queued = QueueTapObject(driver, path, pointer);
    if (queued) driver.Step();
    return queued;
}

void QueueShortcut(HeadlessDriver& driver, EditShortcut shortcut) {
    InputEvent down = ShortcutKeyDown(shortcut);
    // Copied before down is moved from, so both events carry the same text and modifiers.
    InputEvent up = down;
    up.type = InputEventType::KeyUp;
    driver.engine().input().Push(std::move(down));
    driver.engine().input().Push(std::move(up));
}

void PressShortcut(HeadlessDriver& driver, EditShortcut shortcut) {
    QueueShortcut(driver, shortcut);
    driver.Step();
}

}  // namespace ts
