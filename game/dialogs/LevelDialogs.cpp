/*
 * Registers the dialog and panel component types of a level in one call, either in a given
 * registry or in the global one.
 */
#include "game/dialogs/LevelDialogs.h"

// The field types of the declarations must be complete here, where they are registered.
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/widgets/Button.h"
#include "game/balance/CtrlDiamondBalanceSc.h"
#include "game/dialogs/CheckButtonScript.h"
#include "game/dialogs/GamingSettingPanelScript.h"
#include "game/dialogs/InLevelDialogs.h"
#include "game/dialogs/LevelBoard.h"
#include "game/dialogs/LevelChoiceDialog.h"
#include "game/dialogs/LevelEntryDialogs.h"
#include "game/dialogs/PassGamePageScript.h"
#include "game/dialogs/PlayerDiedPageSc.h"
#include "game/dialogs/TandleRunCtrlSc.h"

namespace ts {

// A new dialog type goes into this list, with its header included above. LevelBoard is left out
// because its pure virtual methods make it impossible to create; a deriving class fills that role.
void RegisterLevelDialogs(ComponentRegistry& registry) {
    RegisterComponents<LevelChoiceDialog, StartGameSc, StartLevelGameSc, StartNextGameSc, TodayCompleteSc,
                       PassGameTipsDialog, PauseMenu, LevelHarderDialog, PassGamePageScript, PlayerDiedPageSc,
                       CheckButtonScript, GamingSettingPanelScript, TandleRunCtrlSc, CtrlDiamondBalanceSc>(
        registry);
}

void RegisterLevelDialogs() {
    RegisterLevelDialogs(ComponentRegistry::Global());
}

}  // namespace ts
