#include "game/dialogs/LevelDialogs.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/dialogs/CheckButtonScript.h"
#include "game/dialogs/CtrlDiamondBalanceSc.h"
#include "game/dialogs/GamingSettingPanelScript.h"
#include "game/dialogs/InLevelDialogs.h"
#include "game/dialogs/LevelChoiceDialog.h"
#include "game/dialogs/LevelEntryDialogs.h"
#include "game/dialogs/PassGamePageScript.h"
#include "game/dialogs/PlayerDiedPageSc.h"
#include "game/dialogs/TandleRunCtrlSc.h"

namespace ts {

void RegisterLevelDialogs(ComponentRegistry& registry) {
    LevelChoiceDialog::Register(registry);
    StartGameSc::Register(registry);
    StartLevelGameSc::Register(registry);
    StartNextGameSc::Register(registry);
    TodayCompleteSc::Register(registry);
    PassGameTipsDialog::Register(registry);
    PauseMenu::Register(registry);
    LevelHarderDialog::Register(registry);
    PassGamePageScript::Register(registry);
    PlayerDiedPageSc::Register(registry);
    CheckButtonScript::Register(registry);
    GamingSettingPanelScript::Register(registry);
    TandleRunCtrlSc::Register(registry);
    CtrlDiamondBalanceSc::Register(registry);
}

void RegisterLevelDialogs() {
    RegisterLevelDialogs(ComponentRegistry::Global());
}

}  // namespace ts
