/*
 * Registers the home page's component types with the registry, including the settings, logout,
 * ranking and pass reward components. The full headers are included because the template call is
 * instantiated with the complete types.
 */
#include "home/HomePageRegistration.h"

#include "engine/graphics/GraphicsRegistration.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Dropdown.h"
#include "engine/widgets/LoopListView.h"
#include "game/dialogs/CheckButtonScript.h"
#include "home/CotryRank.h"
#include "home/HomeLevelItemScript.h"
#include "home/HomePageScript.h"
#include "home/HomePanelCtrlSc.h"
#include "home/HomeSettingScript.h"
#include "home/LogoutDialog.h"
#include "home/PassRewardPage.h"
#include "home/ProgressBar.h"
#include "home/VersionDialogs.h"
#include "ui/VerticalScrollTextView.h"

namespace ts {

void RegisterHomePages(ComponentRegistry& registry) {
    RegisterComponents<ProgressBar, HomeLevelItemScript, HomePanelCtrlSc, HomePageScript, UpdateVersionDialog,
                       VersionDetectionDialog, HomeSettingScript, LogoutDialog>(registry);
    // The leaderboard row is registered next to its page, as CotryRank looks it up by type on each
    // cell it fills.
    RegisterComponents<LeadboItem, CotryRank, PassLevelRecordItem, PassRewardPage>(registry);
}

}  // namespace ts
