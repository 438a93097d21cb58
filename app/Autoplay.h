#pragma once
// Autoplay: the real client playing levels headless against a game server.
//
//     tilestack --headless --autoplay [--levels N] [--screenshots DIR] [--server URL] [--settings FILE]
//
// Without --server or --settings it starts the local server first (AutoplayServer) and stops it
// at the end. It opens the main scene, logs in the demo account, and for each level 1..N routes
// to the game page, waits for the board built from the server's layout, solves that layout
// (levels/Solver.h) and taps the winning sequence on the board's tiles through the engine's
// pointer input, then waits for the outcome. One JSON line per level on stdout:
//     {"level": 1, "outcome": "passed", "reward": 0.5, "balanceBefore": 10, "balanceAfter": 10.5}
// with the money balances the server reports (GetDiamondBalance) before and after the level.
// With --screenshots DIR: level-N-board.png, then level-N-passed.png or level-N-lost.png.
// Exit code 0 when every level was played to an outcome, 1 otherwise (the reason on stderr).

namespace ts {

struct GameOptions;

int RunAutoplay(const GameOptions& options);

}  // namespace ts
