/*
 * Paints the front and back of a tile with cairo and returns each as a new Image. Both public
 * functions hand a set of colours to one shared routine, which layers a contact shadow, a body and
 * a raised top face, each painted over the last. The back then adds a clipped lattice and a star,
 * placed by the same one-ninth split between side and face that the shared routine uses.
 */
#include <cmath>

#include "assets/gen/TilePictures.h"

namespace ts::assetgen {
namespace {

// topLow and sideLow are the lower ends of the two vertical gradients; sideLow also tints the dark
// half of the bevel.
struct FaceColors {
    Color top, topLow, side, sideLow, rim;
};

void DrawTile(Image& image, const FaceColors& colors) {
    cairo_t* cr = image.Cr();
    const double w = image.Width(), h = image.Height();
    // edge is the strip of side left showing: fh below is chosen so that the face ends exactly at
    // y + th - edge.
    const double margin = w * 0.025, radius = w * 0.14, edge = h / 9;
    const double x = margin, y = margin, tw = w - 2 * margin, th = h - 2 * margin - margin;

    // Contact shadow, kept inside the image so the tile's rectangle is the image's rectangle.
    cairo_new_path(cr);
    // th leaves two margins free under the body, so the lowered shadow still ends 0.8 margin above
    // the image's bottom.
    RoundedRect(cr, x + 1, y + margin * 1.2, tw - 2, th, radius);
    cairo_set_source_rgba(cr, 0.25, 0.15, 0.05, 0.28);
    cairo_fill(cr);

    // The side of the tile: the whole body, darker towards the bottom.
    cairo_new_path(cr);
    RoundedRect(cr, x, y, tw, th, radius);
    cairo_pattern_t* side = cairo_pattern_create_linear(0, y + th - edge * 1.5, 0, y + th);
    cairo_pattern_add_color_stop_rgba(side, 0, colors.side.r, colors.side.g, colors.side.b, 1);
    cairo_pattern_add_color_stop_rgba(side, 1, colors.sideLow.r, colors.sideLow.g, colors.sideLow.b, 1);
    cairo_set_source(cr, side);
    // Keeps the path, which the rim stroke below reuses.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(side);
    SetColor(cr, colors.rim);
    cairo_set_line_width(cr, w * 0.014);
    cairo_stroke(cr);

    // The top face with a soft bevel: a light rim above, a darker one below.
    const double fx = x + w * 0.012, fy = y + w * 0.012, fw = tw - w * 0.024, fh = th - edge - w * 0.012;
    cairo_new_path(cr);
    RoundedRect(cr, fx, fy, fw, fh, radius * 0.9);
    cairo_pattern_t* top = cairo_pattern_create_linear(0, fy, 0, fy + fh);
    cairo_pattern_add_color_stop_rgba(top, 0, colors.top.r, colors.top.g, colors.top.b, 1);
    cairo_pattern_add_color_stop_rgba(top, 1, colors.topLow.r, colors.topLow.g, colors.topLow.b, 1);
    cairo_set_source(cr, top);
    cairo_fill(cr);
    cairo_pattern_destroy(top);

    cairo_save(cr);
    cairo_new_path(cr);
    RoundedRect(cr, fx, fy, fw, fh, radius * 0.9);
    cairo_clip(cr);
    cairo_new_path(cr);
    // Inset by 0.03w but shortened by only 0.05w, the 0.05w wide line would pass the face's bottom
    // by 0.005w; the clip cuts that off.
    RoundedRect(cr, fx + w * 0.03, fy + w * 0.03, fw - w * 0.06, fh - w * 0.05, radius * 0.75);
    cairo_set_line_width(cr, w * 0.05);
    cairo_pattern_t* bevel = cairo_pattern_create_linear(0, fy, 0, fy + fh);
    cairo_pattern_add_color_stop_rgba(bevel, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(bevel, 0.5, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(bevel, 1, colors.sideLow.r, colors.sideLow.g, colors.sideLow.b, 0.3);
    cairo_set_source(cr, bevel);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);
    cairo_restore(cr);
}

}  // namespace

Image DrawTileFace(int width, int height) {
    Image image(width, height);
    DrawTile(image, FaceColors{Hex(0xfffdf5), Hex(0xfff0d2), Hex(0xe9c48a), Hex(0xc8955a), Hex(0xa8733b)});
    return image;
}

Image DrawTileBack(int width, int height) {
    Image image(width, height);
    DrawTile(image, FaceColors{Hex(0x8fa2ff), Hex(0x6b7ff0), Hex(0x4c5bc4), Hex(0x36429a), Hex(0x2b3480)});
    // A quiet lattice and a centre star mark the face as hidden.
    cairo_t* cr = image.Cr();
    // Must agree with edge = h / 9 in DrawTile, or the lattice and star drift off the face.
    const double w = width, h = height, fh = h * 8 / 9;
    cairo_save(cr);
    cairo_new_path(cr);
    RoundedRect(cr, w * 0.1, h * 0.08, w * 0.8, fh - h * 0.16, w * 0.08);
    cairo_clip(cr);
    cairo_set_line_width(cr, w * 0.02);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    for (double d = -w; d < w * 2; d += w * 0.16) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + h, h);
        cairo_move_to(cr, d, h);
        cairo_line_to(cr, d + h, 0);
    }
    // One stroke for the whole lattice keeps the crossings at 0.22 alpha; separate strokes would
    // brighten them.
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, w / 2, fh / 2 + h * 0.02);
    Look look = StickerLook(Hex(0xfff6c2), w * 0.02);
    look.outline = Hex(0x2b3480);
    look.shadow = 0;
    Sticker(
        cr, [&](cairo_t* c) { StarShape(c, 0, 0, 4, w * 0.2, w * 0.07); }, look);
    cairo_restore(cr);
    return image;
}

}  // namespace ts::assetgen
