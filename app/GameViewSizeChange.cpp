/*
 * Polls the screen size each frame and tells two static subscriber lists when it differs from the
 * stored one.
 */
#include "app/GameViewSizeChange.h"

#include <string>

#include "core/NumberText.h"
#include "engine/Log.h"
#include "engine/ui/Screen.h"

namespace ts {

CallbackList<float, float> GameViewSizeChange::onGameViewSizeChanged;
CallbackList<> GameViewSizeChange::isGameViewSizeChanged;

void GameViewSizeChange::Update() {
    CheckScreenSize();
}

void GameViewSizeChange::CheckScreenSize() {
    float width = static_cast<float>(Screen::Width());
    float height = static_cast<float>(Screen::Height());
    if (width == lastwidth && height == lastheight) return;
    // Stored before the lists are invoked, so a subscriber that calls CheckScreenSize itself finds
    // no difference and starts no second announcement.
    lastwidth = width;
    lastheight = height;
    Log::Info("Resolution :" + ShortestText(width) + " X" + ShortestText(height));
    onGameViewSizeChanged.Invoke(width, height);
    isGameViewSizeChanged.Invoke();
}

}  // namespace ts
