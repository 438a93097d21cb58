#pragma once
// The UI kit's shapes: 9-slice panels, buttons, tabs, bars and badges, and the icon glyphs.
// Everything shares one palette and the sticker look of the tile pictures.

#include <string>

#include "assets/gen/Catalog.h"
#include "assets/gen/Draw.h"

namespace ts::assetgen {

namespace palette {
inline const Color kInk = Hex(0x3b2a5c);    // outlines of UI glyphs
inline const Color kCream = Hex(0xfff8ec);  // panel body
inline const Color kGold = Hex(0xffc21a);
inline const Color kGreen = Hex(0x4cd964);
inline const Color kBlue = Hex(0x3d9bff);
inline const Color kOrange = Hex(0xff9f1c);
inline const Color kRed = Hex(0xff4b5c);
inline const Color kPurple = Hex(0x8a5cf6);
inline const Color kGrey = Hex(0xb0b4c0);
inline const Color kCyan = Hex(0x30c6f0);
}  // namespace palette

// A raised, rounded button body with a darker bottom edge; `slice` receives its 9-slice border.
Image DrawButton(int width, int height, Color base, Slice& slice);
// A rounded panel with a rim; `slice` receives its 9-slice border.
Image DrawPanel(int size, Color body, Color rim, double rimWidth, double radius, Slice& slice);

// An icon: a 100 × 100 drawing scaled to `size` pixels.
Image DrawIcon(int size, void (*glyph)(cairo_t*));

}  // namespace ts::assetgen
