#pragma once
// Selectable: the base of every control (buttons, toggles, input fields, drop-downs, ...).
//
// State. A control is interactable when its own `interactable` flag is set and no enabled
// CanvasGroup above it has interactable false. Each frame it settles into one of the states
// Normal, Highlighted, Pressed, Selected or Disabled and, with the ColorTint transition, tints its
// target graphic with that state's colour (× colorMultiplier), fading over `fadeDuration` seconds
// of unscaled time. The tint multiplies the graphic's own colour: the colour the graphic had when
// the control woke (or was last given by someone else) is the base, so a page that recolours a
// button's image keeps its colour under the tint.
//
// Input. A pointer over the control shows Highlighted (a mouse; a finger only while it touches);
// a press on an interactable control selects it (EventSystem selection) and shows Pressed until
// the pointer comes up. Non-interactable controls still catch the pointer, so a
// greyed-out button does not let a tap fall through to what lies behind it.
//
// All enabled selectables are listed (`AllSelectables`), in the order they were enabled, for
// keyboard navigation.

#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace ts {

class EventSystem;

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor = Color::FromBytes(245, 245, 245);
    Color pressedColor = Color::FromBytes(200, 200, 200);
    Color selectedColor = Color::FromBytes(245, 245, 245);
    Color disabledColor = Color::FromBytes(200, 200, 200, 128);
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

class ComponentRegistry;
void RegisterWidgetComponents(ComponentRegistry& registry);

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    // Own flag and every canvas group above.
    bool IsInteractable() const;

    SelectionState currentSelectionState() const { return state_; }
    bool isPointerDown() const { return pointerDown_; }
    // Whether the event system has this object selected.
    bool IsSelected() const;
    // Makes this the event system's selected object.
    void Select();

    // The enabled selectables, in the order they were enabled.
    static const std::vector<Selectable*>& AllSelectables();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

protected:
    // Re-evaluates the state and applies the tint now (without a fade when `instant`).
    void RefreshState(bool instant);
    EventSystem* eventSystem() const;

private:
    SelectionState ComputeState() const;
    friend void RegisterWidgetComponents(ComponentRegistry& registry);
    Color TintOf(SelectionState state) const;
    void ApplyTint(bool instant);

    bool interactable_ = true;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool hasSelection_ = false;
    SelectionState state_ = SelectionState::Normal;
    // Colour fade of the target graphic.
    Ref<Graphic> tinted_;
    Color baseColor_ = Color::White();
    Color fromTint_ = Color::White();
    Color currentTint_ = Color::White();
    Color toTint_ = Color::White();
    Color lastApplied_ = Color::White();
    float fadeElapsed_ = 0.0f;
    float fadeLength_ = 0.0f;
    bool tintApplied_ = false;
};

}  // namespace ts
