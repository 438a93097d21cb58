#include "app/GameApp.h"

#include <string>

#include "app/AppRegistration.h"
#include "core/LangConst.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UISystem.h"

namespace ts {

void StartGame(Engine& engine) {
    RegisterAppComponents(ComponentRegistry::Global());
    // FIXME: UserUtils::SaveLanguageSetting once the local store lands.
    LangConst::SetLanguageSettingWriter([](const std::string& language) {
        Platform::Current().Prefs().SetString("Language-setting", language);
    });
    UISystem::Install(engine);
    engine.LoadScene(std::string(kFirstScene));
}

}  // namespace ts
