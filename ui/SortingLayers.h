#pragma once
// SortingLayers: the one drawing order of the game's canvases, lowest first. Root canvases and
// nested canvases with override sorting draw as batches in this order (engine/ui/Canvas.h);
// anything else draws inside the batch of the page it lies on.
//
//   kBoard          the pages and the board; a tile's own canvas sorts at its layer number,
//                   kept below kLiftedTile (TileOrder)
//   kLiftedTile     a tile in the tray or the bag, above every board layer
//   kEffect         the clearing effect, above the tray's tiles
//   kLevelPanel     the modal panels over the board: the pass page, game over, in-level settings
//   kLoadingScreen  the curtain the pages change behind, over every page, effect and panel
//   kDialogs        "DialogCanvas": every dialog, so one opened from a level panel or while the
//                   curtain holds is drawn on top and takes the taps
//   kLoadingOverlay "LoadingCanvas": the loading overlay, over everything
//
// Templates and scene files write the same numbers (the loading screen's canvas, the clearing
// effect's, the two hosts of the scene files); the template check compares them with these.

#include <algorithm>
#include <cstdint>

namespace ts::SortingLayer {

inline constexpr int kBoard = 0;
inline constexpr int kLiftedTile = 500;
inline constexpr int kEffect = 510;
inline constexpr int kLevelPanel = 600;
inline constexpr int kLoadingScreen = 700;
inline constexpr int kDialogs = 800;
inline constexpr int kLoadingOverlay = 900;

static_assert(kBoard < kLiftedTile && kLiftedTile < kEffect && kEffect < kLevelPanel &&
              kLevelPanel < kLoadingScreen && kLoadingScreen < kDialogs && kDialogs < kLoadingOverlay);

// The sorting order of a board tile of layer `layerNum`: layers keep their order up to the one
// below kLiftedTile, so no layout, however many layers it has, draws over the tray or a panel.
constexpr int TileOrder(int32_t layerNum) {
    return std::clamp<int32_t>(layerNum, kBoard, kLiftedTile - 1);
}

}  // namespace ts::SortingLayer
