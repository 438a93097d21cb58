#pragma once
// BoardServices: what the board, tray and bag need from the rest of the app, behind one seam so
// the game page runs the same in the app, in the tool and in tests.
//
// Every member may be left empty: an empty sound, vibration, toast or overlay does nothing, an
// empty `userProps` refuses every prop use, empty outcome hooks are simply not told.
//
// `userProps(propsType, action)` charges one use of a prop (1 move-out, 2 undo, 3 shuffle,
// 4 revive) and answers `action(isOk, hasTimes)`: whether the use is granted and whether the prop
// stays available in this level. The server exchange will take this place; until then the tool
// and the tests grant uses locally.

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
    std::function<void(int propsType, std::function<void(bool isOk, bool hasTimes)> action)> userProps;
    // The price of one prop use, shown in the confirmation dialog.
    std::function<Decimal()> propPrice;
    // The level is lost (the tray overflowed) or passed (board, tray and bag empty).
    std::function<void()> gameOver;
    std::function<void()> passed;
    // A revive was granted and carried out: the game-over panel closes.
    std::function<void()> revived;
};

}  // namespace ts
