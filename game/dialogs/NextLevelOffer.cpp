/*
 * Walks the player through up to two dialogs after a pass and ends in a route home or a started
 * level, unless the board goes away.
 */
#include "game/dialogs/NextLevelOffer.h"

#include "game/dialogs/LevelBoard.h"
#include "game/dialogs/LevelEntryDialogs.h"
#include "records/home.h"

namespace ts {

// The parameters are taken by value because a coroutine keeps its copies across the waits;
// references could dangle.
Routine OfferNextLevel(Ref<LevelBoard> board, PassGameResultBean pass, StartNextLevel start) {
    if (pass.NextLevelNum < 0) {
        if (board) board->Back2Home(LevelBoard::kHomeShowDialog, 0);
        co_return;
    }
    const bool goOn = co_await BaseDialog::Ask<bool>(false, [&pass](LevelChoice answer) {
        return PassGameTipsDialog::Show(pass, std::move(answer), "DialogCanvas");
    });
    // The board may be destroyed while the dialog is open, so it is tested again after each
    // answer.
    if (!board) co_return;
    if (!goOn) {
        board->Back2Home("", 0);
        co_return;
    }
    GameLevelBean next;
    next.LevelNum = pass.NextLevelNum;
    next.RewardAmount = pass.NextRewardAmount;
    next.RequireAmount = pass.NextRequireAmount;
    next.ShowWinRate = pass.NextShowWinRate;
    next.LevelType = 0;
    const bool canStart = pass.canStartNextLevelGame();
    const bool started = co_await BaseDialog::Ask<bool>(false, [&](LevelChoice answer) {
        return StartGameSc::Show(next, canStart, std::move(answer), "DialogCanvas");
    });
    if (!board) co_return;
    if (!started)
        board->Back2Home("", 0);
    else if (canStart)
        start(*board, pass.NextLevelNum);
    else
        board->Back2Home(LevelBoard::kHomeToRecharge, 0);
}

}  // namespace ts
