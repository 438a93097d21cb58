#pragma once

#include <cstdint>

namespace ts {

// Where a tile is.
enum class ItemTableType : int32_t {
    ON_TABLE = 0,  // in the tray
    ON_BAG = 1,    // in the bag
    ON_PANEL = 2,  // on the board
};

}  // namespace ts
