#pragma once
// Autoplay: the real client playing levels headless against a game server.
//
//     tilestack --headless --autoplay [--levels N] [--screenshots DIR]
//                                     [--server URL | --settings FILE] [--account EMAIL --password-file FILE]
//
// Without --server or --settings it starts the local server first (AutoplayServer) and stops it
// at the end, and plays as that server's ready account; a server it did not start needs the
// account and the file holding its password. It logs in the way a player does (ScriptedPlayer:
// the splash's Log In button, the e-mail and password typed into the login form, its button),
// waits for the home page (closing its entry pop-ups with the back key), and for
// each level 1..N starts the level from the home panel (StartGameNow, as its card does), waits
// for the board built from the server's layout, solves that layout
// (levels/Solver.h) and taps the winning sequence on the board's tiles through the engine's
// pointer input, then waits for the outcome. One JSON line per level on stdout:
//     {"level": 1, "outcome": "passed", "reward": 0.5, "balanceBefore": 10, "balanceAfter": 10.5}
// with the money balances the server reports (GetDiamondBalance) before and after the level.
// With --screenshots DIR: level-N-home.png, level-N-board.png, then level-N-passed.png or
// level-N-lost.png.
// Exit code 0 when every level was played to an outcome, 1 otherwise (the reason on stderr).

#include <functional>
#include <string>

#include "engine/Result.h"
#include "game/PanelScript.h"

namespace ts {

class HeadlessDriver;
struct GameOptions;

int RunAutoplay(const GameOptions& options);

// Plays the board's level to its end as the player would: waits until the board is built and
// settled, solves its layout and taps each tile of the winning sequence at its screen point
// through the driver's pointer input, waiting for the board between taps. `board` finds the
// board (null once it is gone). The outcome, or why the play got stuck.
Result<BoardState> PlayBoard(HeadlessDriver& driver, const std::function<PanelScript*()>& board);

// Runs frames until `done` holds, for at most `seconds` of real time (server answers arrive in
// real time, the game's clock is the driver's); fails naming `what`.
Status StepUntil(HeadlessDriver& driver, const std::function<bool()>& done, double seconds,
                 const std::string& what);

}  // namespace ts
