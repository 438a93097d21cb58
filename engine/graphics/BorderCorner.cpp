/*
 * Builds the mesh of a rounded rectangle with a border, centred on the origin. For an opaque
 * inside, Build lays the full frame-coloured shape down and paints the smaller inside over it; for
 * a translucent one, BuildRing makes only the band between the two contours, so the frame does not
 * show through. Both get the frame colour from text, which Key takes in its parsed form.
 */
#include "engine/graphics/BorderCorner.h"

#include <algorithm>
#include <cmath>

namespace ts {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Color FrameColor(const std::string& text) {
    return ParseHtmlColor(text).value_or(Color::White());
}

}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    uint8_t channels[4] = {0, 0, 0, 255};
    // Two hex digits make one channel: #FF8000 gives 255, 128 and 0, with alpha left at its preset
    // 255. The accepted lengths, 7 and 9, keep the pair reads and the four channels in bounds.
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[c] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return Color::FromBytes(channels[0], channels[1], channels[2], channels[3]);
}

void BorderCorner::BuildRing(Mesh& mesh, Vector2 size, float r, float bw, Color frame) {
    const float w = size.x, h = size.y;
    // The inner radius shrinks with the border: r = 20 and bw = 5 give ri = 15 and c = 20, the
    // same centre as outside. With r = 5 and bw = 12, ri is 0 and c is 12, so the inner corners
    // are square.
    const float ri = std::max(r - bw, 0.0f);
    const float c = bw + ri;
    const int quarter = std::max(1, Segments(triangleCount) / 4);
    const float step = 90.0f / static_cast<float>(quarter) * kDegreesToRadians;
    // Corners counter-clockwise from the right bottom; each arc's angles run on from the last.
    const Vector2 sign[] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    const int first = static_cast<int>(mesh.vertices.size());
    for (int k = 0; k < 4; ++k) {
        const Vector2 outer{sign[k].x * (w / 2 - r), sign[k].y * (h / 2 - r)};
        const Vector2 inner{sign[k].x * (w / 2 - c), sign[k].y * (h / 2 - c)};
        // Both ends of the quarter arc are included, so each corner has quarter + 1 points, and
        // the straight edges come from joining one corner's last point to the next one's first.
        for (int j = 0; j <= quarter; ++j) {
            const float a =
                (static_cast<float>(k) - 1.0f) * 90.0f * kDegreesToRadians + static_cast<float>(j) * step;
            const Vector2 dir{std::cos(a), std::sin(a)};
            mesh.vertices.push_back(GetUIVertex(outer + dir * r, frame));
            mesh.vertices.push_back(GetUIVertex(inner + dir * ri, frame));
        }
    }
    const int points = 4 * (quarter + 1);
    for (int i = 0; i < points; ++i) {
        // Outer and inner vertices alternate. The modulo ties the last point back to the first:
        // quarter = 2 gives 12 points, and point 11 joins point 0.
        const int o0 = first + 2 * i, i0 = o0 + 1;
        const int o1 = first + 2 * ((i + 1) % points), i1 = o1 + 1;
        mesh.AddTriangle(o0, o1, i1);
        mesh.AddTriangle(i1, i0, o0);
    }
    if (color.a <= 0.0f) return;
    // A translucent inside: a fan over the inner contour.
    const int centre = static_cast<int>(mesh.vertices.size());
    mesh.vertices.push_back(GetUIVertex({0, 0}, color));
    // The contour's points are added again because a vertex holds one colour and theirs is the
    // frame's.
    for (int i = 0; i < points; ++i)
        mesh.vertices.push_back(GetUIVertex(
            mesh.vertices[static_cast<size_t>(first) + 2 * static_cast<size_t>(i) + 1].position, color));
    for (int i = 0; i < points; ++i) mesh.AddTriangle(centre, centre + 1 + i, centre + 1 + (i + 1) % points);
}

