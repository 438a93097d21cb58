#pragma once
// LevelBoard: what the level dialogs and the game page's panels ask of the board. The board's
// controller (PanelScript) derives from it, so a panel's `panelScript` field binds to it in a
// template like any component, and tests stand in a small fake.
//
// Every call comes from a button or a dialog's dismissal on the main thread; none of them waits.

#include <string>

#include "engine/scene/Component.h"

namespace ts {

class LevelBoard : public Component {
public:
    // Tags of Back2Home: what the home page does on arrival.
    static constexpr const char* kHomeShowDialog = "home_page_show_dialog";  // the all-done dialog
    static constexpr const char* kHomeToRecharge = "back_home_to_recharge";  // the recharge page

    // Starts `level`: asks the server for it and builds the board when it arrives.
    virtual void LoadLevelData(int level) = 0;
    // A revive is still available in this play.
    virtual bool CanRevive() const = 0;
    // The revive offer was accepted (charges the prop, then revives).
    virtual void ReviveBtnClick() = 0;
    // Reports the play as failed; the answer is not awaited.
    virtual void PostGameOver() = 0;
    // Clears the board and routes to the home page with `tag` ("" or one of the tags above).
    virtual void Back2Home(const std::string& tag, int orderId) = 0;
    // Routes to the game page for another level.
    virtual void ToNextGameLevel(int nextLevel) = 0;
    // Plays (true) or pauses (false) the main controller's background music.
    virtual void SetBackgroundMusic(bool playing) = 0;
};

}  // namespace ts
