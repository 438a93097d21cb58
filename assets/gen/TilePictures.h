#pragma once
// The board's tiles: the face (a rounded cream tile, 8 × 9 like the board's grid tiles, whose
// bottom ninth is the tile's edge), the back shown for hidden faces, and the picture set drawn
// on top of the face. The face and the picture are separate images so the board can tint both
// when a tile is covered.

#include <vector>

#include "assets/gen/Draw.h"

namespace ts::assetgen {

struct TilePicture {
    const char* name;
    void (*draw)(cairo_t* cr);  // draws into a 100 × 100 box
};

// The full picture set, in the order of the board's picture list.
const std::vector<TilePicture>& TilePictures();

Image DrawTilePicture(const TilePicture& picture, int size);
// width × height should be 8 × 9; the top face is the upper 8 × 8 part.
Image DrawTileFace(int width, int height);
Image DrawTileBack(int width, int height);

}  // namespace ts::assetgen