CornerGraphic::ShapeKey BorderCorner::Key() const {
    // The colour enters as parsed values, so #ffffff, #FFFFFF and unreadable text, which falls
    // back to white, share one key.
    const Color frame = FrameColor(borderColor);
    return {
        radius, static_cast<float>(borderWidth), static_cast<float>(triangleCount), frame.r, frame.g, frame.b,
        frame.a};
}

void BorderCorner::Build(Mesh& mesh, Vector2 size) {
    const float w = size.x, h = size.y;
    const float m = std::min(w, h);
    const float r = CornerRadius(m, radius);
    // Half the shorter side is the limit, so opposite insets cannot cross: with m = 40 a border of
    // 30 becomes 20.
    const float bw = std::clamp(static_cast<float>(borderWidth), 0.0f, m * 0.5f);
    const Color frame = FrameColor(borderColor);
    if (GetUIVertex({}, color).color.a < 1.0f) {
        BuildRing(mesh, size, r, bw, frame);
        return;
    }

    const int outerSegments = Segments(triangleCount - 2);
    const float outerStep = 360.0f / static_cast<float>(outerSegments) * kDegreesToRadians;
    // Four corner discs and two crossing quads fill the rounded shape. For w = 100, h = 60, r = 10
    // the left bottom disc sits at (-40, -20); one quad spans the full width for y from -20 to 20,
    // the other the full height for x from -40 to 40.
    DrawCircle(mesh, {r - w / 2, r - h / 2}, r, outerSegments, outerStep, frame);
    DrawCircle(mesh, {r - w / 2, h / 2 - r}, r, outerSegments, outerStep, frame);
    DrawCircle(mesh, {w / 2 - r, h / 2 - r}, r, outerSegments, outerStep, frame);
    DrawCircle(mesh, {w / 2 - r, r - h / 2}, r, outerSegments, outerStep, frame);
    AddQuad(mesh,
            GetRectangleQuad(
                frame, {{{-w / 2, r - h / 2}, {-w / 2, h / 2 - r}, {w / 2, h / 2 - r}, {w / 2, r - h / 2}}}));
    AddQuad(mesh,
            GetRectangleQuad(
                frame, {{{r - w / 2, -h / 2}, {r - w / 2, h / 2}, {w / 2 - r, h / 2}, {w / 2 - r, -h / 2}}}));

    // The inner discs share the outer centres while the border is narrower than the radius (c = R);
    // a wider border leaves square inner corners at the border's inset.
    const float ri = std::max(r - bw, 0.0f);
    const float c = bw + ri;
    const int innerSegments = Segments(triangleCount);
    const float innerStep = 360.0f / static_cast<float>(innerSegments) * kDegreesToRadians;
    // Has to come after the frame shapes, which it covers. With ri = 0 the discs have no size and
    // both quads below become the same rectangle, inset by bw.
    DrawCircle(mesh, {c - w / 2, c - h / 2}, ri, innerSegments, innerStep, color);
    DrawCircle(mesh, {c - w / 2, h / 2 - c}, ri, innerSegments, innerStep, color);
    DrawCircle(mesh, {w / 2 - c, h / 2 - c}, ri, innerSegments, innerStep, color);
    DrawCircle(mesh, {w / 2 - c, c - h / 2}, ri, innerSegments, innerStep, color);
    AddQuad(mesh, GetRectangleQuad(color, {{{bw - w / 2, c - h / 2},
                                            {bw - w / 2, h / 2 - c},
                                            {w / 2 - bw, h / 2 - c},
                                            {w / 2 - bw, c - h / 2}}}));
    AddQuad(mesh, GetRectangleQuad(color, {{{c - w / 2, bw - h / 2},
                                            {c - w / 2, h / 2 - bw},
                                            {w / 2 - c, h / 2 - bw},
                                            {w / 2 - c, bw - h / 2}}}));
}

}  // namespace ts
