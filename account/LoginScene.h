#pragma once
// What both controllers of the login scene do the same way: leave for the main scene and switch
// the app language.

#include <string>

namespace ts {

class Engine;

namespace LoginScene {

// Loads "GameMainScene" through the engine's SceneChanger (the app's scene manager), or the
// engine itself when there is none.
void LoadMainScene(Engine& engine);
// Logs "切换语言 -> " with the code and switches the language manager (which stores the code as
// the language setting); without a manager it only logs.
void SwitchLanguage(const std::string& languageType);

}  // namespace LoginScene
}  // namespace ts
