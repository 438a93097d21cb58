/*
 * Paints a set of small pictures, with one function for each, onto whatever context it is given.
 * Coordinates are laid out for a square of about 100 by 100 units with y growing downwards; no
 * scale is set here, so the caller's transform decides the final size. A picture is built from
 * back to front out of path lambdas passed to Sticker and Stroke, and later layers deliberately
 * hide the ends and edges of earlier ones. Shared parts live in helpers, which keeps related
 * pictures, such as on and off states, the same in outline.
 */
#include "assets/gen/Icons.h"

#include <cmath>

#include "assets/gen/Draw.h"
#include "assets/gen/Widgets.h"

namespace ts::assetgen::glyph {
namespace {

using namespace palette;

// Default outline width in icon units. Helpers that scale their shape adjust it themselves.
constexpr double kLine = 4;

Look Solid(Color c, double width = kLine) {
    return StickerLook(c, width);
}

// Gloss is off because a white highlight would not show on white. The gradient still shades the
// bottom, down to 0.86 grey.
Look White(double width = 3.5) {
    Look look;
    look.fill = Hex(0xffffff);
    look.outline = kInk;
    look.outlineWidth = width;
    look.gloss = 0;
    look.shadow = 0.15;
    look.shadowOffset = 2;
    return look;
}

// The round, coloured back of a prop button.
void Bubble(cairo_t* cr, Color color) {
    // The 8-unit margin is just enough. The square ends at 92, and the lowest shadow layer adds
    // its offset of 3 plus half its line of 10, reaching exactly 100.
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 8, 8, 84, 84, 26); }, Solid(color));
}

// The red bar across a switched-off icon.
void Slash(cairo_t* cr) {
    // Has to be drawn after the icon it crosses. The white edge of 3 on each side makes it 15 wide
    // and keeps the red apart from the shape below.
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 16, 84);
            cairo_line_to(c, 84, 16);
        },
        kRed, 9, Hex(0xffffff), 3);
}

// Thin wrapper over DrawText: (cx, cy) is the centre of the text, and an outline with alpha 0 is
// skipped.
void Text(cairo_t* cr, const char* text, double cx, double cy, double size, Color fill, Color outline,
          double outlineWidth) {
    TextStyle style;
    style.family = "Noto Sans";
    style.weight = 900;
    style.size = size;
    style.fill = fill;
    style.outline = outline;
    style.outlineWidth = outlineWidth;
    DrawText(cr, text, cx, cy, style);
}

// Draws the gem around its own origin, spanning x -42 to 42 and y -30 to 40 before scaling by s,
// which must not be zero.
void GemShape(cairo_t* cr, double cx, double cy, double s, Color color) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    Sticker(
        cr,
        [](cairo_t* c) {
            Polygon(c, {-22, -30, 22, -30, 42, -8, 0, 40, -42, -8});
        },
        Solid(color, kLine / s));
    cairo_new_path(cr);
    // The two outer upper facets, lightened with half-opaque white over the finished sticker.
    Polygon(cr, {-22, -30, -12, -8, -42, -8});
    Polygon(cr, {22, -30, 42, -8, 12, -8});
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
    Stroke(
        cr,
        [](cairo_t* c) {
            // The facet edges: first the horizontal line across the widest part, then the V down
            // to the tip, then the zigzag along the top.
            cairo_move_to(c, -42, -8);
            cairo_line_to(c, 42, -8);
            cairo_move_to(c, -12, -8);
            cairo_line_to(c, 0, 40);
            cairo_line_to(c, 12, -8);
            cairo_move_to(c, -22, -30);
            cairo_line_to(c, -12, -8);
            cairo_line_to(c, 0, -30);
            cairo_line_to(c, 12, -8);
            cairo_line_to(c, 22, -30);
        },
        WithAlpha(Darker(color, 0.55), 0.7), 2.2 / s);
    cairo_restore(cr);
}

// Line widths and the text size follow r, so a coin is a true miniature at any size. The outline
// is 4 at r 40 and 1.6 at r 16.
void CoinShape(cairo_t* cr, double cx, double cy, double r) {
    Sticker(
        cr, [&](cairo_t* c) { Circle(c, cx, cy, r); }, Solid(kGold, kLine * r / 40));
    Stroke(
        cr, [&](cairo_t* c) { Circle(c, cx, cy, r * 0.72); }, Hex(0xe09600), r * 0.07);
    Text(cr, "$", cx, cy, r * 1.05, Hex(0xd98300), Hex(0xfff3b0), r * 0.04);
}

