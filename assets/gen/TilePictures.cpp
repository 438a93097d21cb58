/*
 * Draws the set of pictures that go on the tiles and offers them as a table of names and drawing
 * functions. Each drawing function takes only a cairo context and layers its shapes from back to
 * front, so the order of calls decides which part hides which. Path callbacks describe the shapes,
 * and the shared Sticker, Stroke and FillGradient helpers paint them. Rendering looks up nothing:
 * the caller passes a table entry, and its function runs on a fresh square image whose units have
 * first been set to the 100-unit box.
 */
#include "assets/gen/TilePictures.h"

#include <cmath>

namespace ts::assetgen {
namespace {

// Every picture is drawn in a 100 × 100 box and keeps a margin of about 6 units for its
// outline and shadow. Each one has its own silhouette, so the set still reads in greyscale.

constexpr double kLine = 4;

// The leaf grows from its base at (x, y) along the local x axis and is then rotated. As y points
// down, a negative angle lifts the tip: the apple's leaf, 26 long at -0.45 from (55, 22), ends
// near (78, 11).
void Leaf(cairo_t* cr, double x, double y, double length, double angle, Color color) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    Sticker(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, 0, 0);
            cairo_curve_to(c, length * 0.3, -length * 0.42, length * 0.75, -length * 0.38, length, 0);
            cairo_curve_to(c, length * 0.7, length * 0.36, length * 0.3, length * 0.36, 0, 0);
            cairo_close_path(c);
        },
        StickerLook(color, 3));
    cairo_restore(cr);
}

// A flat disc without outline, for small details. It clears the current path first, so points left
// by earlier drawing cannot join the fill.
void Dot(cairo_t* cr, double x, double y, double r, Color color) {
    cairo_new_path(cr);
    Circle(cr, x, y, r);
    SetColor(cr, color);
    cairo_fill(cr);
}

// The stem comes first so that the body covers its lower end; the leaf comes last and lies over
// both.
void Apple(cairo_t* cr) {
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 50, 32);
            cairo_curve_to(c, 50, 24, 52, 18, 56, 12);
        },
        Hex(0x7a4a22), 6, Hex(0x3e230d), 2);
    Sticker(
        cr,
        [](cairo_t* c) {
            // Starts at the dip under the stem and runs clockwise. The left half mirrors the right
            // about x = 50 (89 becomes 11, 64 becomes 36), so a change to one side needs its twin
            // on the other.
            cairo_move_to(c, 50, 32);
            cairo_curve_to(c, 64, 20, 90, 26, 89, 54);
            cairo_curve_to(c, 88, 78, 70, 94, 58, 91);
            cairo_curve_to(c, 54, 90, 52, 88, 50, 88);
            cairo_curve_to(c, 48, 88, 46, 90, 42, 91);
            cairo_curve_to(c, 30, 94, 12, 78, 11, 54);
            cairo_curve_to(c, 10, 26, 36, 20, 50, 32);
            cairo_close_path(c);
        },
        StickerLook(Hex(0xe8322e), kLine));
    Leaf(cr, 55, 22, 26, -0.45, Hex(0x4caf50));
}

void Banana(cairo_t* cr) {
    Sticker(
        cr,
        [](cairo_t* c) {
            // Runs down the long outer curve to the right tip, back along the tighter inner curve,
            // and round the blunt top end.
            cairo_move_to(c, 22, 16);
            cairo_curve_to(c, 12, 58, 42, 94, 86, 74);
            cairo_curve_to(c, 92, 71, 90, 63, 84, 64);
            cairo_curve_to(c, 56, 70, 34, 52, 36, 18);
            cairo_curve_to(c, 36, 11, 24, 10, 22, 16);
            cairo_close_path(c);
        },
        StickerLook(Hex(0xffd93b), kLine));
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 26, 30);
            cairo_curve_to(c, 28, 56, 48, 76, 76, 74);
        },
        WithAlpha(Hex(0xd9a400), 0.7), 3);
    // The two dark ends go on last, over the outline at the tips of the shape above.
    Dot(cr, 29, 15, 4, Hex(0x6b4a1e));
    Dot(cr, 87, 69, 3.4, Hex(0x6b4a1e));
}

void Grapes(cairo_t* cr) {
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 50, 26);
            cairo_curve_to(c, 50, 18, 46, 12, 42, 8);
        },
        Hex(0x6d4c2f), 5, Hex(0x3e2a14), 2);
    Leaf(cr, 52, 20, 26, -0.35, Hex(0x66bb46));
    // Listed from the bottom up, since each grape overlaps those drawn before it. Centres in a row
    // are 23 to 24 apart against a diameter of 25, so neighbours always touch; wider spacing would
    // open gaps in the bunch.
    const double grapes[][2] = {{50, 78}, {38, 60}, {62, 60}, {27, 40}, {50, 42}, {73, 40}};
    for (const auto& g : grapes)
        Sticker(
            cr, [&](cairo_t* c) { Circle(c, g[0], g[1], 12.5); }, StickerLook(Hex(0x8e44ad), 3.2));
}

