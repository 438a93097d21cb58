#pragma once
// What a tap on a level card, or the big start button, leads to: the home panel's level rules
// as plain decisions, so the panel only carries them out.
//
//   card tap       no level list: nothing; everything passed: the day-complete dialog; a locked
//                  level (neither unlocked nor passed): the locked note, no trip to the game
//                  page for the server to refuse; a free novice level: start now; a passed level: the
//                  next-level dialog for the last card of the list's `levelNum` (nothing without one, or when
//                  `levelNum` is 0 or less); otherwise the start dialogs when the level has a stake or a
//                  reward, else start now.
//   start button   no level list or an empty one: nothing; everything passed or `levelNum` 0 or
//                  less: the day-complete dialog; else the last card of `levelNum` (none:
//                  nothing): the locked note when it is locked, start now when it needs no dialog, the
//                  next-level dialog when it is passed, the start dialogs otherwise.
// A confirmed next-level dialog always leads to the start dialogs (RequireDialog) for its level.

#include <optional>

#include "core/StoredRecords.h"
#include "records/home.h"

namespace ts {

struct LevelTapDecision {
    enum class Kind {
        Nothing,
        TodayComplete,   // the day-complete dialog
        StartNow,        // the game page at `level`
        NextLevelOffer,  // the next-level dialog for `level`
        RequireDialog,   // the hard-level or start dialog for `level`, with `canStartGame`
        Locked,          // `level` is not open yet: the player is told so
    };
    Kind kind = Kind::Nothing;
    GameLevelBean level;
    bool canStartGame = false;
};

// The balance covers the level's stake (false while no balance is known).
bool CanStartGame(const std::optional<DiamondBalanceResultBean>& balance, const GameLevelBean& level);

LevelTapDecision DecideLevelTap(const std::optional<GameLevel2Bean>& info, const GameLevelBean& card,
                                const std::optional<DiamondBalanceResultBean>& balance);

LevelTapDecision DecideStartButton(const std::optional<GameLevel2Bean>& info,
                                   const std::optional<DiamondBalanceResultBean>& balance);

}  // namespace ts