// Appends the path only; the caller paints it. The two halves mirror each other around cx, from
// the tip at 36 * s below the centre to the dip at 22 * s above it.
void Heart(cairo_t* c, double cx, double cy, double s) {
    cairo_new_sub_path(c);
    cairo_move_to(c, cx, cy + 36 * s);
    cairo_curve_to(c, cx - 16 * s, cy + 24 * s, cx - 40 * s, cy + 6 * s, cx - 38 * s, cy - 14 * s);
    cairo_curve_to(c, cx - 36 * s, cy - 38 * s, cx - 8 * s, cy - 40 * s, cx, cy - 22 * s);
    cairo_curve_to(c, cx + 8 * s, cy - 40 * s, cx + 36 * s, cy - 38 * s, cx + 38 * s, cy - 14 * s);
    cairo_curve_to(c, cx + 40 * s, cy + 6 * s, cx + 16 * s, cy + 24 * s, cx, cy + 36 * s);
    cairo_close_path(c);
}

void Speaker(cairo_t* cr, Color color) {
    Sticker(
        cr,
        [](cairo_t* c) {
            // The narrow box from x 10 to 30 widens into the cone, which ends at x 54 and leaves
            // the right side free for sound waves.
            RoundedPolygon(c, {10, 36, 30, 36, 54, 14, 54, 86, 30, 64, 10, 64}, 5);
        },
        Solid(color));
}

void Notes(cairo_t* cr, Color color) {
    // The beam, both stems and both heads are sub-paths of one shape, so they share a single
    // outline with no lines where they meet. They turn clockwise, as the winding rule needs for
    // overlaps to stay filled.
    Sticker(
        cr,
        [](cairo_t* c) {
            RoundedPolygon(c, {34, 22, 84, 10, 84, 24, 34, 36}, 2);
            RoundedRect(c, 34, 24, 8, 52, 3);
            RoundedRect(c, 76, 14, 8, 52, 3);
            cairo_save(c);
            cairo_translate(c, 28, 76);
            // Tilts the head by about 20 degrees anticlockwise around its own centre. The restore
            // below keeps the tilt from reaching the next sub-path.
            cairo_rotate(c, -0.35);
            Ellipse(c, 0, 0, 14, 10);
            cairo_restore(c);
            cairo_save(c);
            cairo_translate(c, 70, 66);
            cairo_rotate(c, -0.35);
            Ellipse(c, 0, 0, 14, 10);
            cairo_restore(c);
        },
        Solid(color));
}

// The screen is a second sticker inside the case, with 8 units of case above it and 16 below.
void Phone(cairo_t* cr, Color color) {
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 32, 12, 36, 76, 9); }, Solid(color));
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 38, 20, 24, 52, 4); }, White(2));
}

// Head and shoulders form one shape, with a gap of 6 * s between them: the head ends at cy - 2 * s
// and the shoulders start at cy + 4 * s.
void Person(cairo_t* cr, double cx, double cy, double s, Color color) {
    Sticker(
        cr,
        [&](cairo_t* c) {
            Circle(c, cx, cy - 16 * s, 14 * s);
            cairo_new_sub_path(c);
            // From pi to 2 pi the arc passes over the top, as y grows downwards. The two lines
            // then close the body below it, still clockwise.
            cairo_arc(c, cx, cy + 30 * s, 26 * s, M_PI, 2 * M_PI);
            cairo_line_to(c, cx + 26 * s, cy + 34 * s);
            cairo_line_to(c, cx - 26 * s, cy + 34 * s);
            cairo_close_path(c);
        },
        Solid(color, kLine * std::max(0.8, s)));
}

void Clipboard(cairo_t* cr) {
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 18, 14, 64, 78, 10); }, Solid(kBlue));
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 26, 24, 48, 60, 5); }, White(2));
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 36, 8, 28, 14, 6); }, Solid(kGold, 3));
    Stroke(
        cr,
        [](cairo_t* c) {
            // Gives rows at y 40, 54 and 68. The loop for the tick marks below uses the same steps
            // so that each mark sits beside its line.
            for (double y = 40; y < 80; y += 14) {
                cairo_move_to(c, 42, y);
                cairo_line_to(c, 66, y);
            }
        },
        Hex(0xb8c4dc), 4);
    Stroke(
        cr,
        [](cairo_t* c) {
            for (double y = 40; y < 80; y += 14) {
                cairo_move_to(c, 30, y);
                cairo_line_to(c, 33, y + 3);
                cairo_line_to(c, 37, y - 3);
            }
        },
        kGreen, 3);
}

// The point (cx, cy) is the height of the left end, not the exact middle. The mark reaches from cx
// - 18 * s to cx + 20 * s, and the line widths scale with it.
void Tick(cairo_t* cr, double cx, double cy, double s, Color color) {
    Stroke(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, cx - 18 * s, cy);
            cairo_line_to(c, cx - 5 * s, cy + 13 * s);
            cairo_line_to(c, cx + 20 * s, cy - 14 * s);
        },
        color, 10 * s, kInk, 2.5 * s);
}