void Cherries(cairo_t* cr) {
    Stroke(
        cr,
        [](cairo_t* c) {
            // Two separate stems that meet at (60, 14), where the leaf is attached. Their lower
            // ends, at y 64 and 66, lie inside the cherries, which reach up to y 55 and are drawn
            // later.
            cairo_move_to(c, 30, 64);
            cairo_curve_to(c, 34, 42, 46, 24, 60, 14);
            cairo_move_to(c, 70, 66);
            cairo_curve_to(c, 68, 46, 64, 28, 60, 14);
        },
        Hex(0x5d8c2a), 4.5, Hex(0x2f4a12), 2);
    Leaf(cr, 60, 14, 24, 0.15, Hex(0x66bb46));
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 30, 72, 17); }, StickerLook(Hex(0xd6246e), kLine));
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 70, 72, 17); }, StickerLook(Hex(0xd6246e), kLine));
}

void Watermelon(cairo_t* cr) {
    // Builds a path callback for a half disc of radius r. The inner lambda copies r, because it
    // outlives the call that made it.
    auto slice = [](double r) {
        return [r](cairo_t* c) {
            cairo_new_sub_path(c);
            // With y pointing down, the angles 0 to pi sweep the lower half, so the flat cut lies
            // along y = 34.
            cairo_arc(c, 50, 34, r, 0, M_PI);
            cairo_close_path(c);
        };
    };
    Sticker(cr, slice(42), StickerLook(Hex(0x3fa34d), kLine));
    // Pale rind and red flesh share the centre of the green slice, so the three flat edges
    // coincide and only the curved side shows bands, 6 and 4 units wide.
    FillGradient(cr, slice(36), Hex(0xe8f5c8));
    FillGradient(cr, slice(32), Hex(0xff4d5e));
    // Only the first element names std::pair; that fixes the type of the list, and the bare braces
    // after it convert to it.
    for (const auto& s : {std::pair{36.0, 46.0}, {50.0, 52.0}, {64.0, 46.0}, {44.0, 60.0}, {57.0, 60.0}}) {
        cairo_save(cr);
        cairo_translate(cr, s.first, s.second);
        cairo_new_path(cr);
        Ellipse(cr, 0, 0, 2.2, 3.6);
        SetColor(cr, Hex(0x2b1a1a));
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void Carrot(cairo_t* cr) {
    // The greens are drawn before the root, whose rounded top hides their bases. At -1.9 the first
    // leaf leans left of vertical, while the other two lean right.
    Leaf(cr, 68, 30, 24, -1.9, Hex(0x43a047));
    Leaf(cr, 70, 32, 26, -1.2, Hex(0x43a047));
    Leaf(cr, 72, 34, 22, -0.5, Hex(0x43a047));
    Sticker(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 56, 28);
            cairo_curve_to(c, 66, 22, 80, 34, 74, 44);
            cairo_line_to(c, 24, 88);
            cairo_curve_to(c, 19, 91, 14, 86, 18, 81);
            cairo_close_path(c);
        },
        StickerLook(Hex(0xff8a1f), kLine));
    Stroke(
        cr,
        [](cairo_t* c) {
            // Short separate grooves; each move_to starts a new one, so no line joins them.
            cairo_move_to(c, 52, 44);
            cairo_line_to(c, 60, 50);
            cairo_move_to(c, 40, 58);
            cairo_line_to(c, 46, 64);
            cairo_move_to(c, 30, 72);
            cairo_line_to(c, 34, 76);
        },
        Hex(0xc45f00), 2.6);
}

void Mushroom(cairo_t* cr) {
    // The stalk starts at y 50 and the cap's underside sags to y 62 in the middle, so the cap,
    // drawn second, hides the stalk's top edge.
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 36, 50, 28, 40, 10); }, StickerLook(Hex(0xfff0d6), kLine));
    Sticker(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 10, 56);
            cairo_curve_to(c, 8, 20, 92, 20, 90, 56);
            cairo_curve_to(c, 90, 64, 10, 64, 10, 56);
            cairo_close_path(c);
        },
        StickerLook(Hex(0xb5562d), kLine));
    Dot(cr, 32, 40, 6, Hex(0xfff3e0));
    Dot(cr, 56, 31, 5, Hex(0xfff3e0));
    Dot(cr, 72, 46, 5.5, Hex(0xfff3e0));
}

void Pear(cairo_t* cr) {
    Stroke(
        cr,
        [](cairo_t* c) {
            // Ends 2 units below the top of the body, which is painted over it, so no gap shows at
            // the joint.
            cairo_move_to(c, 50, 22);
            cairo_line_to(c, 54, 10);
        },
        Hex(0x7a4a22), 5, Hex(0x3e230d), 2);
    Sticker(
        cr,
        [](cairo_t* c) {
            // Both sides mirror each other about x = 50: the waist at 68 answers 32, and the
            // belly's control point at 86 answers 14.
            cairo_move_to(c, 50, 20);
            cairo_curve_to(c, 62, 20, 64, 36, 68, 46);
            cairo_curve_to(c, 86, 58, 84, 92, 50, 92);
            cairo_curve_to(c, 16, 92, 14, 58, 32, 46);
            cairo_curve_to(c, 36, 36, 38, 20, 50, 20);
            cairo_close_path(c);
        },
        StickerLook(Hex(0xb5d334), kLine));
    Leaf(cr, 54, 16, 20, -0.2, Hex(0x43a047));
}

