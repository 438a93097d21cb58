#pragma once
// Input and Screen: the polled input of the current frame for game code, in the common engine's
// static style (`if (Input::GetKeyDown(KeyCode::Escape)) ...`). They read the UI system of the
// current engine (Engine::Current); without one every query reads as nothing pressed and a
// zero-sized screen.

#include <string>

#include "engine/math/Vector2.h"
#include "engine/ui/KeyCode.h"

namespace ts {

struct Input {
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKeyDown();
    static const std::string& InputString();
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static Vector2 MousePosition();
};

struct Screen {
    static int Width();
    static int Height();
};

}  // namespace ts
