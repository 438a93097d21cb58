#pragma once
// GameViewSizeChange: announces changes of the screen size to the components that lay
// themselves out by it (the board, the web page, scrolling texts, a few dialogs).
//
// Every frame (in Update) the screen's width and height are compared
// with the last ones announced; on a difference the new size is stored, logged and announced:
// first to every onGameViewSizeChanged(width, height) subscriber, then to every
// isGameViewSizeChanged one. The stored size starts at 0, so the first frame after the
// component starts always announces the size. Subscribers join when they are enabled and leave
// when they are disabled:
//
//     sizeId_ = GameViewSizeChange::onGameViewSizeChanged.Add([this](float w, float h) { ... }, this);
//     ...
//     GameViewSizeChange::onGameViewSizeChanged.Remove(sizeId_);
//
// One instance per scene; the lists are static and outlive scenes.

#include "app/CallbackList.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"

namespace ts {

class GameViewSizeChange : public Component {
public:
    static CallbackList<float, float> onGameViewSizeChanged;
    static CallbackList<> isGameViewSizeChanged;

    float lastwidth = 0.0f;
    float lastheight = 0.0f;

    void Update() override;

    // Compares the screen with the stored size and announces a change (what each frame does).
    void CheckScreenSize();

    TS_COMPONENT(GameViewSizeChange, Component)
};

}  // namespace ts