// The corner points are repeated in the outline, the pale facets and the facet lines. Moving one,
// such as (40, 40), means changing it in each of these places.
void Gem(cairo_t* cr) {
    auto outline = [](cairo_t* c) { Polygon(c, {30, 18, 70, 18, 90, 40, 50, 90, 10, 40}); };
    Sticker(cr, outline, StickerLook(Hex(0x22c7e6), kLine));
    cairo_new_path(cr);
    // The two upper side facets share one path and one fill at 0.45; the lower centre facet gets a
    // weaker 0.3 so that the faces differ in brightness.
    Polygon(cr, {30, 18, 40, 40, 10, 40});
    Polygon(cr, {70, 18, 90, 40, 60, 40});
    SetColor(cr, WithAlpha(Hex(0xffffff), 0.45));
    cairo_fill(cr);
    cairo_new_path(cr);
    Polygon(cr, {40, 40, 60, 40, 50, 90});
    SetColor(cr, WithAlpha(Hex(0xffffff), 0.3));
    cairo_fill(cr);
    Stroke(
        cr,
        [](cairo_t* c) {
            // Drawn last so that the lines cover the seams between the tinted facets: first the
            // girdle, then the zigzag above it, then the two edges down to the point.
            cairo_move_to(c, 10, 40);
            cairo_line_to(c, 90, 40);
            cairo_move_to(c, 30, 18);
            cairo_line_to(c, 40, 40);
            cairo_line_to(c, 50, 18);
            cairo_line_to(c, 60, 40);
            cairo_line_to(c, 70, 18);
            cairo_move_to(c, 40, 40);
            cairo_line_to(c, 50, 90);
            cairo_line_to(c, 60, 40);
        },
        WithAlpha(Hex(0x0b5d73), 0.8), 2.2);
}

void Heart(cairo_t* cr) {
    Sticker(
        cr,
        [](cairo_t* c) {
            // Starts at the bottom point; the halves mirror about x = 50 and meet again in the
            // notch at (50, 30).
            cairo_move_to(c, 50, 90);
            cairo_curve_to(c, 34, 78, 8, 60, 10, 38);
            cairo_curve_to(c, 12, 14, 42, 10, 50, 30);
            cairo_curve_to(c, 58, 10, 88, 14, 90, 38);
            cairo_curve_to(c, 92, 60, 66, 78, 50, 90);
            cairo_close_path(c);
        },
        StickerLook(Hex(0xff5c9a), kLine));
}

void Star(cairo_t* cr) {
    Sticker(
        cr, [](cairo_t* c) { StarShape(c, 50, 54, 5, 44, 20); }, StickerLook(Hex(0xffc21a), kLine));
}

void Moon(cairo_t* cr) {
    // Crescent: the big circle minus an offset circle, as two arcs between their intersections.
    const double ax = 48, ay = 52, ar = 40, bx = 66, by = 38, br = 33;
    // Standard circle intersection: d is the distance between the centres, a the distance from the
    // big centre to the common chord, h half the chord. Here d is about 22.8, a 22.6 and h 33. The
    // circles must cross, so d has to stay between ar - br = 7 and ar + br = 73; otherwise the
    // square root in h gets a negative number and every point becomes NaN.
    const double d = std::hypot(bx - ax, by - ay);
    const double a = (ar * ar - br * br + d * d) / (2 * d);
    const double h = std::sqrt(ar * ar - a * a);
    const double mx = ax + a * (bx - ax) / d, my = ay + a * (by - ay) / d;
    // The two crossings lie h to either side of the chord's middle, at about (45.6, 12.1) and
    // (86.1, 64.2).
    const double p1x = mx + h * (by - ay) / d, p1y = my - h * (bx - ax) / d;
    const double p2x = mx - h * (by - ay) / d, p2y = my + h * (bx - ax) / d;
    // The same two points as angles, a1 and a2 seen from the big circle, b1 and b2 from the small
    // one.
    const double a1 = std::atan2(p1y - ay, p1x - ax), a2 = std::atan2(p2y - ay, p2x - ax);
    const double b1 = std::atan2(p1y - by, p1x - bx), b2 = std::atan2(p2y - by, p2x - bx);
    Sticker(
        cr,
        [=](cairo_t* c) {
            cairo_new_sub_path(c);
            // cairo_arc always runs towards larger angles. From a2, about 18 degrees, to a1, about
            // -93, it adds a full turn and sweeps some 249 degrees through the bottom and left,
            // the outer edge of the crescent.
            cairo_arc(c, ax, ay, ar, a2, a1);
            // The inner edge goes back from the first point to the second with falling angles,
            // along the part of the small circle inside the big one. A plain cairo_arc would take
            // the opposite side and bulge outwards.
            cairo_arc_negative(c, bx, by, br, b1, b2);
            cairo_close_path(c);
        },
        StickerLook(Hex(0x5c7cfa), kLine));
    cairo_save(cr);
    cairo_new_path(cr);
    StarShape(cr, 78, 72, 4, 9, 3);
    SetColor(cr, Hex(0x5c7cfa));
    cairo_fill(cr);
    cairo_restore(cr);
}

