#pragma once
// GameSceneInit: the game page. It hands a level to the board below `GamingLevelPanel` and
// opens and closes the in-level settings panel, by its button and by the back key.
//
// Back key: in each frame in which the back key (Escape) goes down while the game page is shown,
// no object tagged "TextDialog" exists and no loading run is in progress (GameRoutes), the
// settings panel is toggled (open dialogs handle the key themselves).

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace ts {

class GameSceneInit : public Component {
public:
    Ref<GameObject> SettingPanel;      // the in-level settings panel
    Ref<GameObject> GamingLevelPanel;  // the object holding the board

    // Loads a level onto the board (a LevelBoard below GamingLevelPanel); logged without one.
    void LoadLevel(int level);
    // Opens the settings panel ("OpenPanel"), or starts closing it ("ClosePanel") when it is open;
    // the panel hides itself at the end of its close animation.
    void OnSettingBtnClick();

    void OnEnable() override;
    void Update() override;

    TS_COMPONENT(GameSceneInit, Component)
    TS_REQUIRED(GamingLevelPanel)
    TS_FIELDS(SettingPanel)
    TS_HANDLERS(OnSettingBtnClick)
};

}  // namespace ts
