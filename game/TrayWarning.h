#pragma once
// TrayWarning: tells the player the tray is one tile from full. When six of its seven slots hold
// tiles, the tray is at rest and the level is being played, a warm glow behind the slots pulses
// a few times and then stays lit (a pulse that never ends would keep a still screen redrawing),
// and the warning clip plays once; the glow goes as soon as a slot frees up (a triple, an undo, a
// move-out, a revive) or the level ends. The tray adds it to its own object.

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace ts {

class GameObject;
class Image;
class SellPanelScript;

class TrayWarning final : public Component {
public:
    const char* warningClip = "Sound/game/tray_warning";
    const char* glowSprite = "Image/ui/panel/card";
    float pulseSeconds = 0.8f;  // one bright-dim cycle of the glow
    int pulses = 3;             // then it stays at maxAlpha
    Color glowColor{1.0f, 0.32f, 0.22f, 1.0f};
    float minAlpha = 0.2f, maxAlpha = 0.6f;

    void Awake() override;
    void Update() override;

    bool warning() const { return warning_; }
    Image* glow() const;

private:
    bool ShouldWarn() const;

    SellPanelScript* tray_ = nullptr;
    Ref<GameObject> glow_;
    bool warning_ = false;
    float phase_ = 0.0f;  // pulses run so far, fractions included
};

}  // namespace ts
