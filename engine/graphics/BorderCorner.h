#pragma once
// BorderCorner: a rounded rectangle framed by a border `borderWidth` units wide in `borderColor`
// ("#RRGGBB" or "#RRGGBBAA"), the inside in the graphic's own colour; an inside with alpha 0
// leaves only the frame, as a selection mark does.
//
// `radius` is the corner radius of the outer edge for all four corners, as a fraction of half the
// shorter side (1 by default: a capsule). The outer shape is drawn in the frame colour (discs of
// triangleCount − 2 segments), then the inner shape over it in the graphic's colour (discs of
// triangleCount segments, radius R − borderWidth): 816 vertices with the default 100. That
// layering only works for an opaque inside: a translucent one would show the frame colour
// through it. So when the inside is not opaque the frame is built as a band between the two
// outlines (a quarter of triangleCount segments per corner) and the inside, unless fully clear,
// as a fan over the inner outline. A border wider than the corner radius insets the inner shape by
// the border with square inner corners, so square frames work too. A frame colour that is not an
// HTML colour text draws white.

#include <optional>
#include <string>
#include <string_view>

#include "engine/graphics/CornerGraphic.h"

namespace ts {

class BorderCorner : public CornerGraphic {
public:
    float radius = 1.0f;
    int borderWidth = 0;
    std::string borderColor = "#ffffff";

    float Radius() const { return radius; }
    void SetRadius(float value) {
        radius = value;
        MarkDirty();
    }

    TS_COMPONENT(BorderCorner, CornerGraphic)
    TS_FIELDS(radius, borderWidth, borderColor)

protected:
    ShapeKey Key() const override;
    void Build(Mesh& mesh, Vector2 size) override;

private:
    // The frame alone as a band between the outer and the inner outline, then the inside over
    // the inner outline only: for an inside that is not opaque.
    void BuildRing(Mesh& mesh, Vector2 size, float r, float bw, Color frame);
};

// "#RRGGBB" or "#RRGGBBAA" (alpha last); null for anything else.
std::optional<Color> ParseHtmlColor(std::string_view text);

}  // namespace ts
