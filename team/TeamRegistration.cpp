#include "team/TeamRegistration.h"

// The field types of the declarations must be complete here, where they are registered.
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/RectTransform.h"
#include "engine/webview/WebView.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Instantiate.h"
#include "team/TeamPages.h"
#include "team/TeamRulesDialog.h"
#include "ui/LoadMoreListView.h"

namespace ts {

void RegisterTeamComponents(ComponentRegistry& registry) {
    RegisterComponents<TeamRewardMainPage, FriendsDIVDataItem, FriensMsgListItemSc, HomeTeamRewardScript,
                       TeamFriendsScript, TeamEarningListScript, TeamRulesDialog>(registry);
    // The lists' cells are copies of a cell template, made with this.
    CloneRegistry::Register<FriensMsgListItemSc>(
        [](const FriensMsgListItemSc& from, FriensMsgListItemSc& to, const CloneContext& c) {
            to.nameText = c.Map(from.nameText);
            to.addTime = c.Map(from.addTime);
            to.moneyText = c.Map(from.moneyText);
            to.type = from.type;
            to.data = from.data;
        });
}

}  // namespace ts
