/*
 * Lays out one tall PNG for checking the catalog's images by eye. The entries are first sorted
 * into the tile face, the tile back, tile pictures and other sprites; the row counts then fix the
 * sheet height before anything is drawn. From there a running y moves down section by section, so
 * each block must advance y by the same amount the height sum reserved for it. The images stay
 * with the catalog and are only read here.
 */
#include <algorithm>
#include <vector>

#include "assets/gen/Generators.h"

namespace ts::assetgen {
namespace {

constexpr int kSheetWidth = 1280, kPad = 24, kTileW = 80, kTileH = 90, kTileGap = 10;
constexpr int kCell = 132, kCellLabel = 22;

// Translating before scaling keeps x and y in sheet pixels, while the image's own iw by ih pixels
// stretch to w by h.
void Blit(cairo_t* cr, cairo_surface_t* image, double x, double y, double w, double h, double tint = 1) {
    const double iw = cairo_image_surface_get_width(image), ih = cairo_image_surface_get_height(image);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / iw, h / ih);
    cairo_set_source_surface(cr, image, 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the surface becomes the
    // source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    if (tint < 1) {
        // The board's covered tint multiplies every channel; draw it the same way.
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        cairo_rectangle(cr, 0, 0, iw, ih);
        cairo_clip(cr);
        cairo_set_source_rgba(cr, tint, tint, tint, 1);
        // Using the image as its own mask limits the tint to its opaque parts, so the background
        // around rounded corners keeps its colour. At 133/255 a channel of 200 ends near 104.
        cairo_mask_surface(cr, image, 0, 0);
    }
    cairo_restore(cr);
}

// A tile as the board lays it out: the picture inset by W/12 at the left, right and top.
void DrawBoardTile(cairo_t* cr, cairo_surface_t* face, cairo_surface_t* picture, double x, double y,
                   double tint) {
    Blit(cr, face, x, y, kTileW, kTileH, tint);
    if (!picture) return;
    // For an 80 px tile the inset is 6.67, so the picture is a 66.67 px square and 16.67 px of the
    // 90 px face show below it.
    const double a = kTileW / 12.0;
    Blit(cr, picture, x + a, y + a, kTileW - 2 * a, kTileW - 2 * a, tint);
}

void Heading(cairo_t* cr, const char* text, double y) {
    TextStyle style;
    style.size = 22;
    style.fill = Hex(0x4a2f7a);
    DrawText(cr, text, kSheetWidth / 2.0, y, style);
}

}  // namespace

