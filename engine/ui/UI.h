#pragma once
// The UI core: canvases, graphics, raycasts, events and input. Include what you use; this
// header pulls in all of it and is the map.
//
//   UISystem.h          the engine system: canvas sizing, event routing, the screen-size
//                       notice, the current event system, the draw list
//   TextInput.h         editing shortcuts, typed-text cleaning
//   Screen.h            static Screen::Width / Height for game code
//   (the frame's input events and key state are the engine's: engine/core/Input.h)
//   CanvasScaling.h     the "scale with screen size" math
//   Canvas.h            root and nested canvases, sorting
//   CanvasGroup.h       alpha, interactable, blocksRaycasts, ignoreParentGroups
//   Graphic.h           the drawable, hittable base; the renderer's Draw hook
//   RectMask2D.h        clipping of hits and drawing to a rect
//   UIDrawList.h        every graphic in draw order, with its group and mask state
//   GraphicRaycaster.h  hits of a canvas, front-most first
//   EventSystem.h       pointer, key and text routing; selection
//   EventData.h         event records and raycast results
//   EventHandlers.h     IPointerDownHandler, IPointerClickHandler, IDragHandler, ... interfaces
//   ExecuteEvents.h     delivery to handlers, bubbling
//   HeadlessInput.h     tap-by-path and shortcuts for the headless driver
//   UIRegistration.h    component types for templates

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaling.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/HeadlessInput.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Screen.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIRegistration.h"
#include "engine/ui/UISystem.h"
