#pragma once
// CornerGraphic: the base of the rounded shapes that build their own triangles instead of
// sampling a texture (RoundCorner, BorderCorner).
//
// Coordinates. A shape is built around the centre of its RectTransform's rect (the pivot's place
// does not matter); W and H are the rect's width and height when the mesh is built and m is the
// shorter of the two. Radii are given as fractions of m / 2 and clamped to [0, m / 2], so a corner
// never reaches past the middle of the shorter side.
//
// Vertices carry the colour quantised to 8 bits per channel and the texture coordinate (0, 0): the
// shapes are flat colour. Discs are fans whose first rim point lies straight above the centre and
// whose points run clockwise; bands are quads (p0, p1, p2), (p2, p3, p0).
//
// The mesh is kept between frames and rebuilt only when something it depends on changed: a
// property write marks it dirty, and a change of the rect, the colour or a public field is noticed
// by comparing them with those of the last build, so a layout change rebuilds it too.

#include <array>

#include "engine/graphics/MeshGraphic.h"
#include "engine/scene/ComponentDeclaration.h"

namespace ts {

class CornerGraphic : public MeshGraphic {
public:
    // Number of segments of each corner disc.
    int triangleCount = 100;

    void OnPopulateMesh(Mesh& mesh) override;

    // The mesh as the next draw shows it (rebuilt first when dirty).
    const Mesh& CurrentMesh();
    // Forces a rebuild at the next draw.
    void MarkDirty() { dirty_ = true; }

    // One filled disc of `triangle` segments at `center`, `angle` radians apart, into `vh`.
    void DrawCircle(Mesh& vh, Vector2 center, float r, int triangle, float angle, Color c);
    // Four vertices at the four positions; AddQuad appends them as two triangles.
    static std::array<Vertex, 4> GetRectangleQuad(Color _color, const std::array<Vector2, 4>& vector2s);
    static void AddQuad(Mesh& vh, const std::array<Vertex, 4>& quad);
    // One vertex at `point`, in `_color` rounded to 8 bits per channel, with UV (0, 0).
    static Vertex GetUIVertex(Vector2 point, Color _color);

    TS_COMPONENT(CornerGraphic, Graphic)
    TS_FIELDS(triangleCount)

protected:
    // The inputs of the shape beyond rect and colour, compared between builds.
    using ShapeKey = std::array<float, 8>;
    virtual ShapeKey Key() const = 0;
    // Fills the emptied `mesh` for a rect of `size` centred on the origin.
    virtual void Build(Mesh& mesh, Vector2 size) = 0;

    // Segment count kept to a sane range (a fan needs three; beyond 1024 nobody sees a difference).
    static int Segments(int count);
    // `fraction` of half the shorter side, clamped to [0, m / 2].
    static float CornerRadius(float m, float fraction);

private:
    int triangleIdx = 0;  // first vertex of the disc being built
    Mesh cache_;
    bool dirty_ = true;
    Rect builtRect_;
    Color builtColor_;
    ShapeKey builtKey_{};
};

}  // namespace ts
