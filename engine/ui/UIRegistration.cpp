/*
 * Ties the UI components and their settable fields to the text names that templates and scenes
 * use. The enum tables come first and give the two Canvas mode fields their value names;
 * RegisterUIComponents then adds each component type to the registry it is given. The strings are
 * the contract with the data: a C++ member can be renamed freely, but changing a string breaks the
 * templates that use it.
 */
#include "engine/ui/UIRegistration.h"

#include "engine/resources/EnumField.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectMask2D.h"

namespace ts {

// A new enumerator needs its own pair here before data can name it.
TS_ENUM_FIELD_NAMES(CanvasScaleMode, {"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                    {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize})
TS_ENUM_FIELD_NAMES(ScreenMatchMode, {"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                    {"Expand", ScreenMatchMode::Expand})

void RegisterUIComponents(ComponentRegistry& registry) {
    registry.Register<Canvas>("Canvas")
        .Field("uiScaleMode", &Canvas::uiScaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("sortingOrder", &Canvas::sortingOrder);
    registry.Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    registry.Register<Graphic>("Graphic")
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
    // These two have no fields to set, so data can only create them by name.
    registry.Register<GraphicRaycaster>("GraphicRaycaster");
    registry.Register<RectMask2D>("RectMask2D");
    registry.Register<EventSystem>("EventSystem")
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .Field("multiClickTime", &EventSystem::multiClickTime);
}

}  // namespace ts
