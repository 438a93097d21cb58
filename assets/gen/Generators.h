#pragma once
// The generator's sections; each adds its assets to the catalog.

#include "assets/gen/Catalog.h"

namespace ts::assetgen {

void MakeTiles(Catalog& catalog);
void MakeUi(Catalog& catalog);
void MakeSounds(Catalog& catalog);
// Writes <out>/contact-sheet.png: every tile picture on its face at 80 px in colour and in
// greyscale, the covered tint, and every other sprite.
Status MakeContactSheet(const Catalog& catalog);

}  // namespace ts::assetgen
