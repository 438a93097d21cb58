#pragma once
// UI additions to the headless driver: taps on objects found by path, and editing shortcuts.
//
//     HeadlessDriver driver(engine);
//     ASSERT_TRUE(TapObject(driver, "Canvas/Dialog/OkButton"));   // queues the tap, runs a frame
//     PressShortcut(driver, EditShortcut::Paste);

#include <string_view>

#include "engine/Result.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/math/Vector2.h"
#include "engine/ui/TextInput.h"

namespace ts {

class GameObject;

// The centre of an object's world rect (the mean of its four world corners, so rotation counts).
Vector2 CentreOf(const GameObject& object);

// Queues a tap (move, down, up) at the centre of the active object at `path` ("Canvas/Panel/Ok")
// in the loaded scenes, without running a frame. Fails when there is no such active object.
Status QueueTapObject(HeadlessDriver& driver, std::string_view path, int pointer = 0);
// The same, then runs the frame that handles it (like HeadlessDriver::Tap).
Status TapObject(HeadlessDriver& driver, std::string_view path, int pointer = 0);

// Queues the key-down and key-up of an editing shortcut (Control with its letter).
void QueueShortcut(HeadlessDriver& driver, EditShortcut shortcut);
// The same, then runs that frame.
void PressShortcut(HeadlessDriver& driver, EditShortcut shortcut);

}  // namespace ts
