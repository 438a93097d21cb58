#include "app/GameApp.h"

#include <string>

#include "app/AppRegistration.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineComponents.h"
#include "engine/ui/UIRegistration.h"
#include "engine/ui/UISystem.h"

namespace ts {

void StartGame(Engine& engine) {
    ComponentRegistry& registry = ComponentRegistry::Global();
    RegisterEngineComponents(registry);
    RegisterUIComponents(registry);
    RegisterAppComponents(registry);
    UISystem::Install(engine);
    engine.LoadScene(std::string(kFirstScene));
}

}  // namespace ts
