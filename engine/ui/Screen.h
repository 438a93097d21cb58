#pragma once
// Screen: the current engine's screen size in whole pixels (as the UI lays out for it: a
// minimised window keeps the last real size), for game code in the common
// engine's static style (`Screen::Width()`); 0 without an engine.

namespace ts {

struct Screen {
    static int Width();
    static int Height();
};

}  // namespace ts
