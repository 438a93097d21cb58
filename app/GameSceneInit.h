#pragma once
// GameSceneInit: the game page. It hands a level to the board and opens and closes the in-level
// settings panel, by its button and by the back key.
//
// Back key: in each frame in which the back key (Escape) goes down while the game page is shown,
// no object tagged "TextDialog" exists and no loading run is in progress, the settings panel is
// toggled (open dialogs handle the key themselves).

#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace ts {

class GameSceneInit : public Component {
public:
    Ref<GameObject> SettingPanel;      // the in-level settings panel
    Ref<GameObject> GamingLevelPanel;  // the object holding the board

    // Loads a level onto the board.
    void LoadLevel(int level);
    // Opens the settings panel ("OpenPanel"), or starts closing it ("ClosePanel") when it is open;
    // the panel hides itself at the end of its close animation.
    void OnSettingBtnClick();

    // How LoadLevel reaches the board: the board's library installs
    // `[](GameObject& panel, int level) { panel.GetComponent<PanelScript>()->LoadLevelData(level); }`.
    // Without one the level is only logged.
    using LevelLoader = std::function<void(GameObject& gamingLevelPanel, int level)>;
    static void SetLevelLoader(LevelLoader loader);

    void OnEnable() override;
    void Update() override;
};

}  // namespace ts
