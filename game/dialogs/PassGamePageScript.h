#pragma once
// PassGamePageScript: the pass page of the game page, shown by the board with the pass answer.
// It shows what the pass paid and the stake returned, leads to the next level through the tips
// and start dialogs (or home, or to the recharge page when the balance is too low), and can
// mark the pass as shown on the winners' board (UpdateById).

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "net/PostTasks.h"
#include "records/game_play.h"

namespace ts {

class Button;
class ComponentRegistry;
class LevelBoard;
class Text;

class PassGamePageScript : public Component {
public:
    Ref<LevelBoard> panelScript;
    Ref<Text> _moneyText;             // the reward of this pass
    Ref<Button> _ToNextLevelBtn;      // ToNextGameLevel()
    Ref<Text> returnCapitalTextView;  // the stake returned
    int32_t OrderId = 0;              // the game record of the pass
    int32_t gameLevel = 0;
    PassGameResultBean data;
    Ref<Button> updateByIdButton;  // UpdateById()
    Ref<Button> homeButton;        // BackHome()

    void SetDataWithShow(const PassGameResultBean& result, int32_t orderId);
    void SetGameLevel(int32_t level) { gameLevel = level; }
    void ToNextGameLevel();
    void UpdateById();
    void BackHome();

    TS_COMPONENT(PassGamePageScript, Component)
    TS_REQUIRED(_moneyText, _ToNextLevelBtn, returnCapitalTextView, updateByIdButton, homeButton)
    TS_FIELDS(panelScript)
    TS_HANDLERS(ToNextGameLevel, UpdateById, BackHome)

private:
    PostTasks postTask_{*this};
};

}  // namespace ts
