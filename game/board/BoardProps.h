#pragma once
// BoardProps: the board's part for the props — undo ("Revoke"), move out to the bag ("MoveOut"),
// shuffle ("Upset") and the game-over panel's revive.
//
// A press checks the prop's availability flag, that nothing flies and the board is unlocked, that
// the level's information has come, and the prop's own precondition (a toast says which failed);
// then the confirmation dialog opens with the price, and a confirmed use is charged through the
// server (BoardRequests::UseProp) before the prop acts. The flags follow the answers, and the
// buttons show them (greyed, badge 0, when used up).

#include "engine/scene/Ref.h"
#include "records/game_play.h"

namespace ts {

class PanelScript;

class BoardProps {
public:
    explicit BoardProps(PanelScript& board);

    // The prop buttons sit beside the board, not under it, so a template's handler name cannot
    // reach the board from them: they are wired here.
    void BindButtons();
    void Press(PropsType propsType);
    // Every prop available again, as at the start of a play.
    void ResetForPlay();
    void ShowAvailability();
    // The revive offer accepted: charged, then three tiles from the tray into the bag.
    void Revive();

    // The props' actions, once charged.
    void Revoke();
    void MoveToBag();
    void Shuffle();

    bool& FlagOf(PropsType propsType);

private:
    Ref<PanelScript> board_;
};

}  // namespace ts
