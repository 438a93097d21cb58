#pragma once
// Graphic: the base of everything a canvas draws and the event system can hit (images, texts,
// meshes). A plain Graphic draws nothing and still catches pointers, which makes an invisible
// hit area.
//
// Colour is the graphic's own tint; what is drawn is multiplied by the alpha of every enabled
// CanvasGroup above it (`EffectiveAlpha`). A graphic is hit where its rect contains the point in
// its own local space, so rotated and scaled graphics hit exactly where they are drawn, and only
// inside every RectMask2D above it. `raycastTarget` false makes it transparent to pointers.
//
// Drawing. The renderer walks the graphics in draw order (UIDrawList) and calls `Draw` on each
// with its painter and the state computed for it (alpha, clip); subclasses emit their geometry
// there. Drawing must not change the tree.

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tweens.h"

namespace ts {

class Canvas;
class DrawHash;
class GraphicPainter;  // the renderer's drawing interface
class RectTransform;

// What the draw walk found above a graphic.
struct GraphicDrawState {
    float groupAlpha = 1.0f;  // product of the canvas group alphas above
    bool clipped = false;     // whether `clip` applies
    Rect clip;                // world-space clip rectangle of the RectMask2Ds above
    int sortingOrder = 0;     // of the canvas that sorts this graphic
};

class Graphic : public Component, public ITweenColor {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    const Color& GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    float GetAlpha() const { return color.a; }
    void SetAlpha(float alpha) { color.a = alpha; }
    // DOColor tweens the colour; DOFade tweens its alpha.
    Color GetTweenColor() const override { return color; }
    void SetTweenColor(Color c) override { color = c; }

    // color.a × the alphas of the canvas groups above (see CanvasGroup).
    float EffectiveAlpha() const;
    // The nearest enabled canvas at or above this object, or null.
    Canvas* canvas() const;

    // Whether a screen point lies inside the rect, rotation and scale included. False for a
    // degenerate (zero-scaled) rect.
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    // A finer test after the rect test (an image's transparent pixels, a custom shape); true by default.
    virtual bool IsRaycastLocationValid(Vector2 /*screenPoint*/) const { return true; }

    // Emits the graphic's geometry; the renderer calls it in draw order.
    virtual void Draw(GraphicPainter& /*painter*/, const GraphicDrawState& /*state*/) {}
    // Adds everything its drawing depends on beyond its transform, rect and draw state (which the
    // caller adds), so an unchanged digest means unchanged pixels. False: it cannot tell, and
    // every frame with it is drawn. A plain Graphic draws nothing and says so; a subclass that
    // draws and does not override this is drawn every frame.
    virtual bool AddToDrawHash(DrawHash& hash);
};

// Whether `screenPoint` lies in the rect of `rect`, tested in its local space.
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);

}  // namespace ts