void Cloud(cairo_t* cr) {
    Sticker(
        cr,
        [](cairo_t* c) {
            // Overlapping shapes in one path make a single silhouette instead of four outlined
            // parts. The bar's bottom at y 78 lies just below the circles' lowest point, 77, and
            // gives the cloud a flat base.
            Circle(c, 30, 60, 17);
            Circle(c, 50, 46, 23);
            Circle(c, 72, 58, 18);
            RoundedRect(c, 14, 56, 74, 22, 11);
        },
        StickerLook(Hex(0xbfe6ff), kLine));
}

void Bolt(cairo_t* cr) {
    Sticker(
        cr,
        [](cairo_t* c) {
            // The corners are a flat list of x, y pairs, seven of them, taken in order around the
            // bolt.
            RoundedPolygon(c, {60, 8, 20, 56, 46, 56, 36, 92, 80, 40, 54, 40, 66, 8}, 3);
        },
        StickerLook(Hex(0xffe34a), kLine));
}

void Drop(cairo_t* cr) {
    Sticker(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 50, 8);
            // Control points lie straight above and below (82, 64) and (18, 64), and level with
            // (50, 93). That keeps the tangents equal where the curves join, so only the tip at
            // (50, 8) is sharp.
            cairo_curve_to(c, 62, 30, 82, 48, 82, 64);
            cairo_curve_to(c, 82, 82, 68, 93, 50, 93);
            cairo_curve_to(c, 32, 93, 18, 82, 18, 64);
            cairo_curve_to(c, 18, 48, 38, 30, 50, 8);
            cairo_close_path(c);
        },
        StickerLook(Hex(0x1e88e5), kLine));
}

// Unlike the helper Leaf, which needs a position, size and colour, this one takes the context
// alone, as the picture table requires.
void LeafPicture(cairo_t* cr) {
    Sticker(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 16, 84);
            cairo_curve_to(c, 10, 40, 42, 12, 88, 12);
            cairo_curve_to(c, 88, 58, 60, 88, 16, 84);
            cairo_close_path(c);
        },
        StickerLook(Hex(0x43a047), kLine));
    Stroke(
        cr,
        [](cairo_t* c) {
            // The midrib begins at (10, 90), outside the leaf's corner at (16, 84), so its end
            // sticks out as a stalk. The four side veins start on or close to it.
            cairo_move_to(c, 10, 90);
            cairo_curve_to(c, 40, 62, 60, 40, 80, 20);
            cairo_move_to(c, 40, 60);
            cairo_line_to(c, 36, 42);
            cairo_move_to(c, 54, 46);
            cairo_line_to(c, 52, 30);
            cairo_move_to(c, 44, 56);
            cairo_line_to(c, 62, 58);
            cairo_move_to(c, 58, 42);
            cairo_line_to(c, 74, 44);
        },
        Hex(0x1b5e20), 3);
}

void Flower(cairo_t* cr) {
    Sticker(
        cr,
        [](cairo_t* c) {
            for (int i = 0; i < 5; ++i) {
                // Starting at -pi / 2 puts the first petal straight up, at (50, 28). Neighbouring
                // centres are about 28 apart, less than the diameter of 36, so the petals merge
                // into one shape.
                const double a = -M_PI / 2 + i * 2 * M_PI / 5;
                Circle(c, 50 + 24 * std::cos(a), 52 + 24 * std::sin(a), 18);
            }
        },
        StickerLook(Hex(0xff8a80), kLine));
    // Also covers the hole the petals leave: each stops 6 units short of the centre, and this disc
    // reaches 13.
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 52, 13); }, StickerLook(Hex(0xffd54f), 3));
}

void Clover(cairo_t* cr) {
    // Drawn first, so the leaves cover the stem's upper end at (50, 52).
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 50, 52);
            cairo_curve_to(c, 54, 70, 62, 84, 74, 92);
        },
        Hex(0x2e7d32), 6, Hex(0x14401a), 2);
    Sticker(
        cr,
        [](cairo_t* c) {
            for (int i = 0; i < 4; ++i) {
                // Leaves sit on the diagonals. Each is a pair of circles shifted 8 units to either
                // side of its axis, which leaves a notch at the outer end: for i = 0 they are
                // centred near (57.8, 65.1) and (69.1, 53.8).
                const double a = M_PI / 4 + i * M_PI / 2;
                const double cx = 50 + 19 * std::cos(a), cy = 46 + 19 * std::sin(a);
                Circle(c, cx + 8 * std::cos(a + M_PI / 2), cy + 8 * std::sin(a + M_PI / 2), 13);
                Circle(c, cx + 8 * std::cos(a - M_PI / 2), cy + 8 * std::sin(a - M_PI / 2), 13);
            }
            // The leaf circles end about 7.6 units from the centre, so this one closes the gap
            // between them.
            Circle(c, 50, 46, 12);
        },
        StickerLook(Hex(0x2e9d3e), kLine));
}