// Fails when the face or back is not in the catalog, or when the PNG cannot be written.
Status MakeContactSheet(const Catalog& catalog) {
    std::vector<size_t> tiles, sprites;
    const Image* face = nullptr;
    const Image* back = nullptr;
    for (size_t i = 0; i < catalog.Entries().size(); ++i) {
        const auto& e = catalog.Entries()[i];
        if (e.kind != "image") continue;
        if (e.path == "Image/tile/face")
            face = catalog.ImageAt(i);
        else if (e.path == "Image/tile/back")
            back = catalog.ImageAt(i);
        else if (e.group == "tile")
            tiles.push_back(i);
        else
            sprites.push_back(i);
    }
    if (!face || !back) return Fail("contact sheet: tile face missing");

    // The last tile in a row needs no gap after it, hence the added kTileGap: 1242 / 90 gives 13
    // tiles.
    const int perRow = (kSheetWidth - 2 * kPad + kTileGap) / (kTileW + kTileGap);
    // Rounds up, so 30 tiles in rows of 13 take (30 + 12) / 13 = 3 rows.
    const int tileRows = static_cast<int>((tiles.size() + perRow - 1) / perRow);
    const int cellsPerRow = (kSheetWidth - 2 * kPad) / kCell;
    const int spriteRows = static_cast<int>((sprites.size() + cellsPerRow - 1) / cellsPerRow);
    const int tileBlock = tileRows * (kTileH + kTileGap);
    // Each 40 is a heading strip. With 3 tile rows and 3 sprite rows this is 24 + 340 + 340 + 140
    // + 40 + 462 + 24 = 1370.
    const int height = kPad + 40 + tileBlock + 40 + tileBlock + 40 + (kTileH + kTileGap) + 40 +
                       spriteRows * (kCell + kCellLabel) + kPad;

    Image sheet(kSheetWidth, height);
    cairo_t* cr = sheet.Cr();
    cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(bg, 0, 0.80, 0.90, 1.0);
    cairo_pattern_add_color_stop_rgb(bg, 1, 0.93, 0.86, 1.0);
    cairo_set_source(cr, bg);
    cairo_paint(cr);
    cairo_pattern_destroy(bg);

    double y = kPad;
    auto tileGrid = [&](bool grey) {
        const double x0 = (kSheetWidth - (perRow * (kTileW + kTileGap) - kTileGap)) / 2.0;
        for (size_t k = 0; k < tiles.size(); ++k) {
            const double x = x0 + (k % perRow) * (kTileW + kTileGap);
            const double ty = y + (k / perRow) * (kTileH + kTileGap);
            // The tile is composed in an image of its own so that Greyscale changes the tile alone
            // and not the sheet's gradient behind it.
            Image cell(kTileW, kTileH);
            DrawBoardTile(cell.Cr(), face->Surface(), catalog.ImageAt(tiles[k])->Surface(), 0, 0, 1);
            if (grey) Greyscale(cell.Surface());
            Blit(cr, cell.Surface(), x, ty, kTileW, kTileH);
        }
        y += tileBlock;
    };
    Heading(cr, "Tile pictures on the face, 80 px", y + 14);
    y += 40;
    tileGrid(false);
    Heading(cr, "The same in greyscale", y + 14);
    y += 40;
    tileGrid(true);
    Heading(cr, "Covered (tinted 133/255), hidden face, uncovered", y + 14);
    y += 40;
    {
        const double x0 = (kSheetWidth - (perRow * (kTileW + kTileGap) - kTileGap)) / 2.0;
        for (int k = 0; k < perRow; ++k) {
            const double x = x0 + k * (kTileW + kTileGap);
            const size_t t = tiles[k % tiles.size()];
            // One row of 13 samples: four tinted pictures, two tinted bare faces, two backs, then
            // five untinted pictures.
            if (k < 4)
                DrawBoardTile(cr, face->Surface(), catalog.ImageAt(t)->Surface(), x, y, 133 / 255.0);
            else if (k < 6)
                DrawBoardTile(cr, face->Surface(), nullptr, x, y, 133 / 255.0);
            else if (k < 8)
                DrawBoardTile(cr, back->Surface(), nullptr, x, y, 1);
            else
                DrawBoardTile(cr, face->Surface(), catalog.ImageAt(t)->Surface(), x, y, 1);
        }
        y += kTileH + kTileGap;
    }
    Heading(cr, "Sprites", y + 14);
    y += 40;
    const double x0 = (kSheetWidth - cellsPerRow * kCell) / 2.0;
    TextStyle label;
    label.size = 10;
    label.weight = 500;
    label.fill = Hex(0x3a3a50);
    for (size_t k = 0; k < sprites.size(); ++k) {
        const auto& e = catalog.Entries()[sprites[k]];
        const Image* image = catalog.ImageAt(sprites[k]);
        const double cx = x0 + (k % cellsPerRow) * kCell, cy = y + (k / cellsPerRow) * (kCell + kCellLabel);
        const double box = kCell - 12;
        // Fits the sprite into 120 px without ever enlarging it: 480 by 240 scales by 0.25 to 120
        // by 60.
        const double scale = std::min({1.0, box / e.width, box / e.height});
        const double w = e.width * scale, h = e.height * scale;
        cairo_new_path(cr);
        RoundedRect(cr, cx + 2, cy + 2, kCell - 4, kCell - 4, 10);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_fill(cr);
        Blit(cr, image->Surface(), cx + (kCell - w) / 2, cy + (kCell - h) / 2, w, h);
        // The last two parts of the path: enough to tell "home/background" from "game/background".
        const size_t last = e.path.rfind('/');
        // Without the check for 0, last - 1 would wrap around and search the whole string again. A
        // path with fewer than two slashes is shown whole.
        const size_t before =
            last == std::string::npos || last == 0 ? std::string::npos : e.path.rfind('/', last - 1);
        const std::string name = before == std::string::npos ? e.path : e.path.substr(before + 1);
        DrawText(cr, name, cx + kCell / 2.0, cy + kCell + 8, label);
    }
    cairo_surface_flush(sheet.Surface());
    const std::string file = (catalog.OutDir() / "contact-sheet.png").string();
    if (cairo_surface_write_to_png(sheet.Surface(), file.c_str()) != CAIRO_STATUS_SUCCESS)
        return Fail("cannot write " + file);
    return {};
}

}  // namespace ts::assetgen
