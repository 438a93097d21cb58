#pragma once
// GameManagerle: the language manager, one component on the persistent object
// "MultiLanguageManager" tagged "LanguageManager".
//
// ChangeLanguage switches the localisation table (LangConst) and then tells everyone: first the
// text labels (onLanguageChanged), then the per-language pictures (onIconChanged, with the code
// that was asked for, even when the table fell back to its default column). Both notices are
// static, so labels subscribe without finding the manager; a listener added with an owner
// component is dropped when that component is destroyed. Main thread only.

#include <string>

#include "engine/scene/Component.h"
#include "engine/widgets/UIEvent.h"

namespace ts {

using OnLanguageChanged = UIEvent<>;
using OnIconChanged = UIEvent<const std::string&>;

class GameManagerle : public Component {
public:
    static inline constexpr const char* kObjectName = "MultiLanguageManager";
    static inline constexpr const char* kTag = "LanguageManager";

    static OnLanguageChanged onLanguageChanged;
    static OnIconChanged onIconChanged;

    // The language code most recently asked for.
    std::string lastLanguageType;

    // Records the code, switches the table (which stores the code as the language setting) and
    // raises both notices.
    void ChangeLanguage(const std::string& languageType);
    // Raises onLanguageChanged, then onIconChanged(lastLanguageType); an empty lastLanguageType
    // is first taken from the stored language setting.
    void SetupLanguage();

    // Makes the persistent manager object (when none is alive) in the engine's persistent scene.
    static GameManagerle* CreatePersistent(Engine& engine);
};

// The manager on the object tagged "LanguageManager", or null.
GameManagerle* GetGameManagerle();

}  // namespace ts
