#pragma once
// Registers the UI core's components with a component registry, so templates and scenes can
// create them by type name and set their fields:
//   "Canvas"            uiScaleMode, referenceResolution, matchWidthOrHeight, scaleFactor,
//                       overrideSorting, sortingOrder
//   "CanvasGroup"       alpha, interactable, blocksRaycasts, ignoreParentGroups
//   "Graphic"           color, raycastTarget (widgets Inherit<Graphic> these)
//   "GraphicRaycaster", "RectMask2D"
//   "EventSystem"       pixelDragThreshold, multiClickTime

#include "engine/scene/ComponentRegistry.h"

namespace ts {

// The program calls it once at start-up, next to RegisterEngineComponents.
void RegisterUIComponents(ComponentRegistry& registry = ComponentRegistry::Global());

}  // namespace ts
