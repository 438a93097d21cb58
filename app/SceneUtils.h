#pragma once
// SceneUtils: the main scene's single objects, found by their tags.
//
//   "GameController"   GameControl (and the background music)
//   "PagerManager"     PageManager
//   "UICanvas"         the main UI canvas (tiles and effects that must draw above everything)
//   "LanguageManager"  the language manager, a persistent object made by GameControl
//   "DialogCanvas"     the host of dialogs and toasts
//   "LoadingCanvas"    the host of the loading overlay and of dialogs that must stand above it
//
// Each lookup sees active objects of every loaded scene and answers null when there is none.

#include <string_view>

namespace ts {

class Component;
class GameControl;
class GameManagerle;
class GameObject;
class PageManager;

namespace Tags {
inline constexpr std::string_view GameController = "GameController";
inline constexpr std::string_view PagerManager = "PagerManager";
inline constexpr std::string_view UICanvas = "UICanvas";
inline constexpr std::string_view LanguageManager = "LanguageManager";
inline constexpr std::string_view DialogCanvas = "DialogCanvas";
inline constexpr std::string_view LoadingCanvas = "LoadingCanvas";
inline constexpr std::string_view TextDialog = "TextDialog";
}  // namespace Tags

struct SceneUtils {
    SceneUtils() = delete;

    static GameObject* FindWithTag(std::string_view tag);
    // The GameControl on the object tagged "GameController".
    static GameControl* GetGameController();
    // The PageManager on the object tagged "PagerManager".
    static PageManager* GetPageManager();
    // The object tagged "UICanvas".
    static GameObject* GetGameMainUICanvas();
    // The language manager on the object tagged "LanguageManager".
    static GameManagerle* GetGameManagerle();
};

}  // namespace ts
