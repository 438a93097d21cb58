#include <cstdio>

#include "assets/gen/Generators.h"
#include "assets/gen/TilePictures.h"

namespace ts::assetgen {

// Tiles are drawn at twice the 80 px they are usually shown at, so they stay sharp on dense screens.
constexpr int kFaceWidth = 160, kFaceHeight = 180, kPictureSize = 128;

void MakeTiles(Catalog& catalog) {
    catalog.AddImage("Image/tile/face", "tile-face", DrawTileFace(kFaceWidth, kFaceHeight));
    catalog.AddImage("Image/tile/back", "tile-face", DrawTileBack(kFaceWidth, kFaceHeight));
    int number = 1;
    for (const TilePicture& picture : TilePictures()) {
        char path[96];
        std::snprintf(path, sizeof path, "Image/tile/pictures/%02d_%s", number++, picture.name);
        catalog.AddImage(path, "tile", DrawTilePicture(picture, kPictureSize));
    }
}

}  // namespace ts::assetgen