void Candy(cairo_t* cr) {
    const Look look = StickerLook(Hex(0x14b8a6), kLine);
    Sticker(
        cr,
        [](cairo_t* c) {
            // The inner points of the wrapper ends, at x 30 and 70, lie under the disc, which
            // spans 26 to 74 and is drawn after them.
            RoundedPolygon(c, {30, 50, 8, 30, 8, 70}, 4);
            RoundedPolygon(c, {70, 50, 92, 30, 92, 70}, 4);
        },
        look);
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 50, 24); }, look);
    cairo_save(cr);
    // Clears the path before the clip circle, since leftover points would become part of the clip.
    // The save and restore around it confine the clip to the stripes.
    cairo_new_path(cr);
    Circle(cr, 50, 50, 24);
    cairo_clip(cr);
    Stroke(
        cr,
        [](cairo_t* c) {
            // Five slanted stripes, at x = 24, 38, 52, 66 and 80, run past the disc at both ends;
            // the clip trims them.
            for (double x = 24; x < 84; x += 14) {
                cairo_move_to(c, x, 20);
                cairo_line_to(c, x - 20, 80);
            }
        },
        WithAlpha(Hex(0xffffff), 0.85), 5);
    cairo_restore(cr);
}

void Lollipop(cairo_t* cr) {
    Stroke(
        cr,
        [](cairo_t* c) {
            // The top 12 units of the stick lie behind the sweet, whose lower edge is at y 72.
            cairo_move_to(c, 50, 60);
            cairo_line_to(c, 50, 94);
        },
        Hex(0xfafafa), 7, Hex(0x8d8d8d), 2);
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 40, 32); }, StickerLook(Hex(0xff4fa3), kLine));
    cairo_save(cr);
    cairo_new_path(cr);
    Circle(cr, 50, 40, 32);
    cairo_clip(cr);
    const Color bands[] = {Hex(0xffd23f), Hex(0x3ddc97), Hex(0x4cc9f0)};
    for (int b = 0; b < 3; ++b) {
        Stroke(
            cr,
            [b](cairo_t* c) {
                // Each band is a spiral turned by a third of a circle from the last. A turn adds
                // about 12.6 to r, so the three bands lie about 4.2 apart, matching the stroke
                // width below. The radius ends near 36, beyond the disc's 32, so the clip gives a
                // clean edge.
                for (double t = 0; t < 5.5 * M_PI; t += 0.1) {
                    const double a = t + b * 2 * M_PI / 3, r = 2 + t * 2.0;
                    // With no current point, cairo treats the first line_to as a move_to, so the
                    // spiral needs no separate start.
                    cairo_line_to(c, 50 + r * std::cos(a), 40 + r * std::sin(a));
                }
            },
            bands[b], 4.2);
    }
    cairo_restore(cr);
    // The bands run over the inner half of the rim, so it is drawn again, after the restore, as
    // the clip would cut away its outer half.
    Stroke(
        cr, [](cairo_t* c) { Circle(c, 50, 40, 32); }, Hex(0x9c1459), 2.5);
}

void Cupcake(cairo_t* cr) {
    Sticker(
        cr,
        [](cairo_t* c) {
            RoundedPolygon(c, {22, 56, 78, 56, 68, 92, 32, 92}, 4);
        },
        StickerLook(Hex(0x4fc3f7), kLine));
    Stroke(
        cr,
        [](cairo_t* c) {
            // Pleats at x = 34, 44, 54 and 64. They start at y 60, just under the icing, whose bar
            // reaches y 62 and is drawn afterwards.
            for (double x = 34; x < 70; x += 10) {
                cairo_move_to(c, x, 60);
                cairo_line_to(c, x + 2, 88);
            }
        },
        Hex(0x1e88c8), 2.6);
    Sticker(
        cr,
        [](cairo_t* c) {
            // Three blobs and a bar form one icing shape that overlaps the cup's upper edge at y
            // 56.
            Circle(c, 30, 52, 12);
            Circle(c, 70, 52, 12);
            Circle(c, 50, 42, 18);
            RoundedRect(c, 18, 48, 64, 14, 7);
        },
        StickerLook(Hex(0xfff4f8), kLine));
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 52, 20, 8); }, StickerLook(Hex(0xe53935), 3));
}

