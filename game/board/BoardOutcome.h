#pragma once
// BoardOutcome: the board's part for how a play ends and where the page goes next.
//
// The tray reports a full tray (`GameOver`: the game-over panel, with the revive offer while a
// revive is left; without one the failure is reported at once) and an empty one (`CheckState`);
// the level is passed when the board, the tray and the bag hold no tile, and after the server's
// answer the pass page follows (after the free first level, the tips and start dialogs).
// Routes, music and the loading run are the main controller's (the GameRoutes service); without
// one the board stays where it is.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "records/game_play.h"

namespace ts {

class GameRoutes;
class PanelScript;

enum class BoardState { Playing, Lost, Cleared };

class BoardOutcome {
public:
    explicit BoardOutcome(PanelScript& board);

    BoardState state() const { return state_; }
    // A new level (or the same one again) is being played.
    void Restart() { state_ = BoardState::Playing; }

    void GameOver();
    void CheckState();
    void GameLevelUp();
    void ShowGamePassPage(const PassGameResultBean& data, int32_t orderId);
    // A revive was granted and carried out: playing again, the game-over panel closed.
    void Revived();

    void Back2Home(const std::string& tag, int orderId);
    void ToNextGameLevel(int nextLevel);
    void SetBackgroundMusic(bool playing);
    // What a message dialog calls when dismissed: home, unless the board is gone by then.
    std::function<void()> HomeWhenDismissed() const;
    GameRoutes* Routes() const;

private:
    // The pass page, or the first level's offer, once the last triple's burst has played; owned
    // by the board like its other routines.
    Routine ShowPassWhenCleared(PassGameResultBean result, int32_t orderId);
    void FirstLevelPassed(const PassGameResultBean& data);

    Ref<PanelScript> board_;
    BoardState state_ = BoardState::Playing;
};

}  // namespace ts
