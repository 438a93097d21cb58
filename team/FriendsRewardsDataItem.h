#pragma once
// FriendsRewardsDataItem: one invited friend in the invitation rewards list: when they registered
// (local time), their account as the server shows it and what the player earned from them.

#include <optional>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "records/invite.h"

namespace ts {

class Text;

class FriendsRewardsDataItem : public Component {
public:
    Ref<Text> timeText;
    Ref<Text> accountText;
    Ref<Text> amountText;
    std::optional<InviteFriendsListResp> data;

    // Stores the friend and draws it (again whenever the cell is shown).
    void SetData(const InviteFriendsListResp& friendData);

    void OnEnable() override;

    TS_COMPONENT(FriendsRewardsDataItem, Component)
    TS_REQUIRED(timeText, accountText, amountText)

private:
    void Draw();
};

}  // namespace ts
