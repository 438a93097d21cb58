/*
 * Draws the interface sprites with cairo and registers them in the catalog under their resource
 * paths. MakeUi is the entry point: it turns the icon table into images, then calls one helper per
 * group of sprites. A helper creates an Image, draws through the cairo context borrowed from it,
 * and moves the Image into AddImage last, so all drawing has to be finished by then. Within one
 * image, later shapes cover earlier ones, so the order of the fills matters. Where a Slice is
 * passed, its borders must cover the rounded corners drawn here, so change shape and slice
 * together.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "assets/gen/Generators.h"
#include "assets/gen/Icons.h"
#include "assets/gen/TilePictures.h"
#include "assets/gen/Widgets.h"

namespace ts::assetgen {
namespace {

using namespace palette;

// Side of an icon in pixels. Glyphs draw in a 100-unit box, so one glyph unit becomes 1.28 pixels.
constexpr int kIcon = 128;

// Pairs a resource path with the function that draws it. The glyph is a plain function pointer, so
// one drawing can serve several paths, as glyph::Facebook does in the table below.
struct IconEntry {
    const char* path;
    void (*glyph)(cairo_t*);
};

// Icons whose resource paths the game's code names literally come first.
const IconEntry kIcons[] = {
    {"Image/图标/2022-11-12/撤回道具", glyph::Undo},
    {"Image/图标/2022-11-12/移出道具", glyph::MoveOut},
    {"Image/图标/2022-11-12/洗牌道具", glyph::Shuffle},
    {"Image/图标/2022-11-19/facebook", glyph::Facebook},
    {"Image/图标/2022-11-19/google", glyph::Google},
    {"Image/图标/2022-11-19/apple", glyph::AppleMark},
    {"Image/icon/play_select_true", glyph::RadioOn},
    {"Image/icon/play_select_false", glyph::RadioOff},
    {"Image/ui/icon/diamond", glyph::Diamond},
    {"Image/ui/icon/coin", glyph::Coin},
    {"Image/ui/icon/revive", glyph::Revive},
    {"Image/ui/icon/plus", glyph::Plus},
    {"Image/ui/icon/settings", glyph::Settings},
    {"Image/ui/icon/sound_on", glyph::SoundOn},
    {"Image/ui/icon/sound_off", glyph::SoundOff},
    {"Image/ui/icon/music_on", glyph::MusicOn},
    {"Image/ui/icon/music_off", glyph::MusicOff},
    {"Image/ui/icon/vibration_on", glyph::VibrationOn},
    {"Image/ui/icon/vibration_off", glyph::VibrationOff},
    {"Image/ui/icon/home", glyph::Home},
    {"Image/ui/icon/back", glyph::Back},
    {"Image/ui/icon/close", glyph::Close},
    {"Image/ui/icon/share", glyph::Share},
    {"Image/ui/icon/copy", glyph::Copy},
    {"Image/ui/icon/language", glyph::Language},
    {"Image/ui/icon/ranking", glyph::Ranking},
    {"Image/ui/icon/wallet", glyph::Wallet},
    {"Image/ui/icon/team", glyph::Team},
    {"Image/ui/icon/notice", glyph::Notice},
    {"Image/ui/icon/gift", glyph::Gift},
    {"Image/ui/icon/task", glyph::Task},
    {"Image/ui/icon/task_done", glyph::TaskDone},
    {"Image/ui/icon/service", glyph::Service},
    {"Image/ui/icon/shop", glyph::Shop},
    {"Image/ui/icon/eye_open", glyph::EyeOpen},
    {"Image/ui/icon/eye_closed", glyph::EyeClosed},
    {"Image/ui/icon/check_on", glyph::CheckOn},
    {"Image/ui/icon/check_off", glyph::CheckOff},
    {"Image/ui/icon/arrow_down", glyph::ArrowDown},
    {"Image/ui/icon/arrow_up", glyph::ArrowUp},
    {"Image/ui/badge/rank_1", glyph::RankGold},
    {"Image/ui/badge/rank_2", glyph::RankSilver},
    {"Image/ui/badge/rank_other", glyph::RankOther},
    {"Image/ui/shop/pack_1", glyph::PackSmall},
    {"Image/ui/shop/pack_2", glyph::PackMedium},
    {"Image/ui/shop/pack_3", glyph::PackLarge},
    {"Image/ui/invite/prize_invite", glyph::PrizeInvite},
    {"Image/ui/invite/prize_share", glyph::PrizeShare},
    {"Image/ui/contact/telegram", glyph::Telegram},
    {"Image/ui/contact/messenger", glyph::Messenger},
    {"Image/ui/contact/whatsapp", glyph::WhatsApp},
    {"Image/ui/contact/facebook", glyph::Facebook},
    {"Image/ui/icon/lock", glyph::Lock},
    {"Image/ui/icon/logout", glyph::Logout},
};

// Buttons that differ only in colour come from one table and one DrawButton size. At 192 × 88 the
// corner radius is 29.92, which gives slice borders of 35 on three sides and 44 for the last, so a
// strip 9 pixels high is left to stretch.
void Buttons(Catalog& catalog) {
    struct Kind {
        const char* path;
        Color color;
    };
    // Deeper than the palette's hues, so that white captions measure 4.5:1 or more.
    const Kind kinds[] = {
        {"Image/ui/button/primary", Hex(0x16793a)},     {"Image/ui/button/secondary", Hex(0x1f5fbf)},
        {"Image/ui/button/accent", Hex(0xad4a00)},      {"Image/ui/button/danger", Hex(0xbf2033)},
        {"Image/ui/button/disabled", Hex(0x5c6272)},    {"Image/ui/card/button_play", Hex(0x16793a)},
        {"Image/ui/card/button_passed", Hex(0x5c6477)}, {"Image/ui/card/button_hard", Hex(0x6a3fd1)},
    };
    for (const Kind& k : kinds) {
        // DrawButton fills this in, so it has to run before the slice is handed to AddImage.
        Slice slice;
        Image image = DrawButton(192, 88, k.color, slice);
        catalog.AddImage(k.path, "ui", std::move(image), slice);
    }
    // The round close button of dialogs.
    Image close(96, 96);
    // Glyphs expect a 100-unit box, so on this 96-pixel canvas one unit is 0.96 pixels. The image
    // gets no slice, since a round shape has no part that could stretch.
    close.UseUnits(100);
    glyph::Close(close.Cr());
    catalog.AddImage("Image/ui/button/close", "ui", std::move(close));
}

// Panels share one 128-pixel canvas and differ in colours, rim and corner radius. DrawPanel makes
// the border from the radius: the dialog's 34 gives 34 + 4 + 3 = 41 on each side and leaves 128 -
// 82 = 46 pixels to stretch. A radius of 57 or more would leave nothing in the middle.
void Panels(Catalog& catalog) {
    struct Kind {
        const char* path;
        Color body, rim;
        // Both in pixels. The radius has to stay more than 1.5 above rimWidth, because DrawPanel
        // subtracts both amounts to get the radius of its innermost outline.
        double rimWidth, radius;
    };
    const Kind kinds[] = {
        {"Image/ui/panel/dialog", kCream, Hex(0xf2a93b), 7, 34},
        {"Image/ui/panel/card", Hex(0xffffff), Hex(0xd9def0), 3, 24},
        {"Image/ui/panel/inset", Hex(0xf1ebff), Hex(0xc9bdf0), 3, 20},
        // Deep enough that the white titles on it keep a contrast of 4.5:1 or more.
        {"Image/ui/panel/header", Hex(0x843a0c), Hex(0x5a2606), 5, 30},
        {"Image/ui/panel/toast", WithAlpha(Hex(0x2c2140), 0.86), WithAlpha(Hex(0x15101f), 0.9), 2, 28},
        {"Image/ui/game/tray", Hex(0x8b63d9), Hex(0x4c2f8f), 6, 28},
        {"Image/ui/game/bag", Hex(0x5fa9ff), Hex(0x2c64b8), 6, 24},
    };
    for (const Kind& k : kinds) {
        Slice slice;
        Image image = DrawPanel(128, k.body, k.rim, k.rimWidth, k.radius, slice);
        catalog.AddImage(k.path, "ui", std::move(image), slice);
    }
    // A tray slot: a sunken tile-shaped well.
    Image slot(80, 90);
    cairo_t* cr = slot.Cr();
    cairo_new_path(cr);
    // The dark shape covers y 3 to 87 and the pale one below covers y 7 to 87. Only the top 4
    // pixels stay fully dark, which reads as a shadow cast into the well.
    RoundedRect(cr, 3, 3, 74, 84, 14);
    cairo_set_source_rgba(cr, 0.16, 0.08, 0.34, 0.45);
    cairo_fill(cr);
    cairo_new_path(cr);
    RoundedRect(cr, 3, 7, 74, 80, 14);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
    cairo_fill(cr);
    catalog.AddImage("Image/ui/game/slot", "ui", std::move(slot));
}

// Draws the selected and the unselected tab with the same geometry, so that swapping one for the
// other does not shift the outline. Only the colours and the gloss strip differ.
void Tabs(Catalog& catalog) {
    for (bool on : {true, false}) {
        Image tab(160, 72);
        cairo_t* cr = tab.Cr();
        const Color body = on ? kOrange : Hex(0xe9e3f7);
        const Color rim = on ? Darker(kOrange, 0.4) : Hex(0xbdb3d6);
        cairo_new_path(cr);
        // Starting at y 3 with a height of 80, the shape runs to 83 on a canvas 72 high, so its
        // bottom rim is cut off. The upper corners end at 3 + 26 = 29, just inside the 30-pixel
        // borders of the slice.
        RoundedRect(cr, 3, 3, 154, 80, 26);  // open at the bottom: it sits on the page below
        SetColor(cr, rim);
        cairo_fill(cr);
        FillGradient(
            cr, [](cairo_t* c) { RoundedRect(c, 7, 7, 146, 76, 22); }, body);
        if (on) {
            cairo_new_path(cr);
            RoundedRect(cr, 16, 11, 128, 20, 10);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
            cairo_fill(cr);
        }
        catalog.AddImage(on ? "Image/ui/tab/on" : "Image/ui/tab/off", "ui", std::move(tab),
                         Slice{30, 30, 30, 8});
    }
}

// Draws the number badge, the plain dot, the HOT ribbon and the two small on/off dots. Unit sizes
// equal the canvas widths here, so coordinates can be read as pixels.
void Badges(Catalog& catalog) {
    // Corner number badge: red disc with a white rim; slices horizontally into a pill.
    Image badge(48, 48);
    badge.UseUnits(48);
    // This look is used again for the plain dot further down, so a change to it alters both
    // sprites.
    Look look = StickerLook(kRed, 3);
    look.outline = Hex(0xffffff);
    look.shadowOffset = 1.5;
    Sticker(
        badge.Cr(), [](cairo_t* c) { RoundedRect(c, 4, 4, 40, 40, 20); }, look);
    // Borders of 22 on a 48-pixel image leave a 4-pixel centre to stretch, so the disc's round
    // ends survive when it widens.
    catalog.AddImage("Image/ui/badge/number", "ui", std::move(badge), Slice{22, 22, 22, 22});

    Image dot(24, 24);
    dot.UseUnits(24);
    Sticker(
        dot.Cr(), [](cairo_t* c) { Circle(c, 12, 12, 8); }, look);
    catalog.AddImage("Image/ui/badge/dot", "ui", std::move(dot));

    Image hot(96, 48);
    hot.UseUnits(96);
    Look ribbon = StickerLook(Hex(0xff3d5a), 3);
    Sticker(
        hot.Cr(),
        [](cairo_t* c) {
            // The third point pulls the right edge in to x 80 and forms the ribbon's notch. At mid
            // height the body runs from 6 to 80, with its middle at 43, which is why the caption
            // goes at x 44 and not at the canvas centre of 48.
            RoundedPolygon(c, {6, 6, 90, 6, 80, 24, 90, 42, 6, 42}, 5);
        },
        ribbon);
    TextStyle text;
    text.size = 24;
    text.weight = 900;
    text.outline = Darker(Hex(0xff3d5a), 0.5);
    text.outlineWidth = 2;
    DrawText(hot.Cr(), "HOT", 44, 24, text);
    catalog.AddImage("Image/ui/badge/hot", "ui", std::move(hot));

    for (bool on : {true, false}) {
        Image d(32, 32);
        d.UseUnits(32);
        Look l = StickerLook(on ? kOrange : Hex(0xd6d0e6), 2);
        l.gloss = on ? 0.45 : 0;
        Sticker(
            d.Cr(), [](cairo_t* c) { Circle(c, 16, 16, 10); }, l);
        catalog.AddImage(on ? "Image/ui/dot/on" : "Image/ui/dot/off", "ui", std::move(d));
    }
}

// On/off switch of the settings pages: a pill track with a knob.
void Switches(Catalog& catalog) {
    // Both states use the same track geometry, and only the colour and the knob position change.
    for (bool on : {true, false}) {
        Image image(112, 64);
        cairo_t* cr = image.Cr();
        const Color track = on ? kGreen : Hex(0xc9cdd8);
        cairo_new_path(cr);
        RoundedRect(cr, 4, 6, 104, 52, 26);
        SetColor(cr, Darker(track, 0.3));
        cairo_fill(cr);
        cairo_new_path(cr);
        RoundedRect(cr, 7, 9, 98, 46, 23);
        // The gradient spans exactly the inner track, y 9 to 55. It goes from darker at the top to
        // lighter at the bottom, the reverse of the button faces, so the track looks hollow.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 9, 0, 55);
        const Color low = Lighter(track, 0.2);
        cairo_pattern_add_color_stop_rgb(g, 0, Darker(track, 0.12).r, Darker(track, 0.12).g,
                                         Darker(track, 0.12).b);
        cairo_pattern_add_color_stop_rgb(g, 1, low.r, low.g, low.b);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        // cairo_set_source took its own reference, so this releases only ours. Leaving it out
        // would leak a pattern for each image.
        cairo_pattern_destroy(g);
        // The knob centres lie 25 pixels either side of the canvas middle at 56. With a radius of
        // 19 the knob spans 62 to 100 when on and 12 to 50 when off, 5 pixels from the inner
        // track's end in both cases.
        const double knob = on ? 81 : 31;
        Look look = StickerLook(Hex(0xffffff), 2);
        look.outline = Darker(track, 0.35);
        look.gloss = 0;
        look.shadowOffset = 2;
        Sticker(
            cr, [knob](cairo_t* c) { Circle(c, knob, 31, 19); }, look);
        catalog.AddImage(on ? "Image/ui/switch/on" : "Image/ui/switch/off", "ui", std::move(image));
    }
}

// Draws the bar's trough and its filling on canvases of equal size with equal slices, so the two
// line up when stretched to the same size. The 18-pixel side borders hold the rounded ends: 2 + 16
// for the trough, 4 + 14 for the filling.
void Progress(Catalog& catalog) {
    Image back(96, 36);
    cairo_t* cr = back.Cr();
    cairo_new_path(cr);
    RoundedRect(cr, 2, 2, 92, 32, 16);
    SetColor(cr, Hex(0x2c1f52, 0.55));
    cairo_fill(cr);
    cairo_new_path(cr);
    RoundedRect(cr, 4, 6, 88, 26, 13);
    SetColor(cr, Hex(0x15102a, 0.35));
    cairo_fill(cr);
    catalog.AddImage("Image/ui/progress/back", "ui", std::move(back), Slice{18, 16, 18, 16});

    Image fill(96, 36);
    // The context has to be switched to the new image, since the old one belongs to the trough
    // that was just moved away.
    cr = fill.Cr();
    cairo_new_path(cr);
    RoundedRect(cr, 4, 4, 88, 28, 14);
    SetColor(cr, Darker(kGreen, 0.35));
    cairo_fill(cr);
    FillGradient(
        cr, [](cairo_t* c) { RoundedRect(c, 6, 5, 84, 23, 11.5); }, Hex(0x7ee35a));
    cairo_new_path(cr);
    RoundedRect(cr, 12, 8, 72, 7, 3.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
    catalog.AddImage("Image/ui/progress/fill", "ui", std::move(fill), Slice{18, 16, 18, 16});
}

// A tall gradient background with soft floating tile shapes.
Image Backdrop(int width, int height, Color top, Color bottom, unsigned seed) {
    // The shapes are scattered by a small generator that starts from the seed, so the same size,
    // colours and seed give the same layout on each run.
    Image image(width, height);
    cairo_t* cr = image.Cr();
    cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(bg, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(bg, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, bg);
    cairo_paint(cr);
    cairo_pattern_destroy(bg);
    unsigned state = seed;
    // Steps a linear congruential generator and returns a value from 0 to 1, both ends included.
    // Unsigned overflow wraps by definition and is part of the method. The lowest 8 bits are
    // dropped because they repeat after short cycles. Seed 7 gives the state 3429651764, then
    // 27733 / 65535 = 0.423, so the first tile is 28 + 0.423 × 46 = 47.5 pixels wide.
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        return ((state >> 8) & 0xffff) / 65535.0;
    };
    for (int i = 0; i < 18; ++i) {
        // A shape takes five values in a fixed order: size, x, y, tilt and, further down, opacity.
        // Adding, removing or reordering a call changes all the shapes after it. Sizes run from 28
        // to 74 pixels and tilts reach 0.4 radians either way.
        const double s = 28 + next() * 46, x = next() * width, y = next() * height, a = (next() - 0.5) * 0.8;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a);
        cairo_new_path(cr);
        // Centred on the origin, so the rotation turns the tile about its own middle. The height
        // is 9/8 of the width, the proportion of the board's tiles.
        RoundedRect(cr, -s / 2, -s * 9 / 16, s, s * 9 / 8, s * 0.18);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.07 + next() * 0.07);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    return image;
}

// Draws the full-screen backgrounds, the dimming layer, a plain white square and the two spinners.
// The backgrounds have different seeds, so their tile patterns differ as well as their colours.
void Screens(Catalog& catalog) {
    catalog.AddImage("Image/ui/home/background", "screen",
                     Backdrop(360, 640, Hex(0x6fc3ff), Hex(0x9c7cf4), 7));
    catalog.AddImage("Image/ui/game/background", "screen",
                     Backdrop(360, 640, Hex(0x7ad7c8), Hex(0x5a8ff0), 11));
    catalog.AddImage("Image/ui/loading/background", "screen",
                     Backdrop(360, 640, Hex(0x8a6cf5), Hex(0xff8fb8), 5));
    catalog.AddImage("Image/ui/splash/background", "screen",
                     Backdrop(360, 640, Hex(0xffb36b), Hex(0xff6f9c), 3));

    // Dimming layer behind sub-pages and dialogs: darker towards the bottom.
    Image dim(16, 256);
    // The opacity changes only with y, so all 16 columns are alike and the image can be widened
    // without a visible change.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 256);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.06, 0.03, 0.12, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.06, 0.03, 0.12, 0.72);
    cairo_set_source(dim.Cr(), g);
    cairo_paint(dim.Cr());
    cairo_pattern_destroy(g);
    catalog.AddImage("Image/ui/dim", "ui", std::move(dim));

    Image white(8, 8);
    cairo_set_source_rgb(white.Cr(), 1, 1, 1);
    cairo_paint(white.Cr());
    catalog.AddImage("Image/ui/white", "ui", std::move(white));

    // Loading spinners: a ring of dots fading round; the engine rotates them. The light one sits
    // on the loading screens, the dark one on white lists (the load-more footer).
    for (bool light : {true, false}) {
        Image spinner(96, 96);
        cairo_t* cr = spinner.Cr();
        const Color dot = light ? Hex(0xffffff) : Hex(0x7a5cf0);
        for (int i = 0; i < 10; ++i) {
            // Starts at the top, and since y grows downwards the dots advance clockwise. Dot 0 has
            // radius 5 and opacity 0.2, dot 9 has radius 9.5 and opacity 0.92, so the strongest
            // dot sits right beside the faintest. The ring reaches at most 34 + 9.5 = 43.5 from
            // the centre and stays within the 48 available.
            const double a = -M_PI / 2 + i * 2 * M_PI / 10;
            cairo_new_path(cr);
            Circle(cr, 48 + 34 * std::cos(a), 48 + 34 * std::sin(a), 5 + i * 0.5);
            SetColor(cr, WithAlpha(dot, 0.2 + 0.08 * i));
            cairo_fill(cr);
        }
        catalog.AddImage(light ? "Image/ui/loading/spinner" : "Image/ui/loading/spinner_dark", "ui",
                         std::move(spinner));
    }
}

// A small stack of three tiles with pictures, for the logo and the level cards.
void TileStack(cairo_t* cr, double x, double y, double w, int first) {
    // The stack is centred near (x, y), and w is the width of one tile in the units of the
    // context. Pictures are taken from index `first` onwards and wrap at the end of the list, so
    // the list must not be empty and `first` must not be negative.
    const auto& pictures = TilePictures();
    const int fw = 80, fh = 90;
    Image face = DrawTileFace(fw * 2, fh * 2);
    // Shift in x and y as fractions of w, then tilt in radians. The upright middle tile comes last
    // so that it lies over the two leaning ones.
    const double offsets[][3] = {{-0.42, 0.16, -0.18}, {0.42, 0.16, 0.18}, {0, -0.1, 0}};
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, x + offsets[i][0] * w, y + offsets[i][1] * w);
        cairo_rotate(cr, offsets[i][2]);
        // The face is drawn at 160 × 180 and scaled down to w. After the scale, the shift by (-80,
        // -90) puts the tile's centre on the origin, so the tilt turns it about its middle. For w
        // = 84 the scale is 0.525.
        cairo_scale(cr, w / (fw * 2), w / (fw * 2));
        cairo_translate(cr, -fw, -fh);
        cairo_set_source_surface(cr, face.Surface(), 0, 0);
        cairo_paint(cr);
        Image picture = DrawTilePicture(pictures[(first + i) % pictures.size()], 128);
        // Still in the face's own pixels, the picture moves in by a twelfth, 13.3, and is scaled
        // from 128 to 133.3. That centres it on the 160 × 160 top face and leaves the tile's edge
        // below it free.
        cairo_translate(cr, fw * 2 / 12.0, fw * 2 / 12.0);
        cairo_scale(cr, (fw * 2 * 10 / 12.0) / 128, (fw * 2 * 10 / 12.0) / 128);
        cairo_set_source_surface(cr, picture.Surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
}

// Draws the splash logo and the loading emblem. Both start at picture 9, so they show the same
// three tiles; change the two calls together.
void Logo(Catalog& catalog) {
    Image logo(512, 256);
    cairo_t* cr = logo.Cr();
    // The leaning tiles reach down to about y 149, which leaves the lower part of the canvas to
    // the title.
    TileStack(cr, 256, 82, 84, 9);
    TextStyle title;
    title.size = 84;
    title.weight = 900;
    title.fill = Hex(0xffd93b);
    title.outline = Hex(0x6a2fb0);
    title.outlineWidth = 7;
    title.shadow = 0.35;
    DrawText(cr, "Tilestack", 256, 190, title);
    catalog.AddImage("Image/ui/splash/logo", "ui", std::move(logo));

    // The loading screen's animated piece: the logo's tile stack on its own.
    Image emblem(256, 256);
    TileStack(emblem.Cr(), 128, 132, 96, 9);
    catalog.AddImage("Image/ui/loading/emblem", "ui", std::move(emblem));
}

// The loop index picks the colours, the pictures and the file name. Index 10 is the hard card, so
// a new numbered card needs a row in the table, a larger loop bound and a change to both tests on
// 10.
void LevelCards(Catalog& catalog) {
    const Color themes[][2] = {
        {Hex(0x7ad7c8), Hex(0x3aa8a0)}, {Hex(0x8fd3ff), Hex(0x4a8ef0)}, {Hex(0xffc36b), Hex(0xff8a3d)},
        {Hex(0xff9ec4), Hex(0xf0609a)}, {Hex(0xb79cff), Hex(0x7a5cf0)}, {Hex(0x9be58a), Hex(0x4cb85a)},
        {Hex(0xffe07a), Hex(0xf0b030)}, {Hex(0x9fb4ff), Hex(0x5c6fe0)}, {Hex(0xff9e8a), Hex(0xe85a5a)},
        {Hex(0x7fe0f0), Hex(0x2fa0d0)}, {Hex(0x6a4bc4), Hex(0x3a2480)},
    };
    // Ten cards by level number (0 to 9), then the hard level's darker card.
    for (int i = 0; i < 11; ++i) {
        Image card(240, 300);
        cairo_t* cr = card.Cr();
        cairo_new_path(cr);
        // The shadow lies 4 pixels lower than the white card drawn next, so only a strip along the
        // bottom stays visible.
        RoundedRect(cr, 4, 8, 232, 288, 30);
        cairo_set_source_rgba(cr, 0.1, 0.05, 0.2, 0.25);
        cairo_fill(cr);
        cairo_new_path(cr);
        RoundedRect(cr, 4, 4, 232, 288, 30);
        SetColor(cr, Hex(0xffffff));
        cairo_fill(cr);
        cairo_new_path(cr);
        // Set in 7 pixels from the white shape, which is left showing as a frame. The gradient's
        // end points, 11 and 285, are the top and bottom of this inner area.
        RoundedRect(cr, 11, 11, 218, 274, 24);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 11, 0, 285);
        cairo_pattern_add_color_stop_rgb(g, 0, themes[i][0].r, themes[i][0].g, themes[i][0].b);
        cairo_pattern_add_color_stop_rgb(g, 1, themes[i][1].r, themes[i][1].g, themes[i][1].b);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // Sun-burst rays behind the stack.
        cairo_save(cr);
        cairo_new_path(cr);
        RoundedRect(cr, 11, 11, 218, 274, 24);
        // The rays are 260 long, while the farthest corner of the inner area is only about 190
        // from their centre, so without the clip they would run over the white frame. The
        // surrounding save and restore lift the clip again before the stack is drawn.
        cairo_clip(cr);
        for (int r = 0; r < 12; ++r) {
            // Twelve rays start 30 degrees apart and are about 13 degrees wide, which leaves gaps
            // of about 17. They form one path and are filled once.
            const double a = r * M_PI / 6;
            cairo_move_to(cr, 120, 130);
            cairo_arc(cr, 120, 130, 260, a, a + M_PI / 14);
            cairo_close_path(cr);
        }
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        cairo_fill(cr);
        cairo_restore(cr);
        // Steps by three, so neighbouring cards show different tiles: card 0 takes pictures 0 to
        // 2, card 1 takes 3 to 5. TileStack wraps indices past the end of the list.
        TileStack(cr, 120, 122, 80, i * 3);
        if (i == 10) {
            // The hard level's mark: a flame in the corner.
            Sticker(
                cr,
                [](cairo_t* c) {
                    // The outline starts at the tip, goes down the right side and round the base,
                    // then climbs to a second, lower tip on the left at (178, 46).
                    cairo_move_to(c, 196, 22);
                    cairo_curve_to(c, 214, 40, 226, 56, 222, 74);
                    cairo_curve_to(c, 220, 90, 206, 98, 194, 98);
                    cairo_curve_to(c, 178, 98, 166, 88, 166, 72);
                    cairo_curve_to(c, 166, 60, 174, 54, 178, 46);
                    cairo_curve_to(c, 182, 56, 186, 60, 190, 62);
                    cairo_curve_to(c, 192, 50, 194, 36, 196, 22);
                    cairo_close_path(c);
                },
                StickerLook(Hex(0xff5a36), 4));
            Sticker(
                cr,
                [](cairo_t* c) {
                    // The inner flame lies wholly within the outer one and is drawn second so that
                    // it shows on top.
                    cairo_move_to(c, 196, 58);
                    cairo_curve_to(c, 206, 68, 210, 78, 206, 86);
                    cairo_curve_to(c, 202, 94, 186, 94, 182, 86);
                    cairo_curve_to(c, 180, 78, 190, 70, 196, 58);
                    cairo_close_path(c);
                },
                StickerLook(Hex(0xffd23f), 0));
        }
        char path[64];
        if (i < 10)
            std::snprintf(path, sizeof path, "Image/ui/card/level_%d", i);
        else
            std::snprintf(path, sizeof path, "Image/ui/card/level_hard");
        catalog.AddImage(path, "card", std::move(card));
    }
}

// Pictures with words in them, one folder per language code ("Image/lang/<code>/<name>").
void LanguagePictures(Catalog& catalog) {
    // One row per language. The code becomes the folder name, and the font family has to cover the
    // script of the two captions.
    struct Language {
        const char* code;
        const char* family;
        const char* win;
        const char* lose;
    };
    const Language languages[] = {
        {"en-GB", "Noto Sans", "Level Clear!", "Game Over"},
        {"zh-CN", "Noto Sans CJK SC", "过关啦！", "游戏结束"},
        {"hi-IN", "Noto Sans Devanagari", "स्तर पूरा!", "खेल ख़त्म"},
    };
    for (const Language& lang : languages) {
        for (bool win : {true, false}) {
            Image title(512, 144);
            cairo_t* cr = title.Cr();
            const Color ribbon = win ? kOrange : Hex(0x7a6a9a);
            Sticker(
                cr,
                [](cairo_t* c) {
                    // The two tails mirror each other about x 256: 8, 70 and 28 become 504, 442
                    // and 484. They reach under the band, which starts at x 50 and ends at 462, so
                    // they have to be drawn before it.
                    RoundedPolygon(c, {8, 40, 70, 40, 70, 120, 8, 120, 28, 80}, 6);
                    RoundedPolygon(c, {504, 40, 442, 40, 442, 120, 504, 120, 484, 80}, 6);
                },
                StickerLook(Darker(ribbon, 0.2), 4));
            Sticker(
                cr, [](cairo_t* c) { RoundedRect(c, 50, 20, 412, 96, 26); }, StickerLook(ribbon, 5));
            TextStyle text;
            text.family = lang.family;
            text.size = 54;
            text.weight = 800;
            text.fill = Hex(0xffffff);
            text.outline = Darker(ribbon, 0.55);
            text.outlineWidth = 5;
            // The point (256, 68) is the middle of the band, which spans y 20 to 116. The band has
            // a fixed width of 412, so a longer caption needs a smaller text size.
            DrawText(cr, win ? lang.win : lang.lose, 256, 68, text);
            catalog.AddImage(std::string("Image/lang/") + lang.code + (win ? "/title_win" : "/title_lose"),
                             "ui", std::move(title));
        }
    }
}

}  // namespace

// The helpers share nothing but the catalog and none reads what another has added, so their order
// affects only the order of the calls to AddImage.
void MakeUi(Catalog& catalog) {
    for (const IconEntry& icon : kIcons) catalog.AddImage(icon.path, "icon", DrawIcon(kIcon, icon.glyph));
    Buttons(catalog);
    Panels(catalog);
    Tabs(catalog);
    Badges(catalog);
    Switches(catalog);
    Progress(catalog);
    Screens(catalog);
    Logo(catalog);
    LevelCards(catalog);
    LanguagePictures(catalog);
}

}  // namespace ts::assetgen
