/*
 * Passes the shell's component types to RegisterComponents in one call; a further shell component
 * becomes creatable from scene files by joining that list.
 */
#include "app/AppRegistration.h"

#include "app/GameControl.h"
#include "app/GameViewSizeChange.h"
#include "app/LoadingControl.h"
#include "app/PageManager.h"
#include "engine/anim/Animator.h"
#include "engine/scene/ComponentDeclaration.h"
#include "game/GameSceneInit.h"

namespace ts {

void RegisterAppComponents(ComponentRegistry& registry) {
    RegisterComponents<GameControl, LoadingControl, PageManager, GameViewSizeChange>(registry);
}

}  // namespace ts