void Donut(cairo_t* cr) {
    Look dough = StickerLook(Hex(0xe3a35b), kLine);
    // Both circles turn the same way, so the default winding rule would fill the hole; even-odd
    // leaves the inner one open.
    dough.evenOdd = true;
    Sticker(
        cr,
        [](cairo_t* c) {
            Circle(c, 50, 50, 40);
            Circle(c, 50, 50, 13);
        },
        dough);
    FillGradient(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            // The icing's wavy rim has 7 waves, its radius running from 30 to 36 inside the
            // dough's 40. The wave count must be whole, or the last point would not meet the first
            // and a step would show.
            for (int i = 0; i <= 72; ++i) {
                const double a = i * 2 * M_PI / 72;
                const double r = 33 + 3 * std::sin(a * 7);
                cairo_line_to(c, 50 + r * std::cos(a), 50 + r * std::sin(a));
            }
            cairo_close_path(c);
            // Wider than the dough's hole of 13, so a 4-unit ring of bare dough shows around it.
            Circle(c, 50, 50, 17);
        },
        Hex(0xff6fb5), true);
    const Color sprinkles[] = {Hex(0xffffff), Hex(0xffe34a), Hex(0x4cc9f0), Hex(0x7ee081)};
    // Centre x, centre y and angle in radians of each sprinkle; the drawing below extends 3.5
    // units both ways along the angle. The eight entries use each of the four colours twice.
    const double at[][3] = {{50, 24, 0.3}, {72, 36, 1.4}, {74, 62, 0.6}, {56, 76, 2.0},
                            {32, 72, 1.0}, {26, 46, 2.4}, {36, 30, 1.8}, {64, 24, 2.6}};
    int i = 0;
    for (const auto& s : at) {
        Stroke(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, s[0] - 3.5 * std::cos(s[2]), s[1] - 3.5 * std::sin(s[2]));
                cairo_line_to(c, s[0] + 3.5 * std::cos(s[2]), s[1] + 3.5 * std::sin(s[2]));
            },
            sprinkles[i++ % 4], 3);
    }
}

void IceCream(cairo_t* cr) {
    Sticker(
        cr,
        [](cairo_t* c) {
            RoundedPolygon(c, {26, 48, 74, 48, 50, 94}, 4);
        },
        StickerLook(Hex(0xf2b96b), kLine));
    cairo_save(cr);
    cairo_new_path(cr);
    // Repeats the cone's corners, without rounding, as the clip for the waffle lines; keep the two
    // lists in step.
    Polygon(cr, {26, 48, 74, 48, 50, 94});
    cairo_clip(cr);
    Stroke(
        cr,
        [](cairo_t* c) {
            // Each x sends one line down to the right and one to the left, which together form the
            // diamond pattern.
            for (double x = 10; x < 100; x += 12) {
                cairo_move_to(c, x, 40);
                cairo_line_to(c, x + 30, 100);
                cairo_move_to(c, x, 40);
                cairo_line_to(c, x - 30, 100);
            }
        },
        Hex(0xc98630), 2.2);
    cairo_restore(cr);
    Sticker(
        cr,
        [](cairo_t* c) {
            // Scoop, lower brim and two drips form one shape. The brim, from y 40 to 52, hides the
            // cone's top edge at y 48, and the drips hang down to y 59 and 62.
            Circle(c, 50, 34, 24);
            RoundedRect(c, 22, 40, 56, 12, 6);
            Circle(c, 36, 54, 5);
            Circle(c, 60, 56, 6);
        },
        StickerLook(Hex(0x6ee0b0), kLine));
}

void Bell(cairo_t* cr) {
    // The clapper goes behind the bell: it spans y 75 to 93, and the body covers it down to y 82.
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 84, 9); }, StickerLook(Hex(0xd08a1c), 3));
    Sticker(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 50, 14);
            cairo_curve_to(c, 72, 14, 74, 34, 74, 50);
            cairo_curve_to(c, 74, 64, 84, 70, 88, 76);
            cairo_curve_to(c, 90, 80, 88, 82, 84, 82);
            cairo_line_to(c, 16, 82);
            cairo_curve_to(c, 12, 82, 10, 80, 12, 76);
            cairo_curve_to(c, 16, 70, 26, 64, 26, 50);
            cairo_curve_to(c, 26, 34, 28, 14, 50, 14);
            cairo_close_path(c);
        },
        StickerLook(Hex(0xffa726), kLine));
    // Overlaps the top of the body at y 14 and is drawn last, so the knob's outline stays whole.
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 11, 6); }, StickerLook(Hex(0xffa726), 3));
}

void Crown(cairo_t* cr) {
    Sticker(
        cr,
        [](cairo_t* c) {
            RoundedPolygon(c, {12, 80, 8, 30, 31, 50, 50, 20, 69, 50, 92, 30, 88, 80}, 3);
        },
        StickerLook(Hex(0xffcc1f), kLine));
    // The band covers the crown's lower edge at y 80, and the jewels that follow sit above it.
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 12, 70, 76, 14, 4); }, StickerLook(Hex(0xf5a300), 3));
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 56, 7); }, StickerLook(Hex(0xe53935), 2.5));
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 28, 62, 5); }, StickerLook(Hex(0x1e88e5), 2.5));
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 72, 62, 5); }, StickerLook(Hex(0x1e88e5), 2.5));
}

