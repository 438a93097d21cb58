#include "game/TrayWarning.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "game/PanelScript.h"
#include "game/SellPanelScript.h"
#include "ui/UiSprites.h"

namespace ts {

void TrayWarning::Awake() {
    tray_ = GetComponent<SellPanelScript>();
    GameObject* glow = gameObject()->AddChild("TrayWarningGlow");
    RectTransform* rect = glow->transform();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({24, 24});  // a little beyond the tray's edge
    rect->SetAsFirstSibling();     // behind the slots and their tiles
    auto* image = glow->AddComponent<Image>();
    // A white rounded panel tinted: the glow takes the tray's rounded shape.
    if (SpritePtr sprite = UiSprites::Load(glowSprite)) {
        image->sprite = std::move(sprite);
        image->type = Image::Type::Sliced;
    }
    image->color = glowColor;
    image->raycastTarget = false;
    glow->SetActive(false);
    glow_ = glow;
}

Image* TrayWarning::glow() const {
    GameObject* glow = glow_.Get();
    return glow ? glow->GetComponent<Image>() : nullptr;
}

bool TrayWarning::ShouldWarn() const {
    if (!tray_ || tray_->IsHasAnimationRunning()) return warning_;  // decided when the tray rests
    if (tray_->panelScript && tray_->panelScript->state() != BoardState::Playing) return false;
    return tray_->dataLs.size() == size_t(SellPanelScript::kSlots - 1);
}

void TrayWarning::Update() {
    const bool warn = ShouldWarn();
    GameObject* glow = glow_.Get();
    if (warn != warning_) {
        warning_ = warn;
        phase_ = 0.0f;
        if (glow) glow->SetActive(warn);
        if (warn && tray_ && tray_->panelScript) tray_->panelScript->PlaySound(warningClip);
    }
    if (!warning_ || !glow || phase_ >= float(pulses)) return;
    phase_ = std::min(float(pulses), phase_ + engine().time().deltaTime() / pulseSeconds);
    // Dim to bright and back, each pulse; the last one ends bright and stays.
    const float last = float(pulses) - 0.5f;
    const float wave =
        phase_ >= last ? 1.0f : 0.5f - 0.5f * std::cos(phase_ * 2.0f * std::numbers::pi_v<float>);
    if (Image* image = glow->GetComponent<Image>()) {
        Color c = glowColor;
        c.a = minAlpha + (maxAlpha - minAlpha) * wave;
        image->color = c;
    }
}

}  // namespace ts
