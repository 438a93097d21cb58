// A coin's icon for the coin lists: a round token in the coin's colour with its first letter,
// drawn with cairo, so a server without image files still shows one.

#include <cairo.h>

#include <memory>

#include "server/Endpoint.h"

namespace ts::server {
namespace {

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Result<std::string> DrawCoinIcon(std::string_view coinName) {
    constexpr int kSize = 96;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize), cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return Fail("cannot make the image surface");
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    // The colour follows from the name, so each coin keeps its own.
    unsigned hash = 2166136261u;
    for (const char c : coinName) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    const double red = 0.15 + (hash & 0xff) / 255.0 * 0.35;
    const double green = 0.45 + ((hash >> 8) & 0xff) / 255.0 * 0.3;
    const double blue = 0.35 + ((hash >> 16) & 0xff) / 255.0 * 0.35;
    cairo_arc(cr.get(), kSize / 2.0, kSize / 2.0, kSize / 2.0 - 2, 0, 2 * 3.14159265358979);
    cairo_set_source_rgb(cr.get(), red, green, blue);
    cairo_fill_preserve(cr.get());
    cairo_set_line_width(cr.get(), 4);
    cairo_set_source_rgba(cr.get(), 1, 1, 1, 0.6);
    cairo_stroke(cr.get());
    const std::string letter = coinName.empty() ? std::string("?") : std::string(1, coinName.front());
    cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr.get(), kSize * 0.55);
    cairo_text_extents_t extents;
    cairo_text_extents(cr.get(), letter.c_str(), &extents);
    cairo_move_to(cr.get(), (kSize - extents.width) / 2 - extents.x_bearing,
                  (kSize - extents.height) / 2 - extents.y_bearing);
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_show_text(cr.get(), letter.c_str());
    cairo_surface_flush(surface.get());
    std::string png;
    if (cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &png) != CAIRO_STATUS_SUCCESS)
        return Fail("cannot write the PNG");
    return png;
}

}  // namespace ts::server
