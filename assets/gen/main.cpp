// tilestack-assetgen OUT_DIR
// Draws every sprite and synthesises every sound of the game into OUT_DIR/Resources, writes
// OUT_DIR/manifest.tsv and OUT_DIR/contact-sheet.png. The output depends only on this program
// (and the installed fonts), so the same build makes the same bytes.

#include <cstdio>

#include "assets/gen/Generators.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tilestack-assetgen OUT_DIR\n");
        return 2;
    }
    ts::assetgen::Catalog catalog(argv[1]);
    ts::assetgen::MakeTiles(catalog);
    ts::assetgen::MakeUi(catalog);
    ts::assetgen::MakeSounds(catalog);
    ts::Status status = catalog.WriteStatus();
    if (status) status = catalog.WriteManifest();
    if (status) status = ts::assetgen::MakeContactSheet(catalog);
    if (!status) {
        std::fprintf(stderr, "tilestack-assetgen: %s\n", status.error().c_str());
        return 1;
    }
    return 0;
}
