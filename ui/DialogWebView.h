#pragma once
// A dialog's web view: made as a child of the dialog's placeholder rect and kept covering it,
// laid out as a phone's browser lays out a "device-width" page (one CSS pixel is kWebCssPixel
// canvas units). It starts hidden; the dialog shows it when its open animation has ended.

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace ts {

class RectTransform;
class WebView;

// Canvas units per CSS pixel of a dialog's page.
inline constexpr float kWebCssPixel = 2.5f;

// The hidden view, centred on `area`, with its page background.
WebView* MakeDialogWebView(RectTransform& area, const Color& background);

// Refits `view` to cover `area` when the area's size differs from `fitted` (then updated): call it
// every frame, the area changes with the screen's shape.
void FitDialogWebView(WebView& view, const RectTransform& area, Vector2& fitted);

}  // namespace ts
