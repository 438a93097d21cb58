#include "engine/ui/Screen.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/UISystem.h"

namespace ts {

// The UI's size when it runs (the last size with an area), else the engine's.
int Screen::Width() {
    const Engine* e = Engine::Current();
    if (!e) return 0;
    if (const UISystem* ui = UISystem::Of(*e)) return ui->screenWidth();
    return static_cast<int>(std::lround(e->screenSize().x));
}

int Screen::Height() {
    const Engine* e = Engine::Current();
    if (!e) return 0;
    if (const UISystem* ui = UISystem::Of(*e)) return ui->screenHeight();
    return static_cast<int>(std::lround(e->screenSize().y));
}

}  // namespace ts
