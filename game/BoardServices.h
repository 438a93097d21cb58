#pragma once
// BoardServices: what the board, tray and bag need from the rest of the app, behind one seam so
// the game page runs the same in the app, in the tool and in tests.
//
// Every member may be left empty: an empty sound, vibration, toast or overlay falls back to the UI
// kit's (AudioHelper and ControlUtils, each behind its switch; Toast; Loading), which is what the
// game uses; empty outcome hooks are simply not told. Prop uses are charged by the server (see
// PlayExchanges), not here.

#include <functional>
#include <string>
#include <string_view>

#include "core/Decimal.h"

namespace ts {

struct BoardServices {
    std::function<void(std::string_view clip)> playSound;  // a one-shot clip by resource path
    std::function<void()> vibrate;
    std::function<void(const std::string& text)> toast;
    std::function<void(bool shown)> loading;  // the shared loading overlay
    // The price of one prop use, shown in the confirmation dialog; empty: the diamonds per use of
    // the current balance record (UserUtils::diamondBalanceResultData).
    std::function<Decimal()> propPrice;
    // The level is lost (the tray overflowed) or passed (board, tray and bag empty).
    std::function<void()> gameOver;
    std::function<void()> passed;
    // A revive was granted and carried out: the game-over panel closes.
    std::function<void()> revived;
    // The board left the level for the home page, with the arrival tag ("" or a return tag).
    std::function<void(const std::string& tag)> wentHome;
};

}  // namespace ts
