/*
 * Registers the invitation components in one call and teaches the clone registry how to copy a
 * friends list row.
 */
#include "team/InviteRegistration.h"

#include "engine/graphics/GraphicsRegistration.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Instantiate.h"
#include "team/FriendsPageSc.h"
#include "team/FriendsRewardsDataItem.h"
#include "team/InvitWPDialog.h"
#include "team/InvitationRewardRulesDialog.h"
#include "ui/LoadMoreListView.h"

namespace ts {

void RegisterInviteComponents(ComponentRegistry& registry) {
    RegisterComponents<FriendsPageSc, FriendsRewardsDataItem, InvitWPDialog, InvitationRewardRulesDialog>(
        registry);  // The rows of the friends list are copies of the page's row template, made with this.
    CloneRegistry::Register<FriendsRewardsDataItem>(
        [](const FriendsRewardsDataItem& from, FriendsRewardsDataItem& to, const CloneContext& c) {
            // Each reference goes through the clone context: a plain assignment would leave the
            // new row holding the texts of the row it was copied from, so filling one would write
            // into the other.
            to.timeText = c.Map(from.timeText);
            to.accountText = c.Map(from.accountText);
            to.amountText = c.Map(from.amountText);
        });
}

}  // namespace ts