void Fish(cairo_t* cr) {
    const Look look = StickerLook(Hex(0xff6e40), kLine);
    Sticker(
        cr,
        [](cairo_t* c) {
            // The tail's corners turn clockwise like the body that follows, so the overlap between
            // x 70 and 76 stays filled. Listed the other way round, they would cancel there under
            // the winding rule.
            RoundedPolygon(c, {70, 50, 94, 28, 94, 72}, 5);
            cairo_new_sub_path(c);
            cairo_move_to(c, 8, 50);
            cairo_curve_to(c, 18, 24, 52, 18, 76, 50);
            cairo_curve_to(c, 52, 82, 18, 76, 8, 50);
            cairo_close_path(c);
        },
        look);
    cairo_save(cr);
    cairo_new_path(cr);
    // The body curve again, without the tail, as the clip for the stripes. It must follow any
    // change to the curve above.
    cairo_move_to(cr, 8, 50);
    cairo_curve_to(cr, 18, 24, 52, 18, 76, 50);
    cairo_curve_to(cr, 52, 82, 18, 76, 8, 50);
    cairo_clip(cr);
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 36, 20);
            cairo_curve_to(c, 30, 40, 30, 60, 36, 80);
            cairo_move_to(c, 56, 20);
            cairo_curve_to(c, 50, 40, 50, 60, 56, 80);
        },
        Hex(0xffffff), 6, Hex(0x5a1d0a), 1.6);
    cairo_restore(cr);
    Dot(cr, 22, 45, 5, Hex(0xffffff));
    Dot(cr, 23, 45, 2.8, Hex(0x1a1a1a));
}

void Cat(cairo_t* cr) {
    const Look look = StickerLook(Hex(0xa7b1c2), kLine);
    Sticker(
        cr,
        [](cairo_t* c) {
            RoundedPolygon(c, {14, 52, 18, 10, 44, 30}, 4);
            RoundedPolygon(c, {56, 30, 82, 10, 86, 52}, 4);  // same turning sense as the head: a union
            Ellipse(c, 50, 58, 38, 32);
        },
        look);
    cairo_new_path(cr);
    // The inner ears turn in opposite senses, which does no harm here because the two triangles do
    // not overlap.
    Polygon(cr, {22, 38, 23, 20, 36, 31});
    Polygon(cr, {78, 38, 77, 20, 64, 31});
    SetColor(cr, Hex(0xffaec9));
    cairo_fill(cr);
    Dot(cr, 36, 54, 5, Hex(0x263238));
    Dot(cr, 64, 54, 5, Hex(0x263238));
    // Both highlights are shifted the same way, up and to the right, not mirrored, so the light
    // seems to come from one side.
    Dot(cr, 37.5, 52.5, 1.6, Hex(0xffffff));
    Dot(cr, 65.5, 52.5, 1.6, Hex(0xffffff));
    cairo_new_path(cr);
    Polygon(cr, {45, 64, 55, 64, 50, 69});
    SetColor(cr, Hex(0xff7aa2));
    cairo_fill(cr);
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 50, 69);
            cairo_curve_to(c, 48, 74, 42, 74, 40, 71);
            cairo_move_to(c, 50, 69);
            cairo_curve_to(c, 52, 74, 58, 74, 60, 71);
            // The whiskers start 6 units outside the head, whose edges are at x 12 and 88.
            cairo_move_to(c, 6, 60);
            cairo_line_to(c, 28, 64);
            cairo_move_to(c, 94, 60);
            cairo_line_to(c, 72, 64);
        },
        Hex(0x37474f), 2.2);
}

void Paw(cairo_t* cr) {
    const Look look = StickerLook(Hex(0x8d5b3f), kLine);
    Sticker(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 50, 48);
            cairo_curve_to(c, 70, 48, 84, 70, 76, 84);
            cairo_curve_to(c, 70, 94, 58, 86, 50, 86);
            cairo_curve_to(c, 42, 86, 30, 94, 24, 84);
            cairo_curve_to(c, 16, 70, 30, 48, 50, 48);
            cairo_close_path(c);
        },
        look);
    // Centre and tilt of each toe; the outer and inner pairs mirror about x = 50 with the sign of
    // the angle reversed.
    const double toes[][3] = {{16, 42, 0.4}, {37, 24, 0.15}, {63, 24, -0.15}, {84, 42, -0.4}};
    for (const auto& t : toes)
        Sticker(
            cr,
            [&](cairo_t* c) {
                // Cairo transforms points as they are added, so the tilted ellipse stays in the
                // path after the restore, while the painting that follows uses the untilted
                // picture units again.
                cairo_save(c);
                cairo_translate(c, t[0], t[1]);
                cairo_rotate(c, t[2]);
                Ellipse(c, 0, 0, 10, 12.5);
                cairo_restore(c);
            },
            look);
    Dot(cr, 50, 70, 9, WithAlpha(Hex(0xffb3c6), 0.9));
}