// The ribbons come first so that the disc covers their lower ends. The blue one mirrors the red
// one around x 50. A null label puts a star on the disc instead of text.
void Medal(cairo_t* cr, Color metal, const char* label) {
    Sticker(
        cr,
        [](cairo_t* c) {
            RoundedPolygon(c, {24, 6, 42, 6, 56, 46, 40, 50}, 3);
        },
        Solid(kRed, 3));
    Sticker(
        cr,
        [](cairo_t* c) {
            RoundedPolygon(c, {76, 6, 58, 6, 44, 46, 60, 50}, 3);
        },
        Solid(kBlue, 3));
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 64, 30); }, Solid(metal));
    Stroke(
        cr, [](cairo_t* c) { Circle(c, 50, 64, 22); }, Darker(metal, 0.18), 3);
    if (label)
        Text(cr, label, 50, 64, 34, Hex(0xffffff), Darker(metal, 0.5), 2.5);
    else
        Sticker(
            cr, [](cairo_t* c) { StarShape(c, 50, 66, 5, 17, 8); }, White(2.5));
}

}  // namespace

void Diamond(cairo_t* cr) {
    GemShape(cr, 50, 52, 1.0, kCyan);
}
void Coin(cairo_t* cr) {
    CoinShape(cr, 50, 50, 40);
}

void Undo(cairo_t* cr) {
    Bubble(cr, kBlue);
    // Hook and arrowhead are one shape and overlap between x 40 and 42, so they fuse under a
    // common outline. Both run clockwise; turning one of them round would punch a hole in the
    // overlap.
    Sticker(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 40, 30);
            cairo_line_to(c, 58, 30);
            cairo_curve_to(c, 86, 30, 86, 76, 58, 76);
            cairo_line_to(c, 40, 76);
            cairo_line_to(c, 40, 62);
            cairo_line_to(c, 58, 62);
            cairo_curve_to(c, 68, 62, 68, 44, 58, 44);
            cairo_line_to(c, 40, 44);
            cairo_close_path(c);
            RoundedPolygon(c, {16, 37, 42, 16, 42, 58}, 3);
        },
        White());
}

void MoveOut(cairo_t* cr) {
    Bubble(cr, kOrange);
    for (int i = 0; i < 3; ++i)
        Sticker(
            cr, [i](cairo_t* c) { RoundedRect(c, 18 + i * 23, 58, 18, 22, 4); }, White(2.5));
    Sticker(
        cr,
        [](cairo_t* c) {
            RoundedPolygon(c, {50, 14, 72, 36, 58, 36, 58, 50, 42, 50, 42, 36, 28, 36}, 2);
        },
        White(3));
}

void Shuffle(cairo_t* cr) {
    Bubble(cr, kPurple);
    // An S-curve from height y0 on the left to y1 on the right. Swapping the two heights gives the
    // crossing partner.
    auto arrow = [](cairo_t* c, double y0, double y1) {
        cairo_move_to(c, 18, y0);
        cairo_line_to(c, 32, y0);
        cairo_curve_to(c, 52, y0, 48, y1, 68, y1);
    };
    // Each arrow is finished, line then head, before the next begins. The second one's dark edge
    // therefore cuts across the first, and it appears to pass over it.
    Stroke(
        cr, [&](cairo_t* c) { arrow(c, 34, 66); }, Hex(0xffffff), 9, kInk, 3);
    Sticker(
        cr,
        [](cairo_t* c) {
            // The head starts at x 68, where the line ends, and is drawn later to hide the line's
            // round cap.
            RoundedPolygon(c, {86, 66, 68, 54, 68, 78}, 2);
        },
        White(3));
    Stroke(
        cr, [&](cairo_t* c) { arrow(c, 66, 34); }, Hex(0xffffff), 9, kInk, 3);
    Sticker(
        cr,
        [](cairo_t* c) {
            RoundedPolygon(c, {86, 34, 68, 22, 68, 46}, 2);
        },
        White(3));
}

void Revive(cairo_t* cr) {
    Bubble(cr, Hex(0xff5c9a));
    Sticker(
        cr, [](cairo_t* c) { Heart(c, 50, 50, 0.9); }, White(3));
    // The plus sign is 24 units each way, centred a little above the heart's middle at y 48.
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 50, 36);
            cairo_line_to(c, 50, 60);
            cairo_move_to(c, 38, 48);
            cairo_line_to(c, 62, 48);
        },
        Hex(0xff3d7f), 8);
}

