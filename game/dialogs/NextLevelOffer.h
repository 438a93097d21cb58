#pragma once
// The offer of the next level after a pass: the tips dialog, and when the player goes on, the
// next level's start dialog. Run as a routine of the component that makes the offer:
//
//   no next level (NextLevelNum < 0)    home with the all-done dialog (LevelBoard::kHomeShowDialog)
//   tips declined                       home
//   start dialog declined               home
//   started, balance enough             `start(board, nextLevel)`
//   started, balance too low            home to the recharge page (LevelBoard::kHomeToRecharge)
//
// The routine ends with its owner; nothing happens when the board is gone by the time an answer
// comes.

#include <functional>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "records/game_play.h"

namespace ts {

class LevelBoard;

using StartNextLevel = std::function<void(LevelBoard& board, int level)>;

Routine OfferNextLevel(Ref<LevelBoard> board, PassGameResultBean pass, StartNextLevel start);

}  // namespace ts
