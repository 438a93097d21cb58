#pragma once
// Reading level layouts for the board: the start-game layout (`GameLevelDataBean`) and the older
// stored form of the built-in samples, whose tiles carry no picture and get one here.

#include <string_view>

#include "engine/Result.h"
#include "levels/Layout.h"
#include "records/GameLayout.h"
#include "records/game.h"

namespace ts {

// A layout text in either form. The older form ("levelKey", "levelData" by layer number,
// "blockTypeData") gets its pictures dealt round-robin: the tiles in build order take the pictures
// of "blockTypeData" in turn (ascending picture number), each picture 3 × its triple count times,
// a picture whose count is used up being skipped. Fails on malformed JSON, on a text in neither
// form, on a tile without an Id or a repeated Id, and on a deal that does not match the tiles.
Result<GameLevelDataBean> ReadBoardLayout(std::string_view text);

}  // namespace ts