void Plus(cairo_t* cr) {
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 50, 40); }, Solid(kGreen));
    // Two crossing sub-paths in one Stroke: both outlines are laid before the white, so no dark
    // edge cuts through the centre.
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 50, 28);
            cairo_line_to(c, 50, 72);
            cairo_move_to(c, 28, 50);
            cairo_line_to(c, 72, 50);
        },
        Hex(0xffffff), 12, Darker(kGreen, 0.5), 2.5);
}

void Settings(cairo_t* cr) {
    Look look = Solid(Hex(0x6c8cff));
    // The gear and its centre circle turn the same way, so the winding rule would fill the centre.
    // Even-odd makes it a hole.
    look.evenOdd = true;
    Sticker(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            const int teeth = 8;
            // Each tooth adds four points, going from the root radius 32 out to 42 and back. With
            // 8 teeth the step is 45 degrees, and the 0.95 factor leaves 2.25 degrees between
            // neighbouring roots.
            for (int i = 0; i < teeth; ++i) {
                const double a = i * 2 * M_PI / teeth;
                const double half = M_PI / teeth;
                const double pts[][2] = {
                    {a - half * 0.95, 32}, {a - half * 0.5, 42}, {a + half * 0.5, 42}, {a + half * 0.95, 32}};
                for (const auto& p : pts)
                    cairo_line_to(c, 50 + p[1] * std::cos(p[0]), 50 + p[1] * std::sin(p[0]));
            }
            cairo_close_path(c);
            Circle(c, 50, 50, 14);
        },
        look);
}

void SoundOn(cairo_t* cr) {
    Speaker(cr, kPurple);
    Stroke(
        cr,
        [](cairo_t* c) {
            // A new sub-path before each arc keeps cairo from joining the two waves with a line.
            // Angle 0 points right, so the arcs open evenly above and below the speaker's middle
            // at y 50.
            cairo_new_sub_path(c);
            cairo_arc(c, 56, 50, 16, -0.9, 0.9);
            cairo_new_sub_path(c);
            cairo_arc(c, 56, 50, 30, -0.85, 0.85);
        },
        kPurple, 7, kInk, 2.5);
}

// Uses the same silhouette as the sound-on picture, in grey, so switching between them changes
// only colour, waves and bar.
void SoundOff(cairo_t* cr) {
    Speaker(cr, kGrey);
    Slash(cr);
}

void MusicOn(cairo_t* cr) {
    Notes(cr, kOrange);
}
void MusicOff(cairo_t* cr) {
    Notes(cr, kGrey);
    Slash(cr);
}

void VibrationOn(cairo_t* cr) {
    Phone(cr, kCyan);
    // Two zigzags mirrored around x 50, clear of the phone, which spans x 32 to 68.
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 22, 30);
            cairo_line_to(c, 14, 40);
            cairo_line_to(c, 22, 50);
            cairo_line_to(c, 14, 60);
            cairo_line_to(c, 22, 70);
            cairo_move_to(c, 78, 30);
            cairo_line_to(c, 86, 40);
            cairo_line_to(c, 78, 50);
            cairo_line_to(c, 86, 60);
            cairo_line_to(c, 78, 70);
        },
        kCyan, 5, kInk, 2);
}

void VibrationOff(cairo_t* cr) {
    Phone(cr, kGrey);
    Slash(cr);
}

void Home(cairo_t* cr) {
    // Walls first, since the roof has to overlap them: the walls start at y 44 and the roof's
    // lower edge is at 50. The door ends at y 90, level with the walls.
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 22, 44, 56, 46, 8); }, Solid(Hex(0xffd56b)));
    Sticker(
        cr,
        [](cairo_t* c) {
            RoundedPolygon(c, {50, 10, 92, 50, 8, 50}, 6);
        },
        Solid(kRed));
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 42, 62, 16, 28, 5); }, Solid(Hex(0xa0622d), 3));
}

void Back(cairo_t* cr) {
    Sticker(
        cr,
        [](cairo_t* c) {
            // One outline for head and shaft, listed clockwise from the tip at x 10 and symmetric
            // around y 50.
            RoundedPolygon(c, {10, 50, 46, 16, 46, 36, 88, 36, 88, 64, 46, 64, 46, 84}, 5);
        },
        Solid(kBlue));
}

void Close(cairo_t* cr) {
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 50, 40); }, Solid(kRed));
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 34, 34);
            cairo_line_to(c, 66, 66);
            cairo_move_to(c, 66, 34);
            cairo_line_to(c, 34, 66);
        },
        Hex(0xffffff), 11, Darker(kRed, 0.5), 2.5);
}

void Share(cairo_t* cr) {
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 72, 24);
            cairo_line_to(c, 28, 50);
            cairo_line_to(c, 72, 76);
        },
        kGreen, 8, kInk, 3);
    // The discs come after the lines and sit on their three points, hiding the ends and the bend.
    // The first pair spells out its type; the braces after it take the same type.
    for (const auto& p : {std::pair{72.0, 24.0}, {28.0, 50.0}, {72.0, 76.0}})
        Sticker(
            cr, [&](cairo_t* c) { Circle(c, p.first, p.second, 15); }, Solid(kGreen));
}

