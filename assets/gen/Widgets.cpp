/*
 * Builds the stretchable button and panel bodies and renders icon glyphs. Buttons and panels are
 * stacked from filled shapes, shadow first, then rim, then face, each hiding most of the one
 * before. Their slice borders are computed from the same radius and margins as the shapes, so
 * corners stay outside the stretched area.
 */
#include "assets/gen/Widgets.h"

#include <cmath>

namespace ts::assetgen {

Image DrawButton(int width, int height, Color base, Slice& slice) {
    Image image(width, height);
    cairo_t* cr = image.Cr();
    const double w = width, h = height;
    const double radius = h * 0.34, edge = h * 0.1, m = 3;
    const Color rim = Darker(base, 0.45);

    cairo_new_path(cr);
    RoundedRect(cr, m, m + 2, w - 2 * m, h - 2 * m - 2, radius);
    cairo_set_source_rgba(cr, 0.12, 0.05, 0.2, 0.25);
    cairo_fill(cr);
    // Edge (the button's thickness), then the face above it.
    cairo_new_path(cr);
    RoundedRect(cr, m, m, w - 2 * m, h - 2 * m - 1, radius);
    SetColor(cr, rim);
    cairo_fill(cr);
    // The face stops short of the rim by `edge` at the bottom. At 192 × 88 it ends at y 73.7 and
    // the rim at 84, so about 10 pixels of thickness show.
    const double fx = m + 2.5, fy = m + 2.5, fw = w - 2 * m - 5, fh = h - 2 * m - 5 - edge;
    // A gentler shading than other shapes get, and the gloss above the caption's rows: the
    // white caption keeps a contrast of 4.5:1 or more on every row it covers.
    cairo_new_path(cr);
    RoundedRect(cr, fx, fy, fw, fh, radius - 2);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, fy, 0, fy + fh);
    const Color top = Lighter(base, 0.18), bottom = Darker(base, 0.14);
    cairo_pattern_add_color_stop_rgb(face, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(face, 0.55, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(face, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    // Gloss band across the top.
    cairo_save(cr);
    cairo_new_path(cr);
    RoundedRect(cr, fx + fh * 0.12, fy + fh * 0.06, fw - fh * 0.24, fh * 0.2, (radius - 2) * 0.5);
    // The fade ends at 0.26 of the face height, exactly where the band ends (0.06 + 0.2), so no
    // lower border is visible.
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, fy, 0, fy + fh * 0.26);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.4);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
    // Left, top and right cover margin and corner; the last border adds the thickness. Together
    // the vertical borders take about 0.78 × height + 10, so heights below roughly 46 leave
    // nothing to stretch.
    const int side = static_cast<int>(std::ceil(radius + m + 2));
    slice = Slice{side, side, side, static_cast<int>(std::ceil(radius + m + edge + 2))};
    return image;
}

Image DrawPanel(int size, Color body, Color rim, double rimWidth, double radius, Slice& slice) {
    Image image(size, size);
    cairo_t* cr = image.Cr();
    const double s = size, m = 4;
    cairo_new_path(cr);
    RoundedRect(cr, m, m + 3, s - 2 * m, s - 2 * m - 3, radius);
    cairo_set_source_rgba(cr, 0.12, 0.05, 0.2, 0.22);
    cairo_fill(cr);
    cairo_new_path(cr);
    RoundedRect(cr, m, m, s - 2 * m, s - 2 * m - 3, radius);
    SetColor(cr, rim);
    cairo_fill(cr);
    // Reducing the radius by the inset keeps the corners concentric and the rim evenly wide.
    const double in = rimWidth;
    FillGradient(
        cr,
        [&](cairo_t* c) {
            RoundedRect(c, m + in, m + in, s - 2 * (m + in), s - 2 * (m + in) - 3, radius - in);
        },
        body);
    // A thin light line just inside the rim gives the panel its soft bevel.
    cairo_new_path(cr);
    // The 2-pixel stroke is centred on this path, so it lies 0.5 to 2.5 pixels inside the body.
    RoundedRect(cr, m + in + 1.5, m + in + 1.5, s - 2 * (m + in) - 3, s - 2 * (m + in) - 6,
                radius - in - 1.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    const int border = static_cast<int>(std::ceil(radius + m + 3));
    slice = Slice{border, border, border, border};
    return image;
}

Image DrawIcon(int size, void (*glyph)(cairo_t*)) {
    Image image(size, size);
    // Must come before the glyph, which draws in a 100-unit box whatever the pixel size.
    image.UseUnits(100);
    glyph(image.Cr());
    return image;
}

}  // namespace ts::assetgen
