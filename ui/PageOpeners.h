#pragma once
// Openers of pages that live in another feature folder, as services of the engine
// (Engine::services()): the feature that owns the page installs its opener, the page that offers
// the way there finds it. A missing opener is logged by the caller and nothing opens.

#include <functional>
#include <string>

namespace ts {

// The shop pop-up (the balance control's recharge button, the task dialog's top-up button).
struct ShopOpener {
    std::function<void()> open;
};

// The invite-with-prize dialog: `type` 0 invites and 1 shares `shareUrl`; `onClick(shared, type)`
// (may be empty) runs after it closed.
struct InviteDialogOpener {
    std::function<void(int type, std::string shareUrl, std::function<void(bool shared, int type)> onClick)>
        open;
};

// The invitation rewards page (the invite dialog's "my invitations", the team and settings pages).
struct FriendsPageOpener {
    std::function<void()> open;
};

}  // namespace ts