void Copy(cairo_t* cr) {
    // The rear sheet goes first and the front one, set 20 units left and down, covers part of it.
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 36, 10, 48, 60, 9); }, Solid(Hex(0x9ec9ff)));
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 16, 30, 48, 60, 9); }, Solid(kBlue));
    Stroke(
        cr,
        [](cairo_t* c) {
            // Lines at y 48, 60 and 72, all within the front sheet, which ends at y 90.
            for (double y = 48; y < 80; y += 12) {
                cairo_move_to(c, 26, y);
                cairo_line_to(c, 54, y);
            }
        },
        Hex(0xffffff), 4);
}

void Language(cairo_t* cr) {
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 50, 40); }, Solid(Hex(0x2fb4ff)));
    Stroke(
        cr,
        [](cairo_t* c) {
            Ellipse(c, 50, 50, 16, 40);
            cairo_move_to(c, 50, 10);
            cairo_line_to(c, 50, 90);
            // At 14 units from the centre a circle of radius 40 is about 37.5 wide on each side,
            // so x 12 to 88 takes these lines just to the rim.
            cairo_move_to(c, 12, 36);
            cairo_line_to(c, 88, 36);
            cairo_move_to(c, 12, 64);
            cairo_line_to(c, 88, 64);
        },
        WithAlpha(Hex(0xffffff), 0.9), 4);
}

void Ranking(cairo_t* cr) {
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_arc(c, 24, 34, 12, M_PI / 2, 3 * M_PI / 2);
            cairo_new_sub_path(c);
            // The right handle must bulge to the right. Going negatively from pi / 2 to -pi / 2
            // passes through angle 0, while the left handle passes through pi.
            cairo_arc_negative(c, 76, 34, 12, M_PI / 2, -M_PI / 2);
        },
        kGold, 6, Darker(kGold, 0.5), 2.5);
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 28, 80, 44, 12, 4); }, Solid(Hex(0xa0622d)));
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 44, 60, 12, 22, 3); }, Solid(kGold, 3));
    // Drawn after the handles, stem and foot, so the cup hides the inner ends of the handles and
    // the top of the stem.
    Sticker(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 24, 14);
            cairo_line_to(c, 76, 14);
            cairo_curve_to(c, 76, 46, 66, 64, 50, 64);
            cairo_curve_to(c, 34, 64, 24, 46, 24, 14);
            cairo_close_path(c);
        },
        Solid(kGold));
    Sticker(
        cr, [](cairo_t* c) { StarShape(c, 50, 36, 5, 12, 5.5); }, White(2));
}

void Wallet(cairo_t* cr) {
    // The green note lies behind the wallet. It starts at y 14 and the wallet at 28, so 14 units
    // stay visible.
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 20, 14, 52, 34, 6); }, Solid(kGreen, 3));
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 10, 28, 80, 60, 12); }, Solid(Hex(0xc0713a)));
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 60, 46, 32, 24, 8); }, Solid(Hex(0x9a5226), 3));
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 72, 58, 5); }, Solid(kGold, 2));
}

void Team(cairo_t* cr) {
    // The side figures come first and are smaller, so the blue one stands in front of both.
    Person(cr, 32, 44, 0.78, kOrange);
    Person(cr, 68, 44, 0.78, kGreen);
    Person(cr, 50, 50, 1.0, kBlue);
}

void Notice(cairo_t* cr) {
    // The handle is drawn before the horn, which covers its top edge: the handle starts at y 60
    // and the horn's lower edge at x 40 is at y 62.
    Sticker(
        cr,
        [](cairo_t* c) {
            RoundedPolygon(c, {26, 60, 40, 60, 46, 86, 34, 88}, 3);
        },
        Solid(kRed, 3));
    Sticker(
        cr,
        [](cairo_t* c) {
            RoundedPolygon(c, {14, 38, 40, 38, 78, 14, 78, 86, 40, 62, 14, 62}, 5);
        },
        Solid(kOrange));
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 74, 34, 14, 32, 7); }, Solid(Hex(0xffd56b), 3));
}