void Umbrella(cairo_t* cr) {
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 50, 50);
            cairo_line_to(c, 50, 82);
            cairo_curve_to(c, 50, 94, 34, 94, 34, 82);
        },
        Hex(0x6d4c41), 6, Hex(0x3e2723), 2);
    // One outline used three times: for the filled shape, the clip of the white panels and the
    // final rim.
    auto canopy = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, 50, 52, 42, M_PI, 2 * M_PI);
        // The scallops run from right to left because the dome's arc ends at (92, 52). Each is 21
        // wide and ends where the next begins, 92 to 71 to 50 to 29 to 8, and four of them span
        // the full 84. Falling angles make them curve up into the canopy.
        for (int i = 3; i >= 0; --i) cairo_arc_negative(c, 18.5 + i * 21, 52, 10.5, 0, M_PI);
        cairo_close_path(c);
    };
    Sticker(cr, canopy, StickerLook(Hex(0xe53945), kLine));
    cairo_save(cr);
    cairo_new_path(cr);
    canopy(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
    // The panels reach down to y 70, well below the hem; the clip cuts them to the scalloped edge.
    Polygon(cr, {50, 8, 29, 70, 50, 70});
    Polygon(cr, {50, 8, 71, 70, 92, 70, 92, 8});
    SetColor(cr, WithAlpha(Hex(0xffffff), 0.9));
    cairo_fill(cr);
    cairo_restore(cr);
    // Drawn after the restore, so the clip does not halve the line, and over the panels that
    // covered the rim.
    Stroke(cr, canopy, Hex(0x8e1420), 2.5);
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 10, 4); }, StickerLook(Hex(0xe53945), 2));
}

void Balloon(cairo_t* cr) {
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 50, 76);
            cairo_curve_to(c, 40, 82, 60, 88, 48, 96);
        },
        Hex(0x757575), 2.5);
    Sticker(
        cr,
        [](cairo_t* c) {
            // The knot's tip at y 68 reaches into the balloon, which ends at y 72. Both turn
            // clockwise, so the overlap stays filled.
            RoundedPolygon(c, {50, 68, 57, 80, 43, 80}, 2);
            cairo_new_sub_path(c);
            cairo_move_to(c, 50, 72);
            cairo_curve_to(c, 30, 66, 18, 48, 18, 36);
            cairo_curve_to(c, 18, 16, 34, 6, 50, 6);
            cairo_curve_to(c, 66, 6, 82, 16, 82, 36);
            cairo_curve_to(c, 82, 48, 70, 66, 50, 72);
            cairo_close_path(c);
        },
        StickerLook(Hex(0x9b6cf0), kLine));
}

void Snail(cairo_t* cr) {
    Sticker(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 8, 84);
            cairo_curve_to(c, 8, 72, 20, 70, 30, 72);
            cairo_line_to(c, 80, 72);
            cairo_curve_to(c, 90, 72, 94, 86, 84, 88);
            cairo_line_to(c, 14, 88);
            cairo_curve_to(c, 10, 88, 8, 86, 8, 84);
            cairo_close_path(c);
            // The neck joins the foot in the same path, so no outline separates them; it reaches
            // down to y 80, well into the foot.
            RoundedRect(c, 12, 52, 14, 28, 7);
        },
        StickerLook(Hex(0xc5e17a), kLine));
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 16, 54);
            cairo_line_to(c, 10, 38);
            cairo_move_to(c, 22, 54);
            cairo_line_to(c, 26, 38);
        },
        Hex(0x7cb342), 3, Hex(0x33691e), 1.5);
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 56, 48, 28); }, StickerLook(Hex(0xe07a3f), kLine));
    Stroke(
        cr,
        [](cairo_t* c) {
            // Two turns, with the radius growing from 2 to about 24. That stays within the shell's
            // 28, so unlike the lollipop's spirals this one needs no clip.
            for (double t = 0; t < 4 * M_PI; t += 0.1) {
                const double r = 2 + t * 1.75;
                cairo_line_to(c, 56 + r * std::cos(t), 48 + r * std::sin(t));
            }
        },
        Hex(0x8a3c12), 3.2);
    Dot(cr, 10, 37, 3, Hex(0x263238));
    Dot(cr, 26, 37, 3, Hex(0x263238));
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference and
// pointers to its entries stay valid. A new picture needs its function above and an entry here.
const std::vector<TilePicture>& TilePictures() {
    static const std::vector<TilePicture> set = {
        {"apple", Apple},
        {"banana", Banana},
        {"grapes", Grapes},
        {"cherries", Cherries},
        {"watermelon", Watermelon},
        {"carrot", Carrot},
        {"mushroom", Mushroom},
        {"pear", Pear},
        {"gem", Gem},
        {"heart", Heart},
        {"star", Star},
        {"moon", Moon},
        {"cloud", Cloud},
        {"bolt", Bolt},
        {"drop", Drop},
        {"leaf", LeafPicture},
        {"flower", Flower},
        {"clover", Clover},
        {"candy", Candy},
        {"lollipop", Lollipop},
        {"cupcake", Cupcake},
        {"donut", Donut},
        {"icecream", IceCream},
        {"bell", Bell},
        {"crown", Crown},
        {"fish", Fish},
        {"cat", Cat},
        {"paw", Paw},
        {"umbrella", Umbrella},
        {"balloon", Balloon},
        {"snail", Snail},
    };
    return set;
}

Image DrawTilePicture(const TilePicture& picture, int size) {
    Image image(size, size);
    // Must come before the draw call, as the pictures use coordinates in the 100-unit box whatever
    // the pixel size; at size 200 one unit covers 2 pixels.
    image.UseUnits(100);
    picture.draw(image.Cr());
    return image;
}

}  // namespace ts::assetgen
