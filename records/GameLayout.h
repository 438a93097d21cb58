#pragma once
// The layout record and the rules library's layout, field by field, both ways. The client builds
// its covering index from the start-game answer; the server hands out generated layouts and
// checks passes against the stored one.

#include "levels/Layout.h"
#include "records/game.h"

namespace ts {

levels::Layout ToLayout(const GameLevelDataBean& data);
// Each tile's `orderByLayer` is its place in its layer.
GameLevelDataBean ToRecord(const levels::Layout& layout);

}  // namespace ts