void Gift(cairo_t* cr) {
    Sticker(
        cr,
        [](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, 38, 22);
            // The loops tilt by about 29 degrees in opposite directions, mirrored around x 50.
            // Each has its own save and restore so the tilts do not add up.
            cairo_rotate(c, -0.5);
            Ellipse(c, 0, 0, 14, 9);
            cairo_restore(c);
            cairo_save(c);
            cairo_translate(c, 62, 22);
            cairo_rotate(c, 0.5);
            Ellipse(c, 0, 0, 14, 9);
            cairo_restore(c);
        },
        Solid(kGold, 3));
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 16, 48, 68, 42, 6); }, Solid(kRed));
    // The lid is 6 units wider than the box on each side and overlaps its top by 4.
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 10, 30, 80, 22, 6); }, Solid(kRed));
    // A plain gradient without outline or shadow, so the ribbon runs over lid and box as one flat
    // band from y 30 to 90.
    FillGradient(
        cr, [](cairo_t* c) { cairo_rectangle(c, 43, 30, 14, 60); }, kGold);
}

void Task(cairo_t* cr) {
    Clipboard(cr);
}

void TaskDone(cairo_t* cr) {
    Clipboard(cr);
    // The badge is drawn over the lower right corner of the finished clipboard, and the tick is
    // scaled by 0.7 to stay inside its radius of 20.
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 72, 72, 20); }, Solid(kGreen));
    Tick(cr, 72, 72, 0.7, Hex(0xffffff));
}

void Service(cairo_t* cr) {
    // The headband and the microphone arm form one stroke. The ear pieces and the gold tip are
    // drawn afterwards and cover their ends.
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_arc(c, 50, 52, 32, M_PI, 2 * M_PI);
            cairo_move_to(c, 80, 64);
            cairo_curve_to(c, 80, 82, 66, 88, 54, 88);
        },
        kPurple, 7, kInk, 2.5);
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 10, 48, 20, 32, 8); }, Solid(kPurple));
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 70, 48, 20, 32, 8); }, Solid(kPurple));
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 44, 82, 16, 10, 5); }, Solid(kGold, 2.5));
}

void Shop(cairo_t* cr) {
    // The handle's ends at y 36 lie just below the bag's top edge at 34, so the bag drawn next
    // hides them.
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_arc(c, 50, 36, 16, M_PI, 2 * M_PI);
        },
        kRed, 6, kInk, 2.5);
    Sticker(
        cr,
        [](cairo_t* c) {
            RoundedPolygon(c, {18, 34, 82, 34, 88, 90, 12, 90}, 8);
        },
        Solid(kOrange));
    GemShape(cr, 50, 64, 0.42, kCyan);
}

void EyeOpen(cairo_t* cr) {
    Sticker(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 8, 50);
            // Both lids share the same two corners. A curve reaches only three quarters of the way
            // to its control points, so the eye spans y 26 to 74, enough for the iris from 33 to
            // 67.
            cairo_curve_to(c, 30, 18, 70, 18, 92, 50);
            cairo_curve_to(c, 70, 82, 30, 82, 8, 50);
            cairo_close_path(c);
        },
        White());
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 50, 17); }, Solid(kBlue, 2.5));
    cairo_new_path(cr);
    Circle(cr, 50, 50, 8);
    SetColor(cr, kInk);
    cairo_fill(cr);
    // Circle only appends to the path, so each plain fill starts from an empty one. The small
    // white dot sits up and left of the pupil's centre.
    cairo_new_path(cr);
    Circle(cr, 45, 45, 4);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

void EyeClosed(cairo_t* cr) {
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 10, 42);
            // The lid's lowest point is y 63, from (2 * 42 + 6 * 70) / 8, and the middle lash
            // starts just under it at 64.
            cairo_curve_to(c, 30, 70, 70, 70, 90, 42);
            cairo_move_to(c, 28, 58);
            cairo_line_to(c, 20, 72);
            cairo_move_to(c, 50, 64);
            cairo_line_to(c, 50, 80);
            cairo_move_to(c, 72, 58);
            cairo_line_to(c, 80, 72);
        },
        Hex(0x9aa3b5), 7, kInk, 2.5);
}

void CheckOn(cairo_t* cr) {
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 12, 12, 76, 76, 18); }, Solid(kGreen));
    Tick(cr, 50, 52, 1.2, Hex(0xffffff));
}

// The same box as the checked state, so toggling does not move the control. Only fill, outline
// colour and tick differ.
void CheckOff(cairo_t* cr) {
    Look look = White(4);
    look.outline = Hex(0xa9b0c2);
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 12, 12, 76, 76, 18); }, look);
}

void RadioOn(cairo_t* cr) {
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 50, 38); }, Solid(kGreen));
    Tick(cr, 50, 52, 1.1, Hex(0xffffff));
}

// Shares its circle with the selected state for the same reason.
void RadioOff(cairo_t* cr) {
    Look look = White(4);
    look.outline = Hex(0xa9b0c2);
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 50, 38); }, look);
}

void ArrowDown(cairo_t* cr) {
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 22, 38);
            cairo_line_to(c, 50, 66);
            cairo_line_to(c, 78, 38);
        },
        kBlue, 12, kInk, 3);
}

