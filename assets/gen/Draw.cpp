/*
 * Implements the drawing helpers on top of cairo and Pango. The shape functions only append to the
 * context's current path; the painting functions call such a builder anew for each layer, because
 * cairo's fill and stroke consume the path. Layers go from back to front: shadow, outline,
 * gradient fill, then gloss. Context settings changed while painting are wrapped in save and
 * restore, but the path is not part of that saved state, so it is cleared explicitly where
 * leftovers would matter.
 */
#include "assets/gen/Draw.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace ts::assetgen {

// Bits above the lowest 24 are ignored. 0xff8000 becomes 1, 0.502 and 0.
Color Hex(uint32_t rgb, double alpha) {
    return Color{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// Plain linear blend that includes alpha; t is not clamped. Lighter(c, 0.32) moves a channel of
// 0.5 to 0.66.
Color Mix(Color from, Color to, double t) {
    return Color{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                 from.a + (to.a - from.a) * t};
}

void SetColor(cairo_t* cr, Color c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// The context is created from surface_, which works because surface_ is declared before cr_ and so
// is initialised first.
Image::Image(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)),
      width_(width),
      height_(height) {
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Image::~Image() {
    // Both handles are null after a move, so a moved-from image releases nothing.
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

Image::Image(Image&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)),
      width_(other.width_),
      height_(other.height_) {}

Image& Image::operator=(Image&& other) noexcept {
    // Without this check a self-assignment would destroy the handles and then keep using them.
    if (this != &other) {
        if (cr_) cairo_destroy(cr_);
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
        cr_ = std::exchange(other.cr_, nullptr);
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

// Resets the transform first, so repeated calls do not multiply. Both axes use the width, which
// keeps circles round: an 80 by 90 image with 100 units has y running to 112.5.
void Image::UseUnits(double units) {
    cairo_identity_matrix(cr_);
    cairo_scale(cr_, width_ / units, width_ / units);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius larger than half a side would make the arcs overlap. A 16 by 10 box with r 5
    // becomes a pill with half-circle ends.
    r = std::min({r, w / 2, h / 2});
    // Starting a new sub-path keeps cairo_arc from drawing a line from the previous point. The
    // arcs then run clockwise from the top right corner, and cairo adds the straight sides between
    // them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // The path keeps its shape once added, so undoing the scale here lets a later stroke have an
    // even width instead of one stretched with the ellipse. Both radii must be non-zero, as cairo
    // rejects a singular scale.
    cairo_restore(cr);
}

void Polygon(cairo_t* cr, std::initializer_list<double> xy) {
    cairo_new_sub_path(cr);
    const double* p = xy.begin();
    // With no current point the first line_to acts as a move_to. An odd trailing number is
    // ignored.
    for (size_t i = 0; i + 1 < xy.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
    cairo_close_path(cr);
}

// Cuts each corner at distance d along its two edges and bridges the cut with a curve whose
// control points both sit on the corner. So r is the length cut from each edge, not a true arc
// radius. Neighbouring points must differ, since edge lengths are divisors.
void RoundedPolygon(cairo_t* cr, std::initializer_list<double> xy, double r) {
    const double* p = xy.begin();
    const size_t n = xy.size() / 2;
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < n; ++i) {
        const double px = p[2 * ((i + n - 1) % n)], py = p[2 * ((i + n - 1) % n) + 1];
        const double cx = p[2 * i], cy = p[2 * i + 1];
        const double nx = p[2 * ((i + 1) % n)], ny = p[2 * ((i + 1) % n) + 1];
        const double l1 = std::hypot(px - cx, py - cy), l2 = std::hypot(nx - cx, ny - cy);
        // Half an edge is the limit, so cuts from both of its ends cannot cross: edges of 10 and
        // 40 with r 6 give d = 5.
        const double d = std::min({r, l1 / 2, l2 / 2});
        const double ax = cx + (px - cx) / l1 * d, ay = cy + (py - cy) / l1 * d;
        const double bx = cx + (nx - cx) / l2 * d, by = cy + (ny - cy) / l2 * d;
        cairo_line_to(cr, ax, ay);
        cairo_curve_to(cr, cx, cy, cx, cy, bx, by);
    }
    cairo_close_path(cr);
}

void StarShape(cairo_t* cr, double cx, double cy, int points, double outer, double inner, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate in steps of pi / points, 36 degrees for five tips. Minus pi /
        // 2 is straight up because y grows downwards, and a positive rotation turns clockwise.
        const double a = -M_PI / 2 + rotation + i * M_PI / points;
        const double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

Look StickerLook(Color base, double outlineWidth) {
    Look look;
    look.fill = base;
    look.outline = Darker(base, 0.5);
    look.outlineWidth = outlineWidth;
    return look;
}

namespace {

// Bounds of the path itself in user units; stroke width is not counted.
void Extents(cairo_t* cr, double& x0, double& y0, double& x1, double& y1) {
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
}

// The caller owns the returned pattern and must destroy it.
cairo_pattern_t* VerticalGradient(double y0, double y1, Color base) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    const Color top = Lighter(base, 0.32), bottom = Darker(base, 0.14);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(pattern, 0.55, base.r, base.g, base.b, base.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    return pattern;
}

void ApplyRule(cairo_t* cr, bool evenOdd) {
    cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
}

}  // namespace

void FillGradient(cairo_t* cr, const Shape& shape, Color base, bool evenOdd) {
    cairo_save(cr);
    cairo_new_path(cr);
    shape(cr);
    double x0, y0, x1, y1;
    Extents(cr, x0, y0, x1, y1);
    // The gradient spans the shape's own height, so a small detail gets the full light-to-dark
    // range. Destroying the pattern below is fine after the fill, as the context holds its own
    // reference.
    cairo_pattern_t* pattern = VerticalGradient(y0, y1, base);
    cairo_set_source(cr, pattern);
    ApplyRule(cr, evenOdd);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}

// The shape may be called up to five times, so it must add the same path on each call and paint
// nothing itself.
void Sticker(cairo_t* cr, const Shape& shape, const Look& look) {
    cairo_save(cr);
    ApplyRule(cr, look.evenOdd);
    const double outline = look.outline.a > 0 ? look.outlineWidth : 0;

    if (look.shadow > 0) {
        // Two offset layers make a soft edge without a blur pass.
        for (int layer = 0; layer < 2; ++layer) {
            cairo_save(cr);
            cairo_translate(cr, 0, look.shadowOffset * (layer == 0 ? 1.0 : 0.55));
            cairo_new_path(cr);
            shape(cr);
            // Half the opacity goes to each layer, and where they overlap they add up to nearly
            // look.shadow. With the default offset of 3 the layers sit 3 and 1.65 units down, and
            // the lower one is one unit wider all round.
            cairo_set_source_rgba(cr, 0.15, 0.08, 0.02, look.shadow * 0.5);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 2 * outline + (layer == 0 ? 2.0 : 0.0));
            cairo_stroke(cr);
            cairo_restore(cr);
        }
    }
    if (outline > 0) {
        cairo_new_path(cr);
        shape(cr);
        SetColor(cr, look.outline);
        // A stroke is centred on the path, so it is drawn at double width and the fill painted
        // next covers its inner half. An outline of 4 needs a line of 8.
        cairo_set_line_width(cr, 2 * outline);
        cairo_stroke(cr);
    }
    FillGradient(cr, shape, look.fill, look.evenOdd);
    if (look.gloss > 0) {
        cairo_new_path(cr);
        shape(cr);
        double x0, y0, x1, y1;
        Extents(cr, x0, y0, x1, y1);
        // Keeps the highlight inside the shape. The clip also consumes the path, and the restore
        // at the end of the function lifts it.
        cairo_clip(cr);
        const double w = x1 - x0, h = y1 - y0;
        cairo_save(cr);
        cairo_translate(cr, x0 + w * 0.36, y0 + h * 0.24);
        // A unit circle stretched into an ellipse near the top left: for a 100 by 100 shape at the
        // origin it covers x 2 to 70 and y 4 to 44. The shape needs some width and height, or the
        // scale is singular.
        cairo_scale(cr, w * 0.34, h * 0.2);
        cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, look.gloss);
        cairo_pattern_add_color_stop_rgba(glow, 0.6, 1, 1, 1, look.gloss * 0.55);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
        cairo_set_source(cr, glow);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
}

void Stroke(cairo_t* cr, const Shape& shape, Color color, double width, Color outline, double outlineWidth) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (outline.a > 0 && outlineWidth > 0) {
        cairo_new_path(cr);
        shape(cr);
        SetColor(cr, outline);
        // The wider line goes underneath: width 7 with outline 2.5 paints 12 first, leaving 2.5
        // showing on each side. Crossing lines merge because the whole outline is laid before the
        // colour.
        cairo_set_line_width(cr, width + 2 * outlineWidth);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    shape(cr);
    SetColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_restore(cr);
}

double DrawText(cairo_t* cr, std::string_view text, double cx, double cy, const TextStyle& style) {
    cairo_save(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    // Fixed options keep the output identical between runs and machines with the same fonts.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    // The layout must be told that its context changed, or it could keep using measurements made
    // with the old options.
    pango_layout_context_changed(layout);

    PangoFontDescription* font = pango_font_description_from_string(style.family.c_str());
    pango_font_description_set_weight(font, static_cast<PangoWeight>(style.weight));
    // An absolute size is in drawing units, not points, so the screen resolution does not affect
    // it.
    pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    // The length is passed because a string_view need not end in a zero byte.
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));

    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    const double w = logical.width / double(PANGO_SCALE);
    const double inkTop = ink.y / double(PANGO_SCALE), inkH = ink.height / double(PANGO_SCALE);
    // Horizontal centring uses the logical width, which includes side spacing. Vertical centring
    // uses the inked box, so text without descenders still looks centred: ink top 8 and height 16
    // around cy 50 put the origin at 34 and the ink at 42 to 58.
    const double x = cx - w / 2 - logical.x / double(PANGO_SCALE);
    const double y = cy - inkTop - inkH / 2;

    // Each pass rebuilds the glyph path, because the previous fill or stroke consumed it.
    auto path = [&](double dx, double dy) {
        cairo_new_path(cr);
        cairo_move_to(cr, x + dx, y + dy);
        pango_cairo_layout_path(cr, layout);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (style.shadow > 0) {
        path(0, style.size * 0.08);
        cairo_set_source_rgba(cr, 0.1, 0.05, 0.1, style.shadow);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2 * style.outlineWidth);
        cairo_stroke(cr);
    }
    if (style.outline.a > 0 && style.outlineWidth > 0) {
        path(0, 0);
        SetColor(cr, style.outline);
        // Double width again, with the fill on top hiding the inner half.
        cairo_set_line_width(cr, 2 * style.outlineWidth);
        cairo_stroke(cr);
    }
    path(0, 0);
    SetColor(cr, style.fill);
    cairo_fill(cr);
    g_object_unref(layout);
    cairo_restore(cr);
    return w;
}

// Expects 32-bit ARGB pixels, as Image creates. The flush and mark_dirty calls bracket the direct
// access so that cairo neither holds back drawing nor uses stale pixels.
void Greyscale(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by stride, since cairo may pad them beyond the width.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            // Premultiplied channels stay premultiplied under a weighted sum.
            const uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // The weights sum to 256, so the shift by 8 divides them out, and 128 rounds: opaque
            // red gives (19635 + 128) >> 8 = 77. Capping at alpha keeps the pixel validly
            // premultiplied.
            const uint32_t l = std::min<uint32_t>(a, (r * 77 + g * 150 + b * 29 + 128) >> 8);
            row[x] = (a << 24) | (l << 16) | (l << 8) | l;
        }
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace ts::assetgen
