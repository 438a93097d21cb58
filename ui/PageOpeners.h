#pragma once
// Openers of pages that live in another feature folder, as services of the engine
// (Engine::services()): the feature that owns the page installs its opener, the page that offers
// the way there finds it. A missing opener is logged by the caller and nothing opens.

#include <functional>

namespace ts {

// The shop pop-up (the balance control's recharge button).
struct ShopOpener {
    std::function<void()> open;
};

}  // namespace ts