// The downward arrow mirrored around y 50: 38 becomes 62 and 66 becomes 34.
void ArrowUp(cairo_t* cr) {
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 22, 62);
            cairo_line_to(c, 50, 34);
            cairo_line_to(c, 78, 62);
        },
        kBlue, 12, kInk, 3);
}

void Facebook(cairo_t* cr) {
    Look look = Solid(Hex(0x1877f2), 3);
    look.gloss = 0.25;
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 50, 42); }, look);
    // The outline colour has alpha 0, so DrawText skips that pass. The letter is placed right of
    // and below the disc's centre.
    Text(cr, "f", 54, 56, 78, Hex(0xffffff), Hex(0, 0), 0);
}

// Contact channels: a white mark on the channel's round colour.
void Telegram(cairo_t* cr) {
    Look look = Solid(Hex(0x2aa3de), 3);
    look.gloss = 0.25;
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 50, 42); }, look);
    cairo_new_path(cr);
    // Filled flat in white, without the sticker layers, so the mark has no gradient or edge of its
    // own. The stroke after it draws the fold in a pale blue.
    Polygon(cr, {24, 49, 74, 29, 65, 73, 49, 61, 41, 70, 40, 56});
    SetColor(cr, Hex(0xffffff));
    cairo_fill(cr);
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 40, 56);
            cairo_line_to(c, 66, 37);
        },
        Hex(0xc8e6f5), 4);
}

void Messenger(cairo_t* cr) {
    Look look = Solid(Hex(0x8f5bf5), 3);
    look.gloss = 0.25;
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 50, 42); }, look);
    cairo_new_path(cr);
    Ellipse(cr, 50, 48, 28, 25);
    SetColor(cr, Hex(0xffffff));
    cairo_fill(cr);
    cairo_new_path(cr);
    Polygon(cr, {32, 62, 30, 80, 46, 70});
    // The colour set for the ellipse is still the source, so the tail comes out white too. The
    // zigzag after it takes the disc's colour and looks cut out.
    cairo_fill(cr);
    cairo_new_path(cr);
    Polygon(cr, {33, 56, 46, 41, 53, 49, 67, 40, 54, 55, 47, 47});
    SetColor(cr, Hex(0x8f5bf5));
    cairo_fill(cr);
}

void WhatsApp(cairo_t* cr) {
    Look look = Solid(Hex(0x25c464), 3);
    look.gloss = 0.25;
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 50, 42); }, look);
    // Leaving out the outline arguments means alpha 0, so Stroke makes a single pass with no dark
    // edge.
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_arc(c, 50, 48, 25, 0, 2 * M_PI);
        },
        Hex(0xffffff), 6);
    cairo_new_path(cr);
    // The tail overlaps the ring's lower left so that the two read as one speech bubble.
    Polygon(cr, {28, 62, 24, 77, 39, 72});
    SetColor(cr, Hex(0xffffff));
    cairo_fill(cr);
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 41, 38);
            cairo_curve_to(c, 40, 50, 48, 58, 60, 59);
        },
        Hex(0xffffff), 7);
}

void Google(cairo_t* cr) {
    Look look = White(3);
    look.outline = Hex(0xd0d4dc);
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 50, 42); }, look);
    const double r = 23, width = 11;
    cairo_save(cr);
    // Drawn with cairo directly because Stroke forces round caps, which would make neighbouring
    // colours run into each other. The save and restore around it keep cap, width and colour from
    // leaking out.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, width);
    auto arc = [&](double from, double to, uint32_t rgb) {
        cairo_new_path(cr);
        // Angles are given in degrees and grow clockwise, starting from the right.
        cairo_arc(cr, 50, 50, r, from * M_PI / 180, to * M_PI / 180);
        SetColor(cr, Hex(rgb));
        cairo_stroke(cr);
    };
    arc(-40, 0, 0x4285f4);
    arc(0, 45, 0x4285f4);
    arc(45, 140, 0x34a853);
    arc(140, 215, 0xfbbc05);
    arc(215, 320, 0xea4335);
    cairo_new_path(cr);
    // The bar runs from the centre to x 78.5, the outer edge of the ring, and is as thick as the
    // ring.
    cairo_rectangle(cr, 50, 50 - width / 2, r + width / 2, width);
    SetColor(cr, Hex(0x4285f4));
    cairo_fill(cr);
    cairo_restore(cr);
}

