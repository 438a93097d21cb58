#pragma once
// Drawing helpers of the asset generator, over cairo: colours, images, rounded shapes and the
// "sticker" look every picture of the game shares (soft drop shadow, dark outline around the
// outside of the shape, top-to-bottom gradient fill, glossy highlight), plus shaped text.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ts::assetgen {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an alpha.
Color Hex(uint32_t rgb, double alpha = 1.0);
Color Mix(Color from, Color to, double t);
inline Color Lighter(Color c, double t) {
    return Mix(c, Color{1, 1, 1, c.a}, t);
}
inline Color Darker(Color c, double t) {
    return Mix(c, Color{0, 0, 0, c.a}, t);
}
inline Color WithAlpha(Color c, double a) {
    return Color{c.r, c.g, c.b, a};
}
void SetColor(cairo_t* cr, Color c);

// An ARGB32 image with its drawing context; move-only.
class Image {
public:
    Image(int width, int height);
    ~Image();
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    cairo_t* Cr() const { return cr_; }
    cairo_surface_t* Surface() const { return surface_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Lets the drawing coordinates run from 0 to `units` across the image's width.
    void UseUnits(double units);

private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// A path builder: appends its shape to the current path of the context.
using Shape = std::function<void(cairo_t*)>;

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Circle(cairo_t* cr, double cx, double cy, double r);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A closed polygon through the points {x0, y0, x1, y1, ...}.
void Polygon(cairo_t* cr, std::initializer_list<double> xy);
// A polygon with rounded corners of radius r.
void RoundedPolygon(cairo_t* cr, std::initializer_list<double> xy, double r);
// A star with `points` tips; the first tip points up.
void StarShape(cairo_t* cr, double cx, double cy, int points, double outer, double inner,
               double rotation = 0);

struct Look {
    Color fill;
    Color outline;            // alpha 0: no outline
    double outlineWidth = 4;  // drawn outside the shape
    double gloss = 0.45;      // opacity of the highlight, 0 for none
    double shadow = 0.22;     // opacity of the drop shadow, 0 for none
    double shadowOffset = 3;
    bool evenOdd = false;  // fill rule of the shape (rings, holes)
};

// The common look for a base colour: a darker outline of the same hue.
Look StickerLook(Color base, double outlineWidth = 4);

// Draws a shape in the sticker look; the outline is the union outline of all sub-paths. With the
// winding rule, overlapping sub-paths must turn the same way (all clockwise on screen, as
// cairo_arc and RoundedRect do), or their overlap becomes a hole.
void Sticker(cairo_t* cr, const Shape& shape, const Look& look);
// Only the gradient fill (for details inside a sticker), no outline, gloss or shadow.
void FillGradient(cairo_t* cr, const Shape& shape, Color base, bool evenOdd = false);
// A round-capped stroke line, with an outline of its own.
void Stroke(cairo_t* cr, const Shape& shape, Color color, double width, Color outline = {0, 0, 0, 0},
            double outlineWidth = 0);

// Text laid out by Pango (full shaping, so Devanagari and CJK render correctly).
struct TextStyle {
    std::string family = "Noto Sans";
    int weight = 800;  // CSS-like weight
    double size = 32;  // in drawing units
    Color fill{1, 1, 1, 1};
    Color outline{0, 0, 0, 0};
    double outlineWidth = 0;
    double shadow = 0;  // opacity of a soft drop shadow below the text
};
// Draws `text` centred on (cx, cy); returns its width.
double DrawText(cairo_t* cr, std::string_view text, double cx, double cy, const TextStyle& style);

// Converts the image to greyscale in place (luma of the un-premultiplied colour).
void Greyscale(cairo_surface_t* surface);

}  // namespace ts::assetgen
