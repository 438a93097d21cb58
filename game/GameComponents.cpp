/*
 * Hands the game page's component types to a registry in one call, so that templates naming them
 * can be instantiated. GamePageBuilder::RegisterComponents runs it once, after the registrations
 * of the engine, the widgets and the level dialogs.
 */
#include "game/GameComponents.h"

// The field types of the declarations must be complete here, where they are registered.
#include "engine/graphics/GraphicsRegistration.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/widgets/Button.h"
#include "game/BagPanelScript.h"
#include "game/ClearIconSc.h"
#include "game/GameBoardHost.h"
#include "game/GameSceneInit.h"
#include "game/GameSettingButton.h"
#include "game/GetPropDialogScript.h"
#include "game/ItemSlotScript.h"
#include "game/LevelScreenLayout.h"
#include "game/NumberConerSc.h"
#include "game/PanelScript.h"
#include "game/PressTarget.h"
#include "game/SellPanelScript.h"
#include "game/balance/CtrlDiamondBalanceSc.h"

namespace ts {

void RegisterGameComponents(ComponentRegistry& registry) {
    // A new game component that a template names has to be added to this list, with its header
    // included above.
    RegisterComponents<GameSceneInit, ItemSlotScript, PanelScript, GameBoardHost, SellPanelScript,
                       BagPanelScript, NumberConerSc, GetPropDialogScript, ClearIconSc, PressTarget,
                       LevelScreenLayout, GameSettingButton>(registry);
}

}  // namespace ts