void AppleMark(cairo_t* cr) {
    // The group collects the drawing on a separate transparent layer. Without it, the clear step
    // below would also erase whatever was already behind the icon.
    cairo_push_group(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 50, 34);
    cairo_curve_to(cr, 62, 26, 86, 28, 86, 54);
    cairo_curve_to(cr, 86, 76, 70, 92, 60, 90);
    cairo_curve_to(cr, 55, 89, 53, 87, 50, 87);
    cairo_curve_to(cr, 47, 87, 45, 89, 40, 90);
    cairo_curve_to(cr, 30, 92, 14, 76, 14, 54);
    cairo_curve_to(cr, 14, 28, 38, 26, 50, 34);
    cairo_close_path(cr);
    cairo_move_to(cr, 50, 28);
    cairo_curve_to(cr, 50, 18, 58, 10, 66, 10);
    cairo_curve_to(cr, 66, 20, 58, 28, 50, 28);
    cairo_close_path(cr);
    SetColor(cr, Hex(0x1d1d1f));
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // The circle spans x 82 to 110 while the body ends at 86, so the cut is up to 4 units deep.
    Circle(cr, 96, 52, 14);
    cairo_fill(cr);
    // Popping the group also restores the state saved when it was pushed, so the paint uses the
    // earlier operator and not the clearing one.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void RankGold(cairo_t* cr) {
    Medal(cr, Hex(0xffc21a), "1");
}
void RankSilver(cairo_t* cr) {
    Medal(cr, Hex(0xb9c6d6), "2");
}
void RankOther(cairo_t* cr) {
    // No label, so Medal draws its star.
    Medal(cr, Hex(0xe08a4c), nullptr);
}

void PackSmall(cairo_t* cr) {
    GemShape(cr, 50, 54, 0.95, kCyan);
}

// The two smaller gems come first, and the larger one overlaps them from the front.
void PackMedium(cairo_t* cr) {
    GemShape(cr, 30, 62, 0.55, Hex(0xff5c9a));
    GemShape(cr, 70, 62, 0.55, kPurple);
    GemShape(cr, 50, 44, 0.7, kCyan);
}

void PackLarge(cairo_t* cr) {
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 10, 56, 80, 36, 8); }, Solid(Hex(0xb8662e)));
    GemShape(cr, 28, 52, 0.45, kPurple);
    GemShape(cr, 72, 52, 0.45, Hex(0xff5c9a));
    GemShape(cr, 50, 40, 0.6, kCyan);
    // The gold band goes on after the gems. The side gems' tips reach y 70 and vanish behind it,
    // so they seem to stand inside the box.
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 6, 64, 88, 12, 5); }, Solid(kGold, 3));
    Sticker(
        cr, [](cairo_t* c) { StarShape(c, 84, 20, 4, 10, 3); }, White(1.5));
}

void PrizeInvite(cairo_t* cr) {
    Gift(cr);
    // The coin comes last, over the lower right corner of the box.
    CoinShape(cr, 78, 78, 16);
}

void PrizeShare(cairo_t* cr) {
    CoinShape(cr, 40, 64, 28);
    // The upper right coin is painted second and overlaps the lower left one.
    CoinShape(cr, 64, 44, 28);
    Sticker(
        cr, [](cairo_t* c) { StarShape(c, 20, 22, 4, 12, 4); }, White(1.5));
}

// A padlock: the shackle over a gold body with its keyhole.
void Lock(cairo_t* cr) {
    Stroke(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_arc(c, 50, 40, 20, M_PI, 2 * M_PI);
            // The arc ends on the right side, so that leg simply continues from it. The left leg
            // needs its own move, and both end at y 50 under the body, which starts at 46.
            cairo_line_to(c, 70, 50);
            cairo_move_to(c, 30, 50);
            cairo_line_to(c, 30, 40);
        },
        Hex(0xc9cdd8), 9, kInk, 2.5);
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 18, 46, 64, 46, 10); }, Solid(kGold));
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 50, 64, 7); }, Solid(Darker(kGold, 0.55), 1.5));
    // The slot overlaps the lower part of the round hole, from y 66 to 71, so the two join into
    // one keyhole.
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 46, 66, 8, 16, 3); }, Solid(Darker(kGold, 0.55), 1.5));
}

// Logging out: a door with an arrow leaving it.
void Logout(cairo_t* cr) {
    Sticker(
        cr, [](cairo_t* c) { RoundedRect(c, 14, 12, 44, 76, 8); }, Solid(Hex(0xa0622d)));
    Sticker(
        cr, [](cairo_t* c) { Circle(c, 48, 52, 4); }, Solid(kGold, 1.5));
    Sticker(
        cr,
        [](cairo_t* c) {
            // The tail starts at x 44, inside the door that ends at 58, and being drawn last the
            // arrow passes over the door's edge.
            RoundedPolygon(c, {92, 50, 66, 28, 66, 42, 44, 42, 44, 58, 66, 58, 66, 72}, 4);
        },
        Solid(kRed));
}

}  // namespace ts::assetgen::glyph
