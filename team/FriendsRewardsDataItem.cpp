/*
 * Draws one friend row from its own copy of the record, which SetData replaces and OnEnable draws
 * again.
 */
#include "team/FriendsRewardsDataItem.h"

#include "core/AppUtil.h"
#include "core/DateTimeUtils.h"
#include "engine/graphics/Text.h"

namespace ts {

void FriendsRewardsDataItem::SetData(const InviteFriendsListResp& friendData) {
    data = friendData;
    Draw();
}

void FriendsRewardsDataItem::OnEnable() {
    Draw();
}

void FriendsRewardsDataItem::Draw() {
    // A cell enabled before its first SetData has nothing to draw yet.
    if (!data) return;
    timeText->SetText(DateTimeUtils::MillsToString(data->CreateTimestamp, DateTimeUtils::YMD_HMS));
    accountText->SetText(data->GetAccount());
    amountText->SetText("$" + AppUtil::formatMoneyStr(data->ContributionProfit, 2));
}

}  // namespace ts
