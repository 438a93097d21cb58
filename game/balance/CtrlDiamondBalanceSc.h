#pragma once
// CtrlDiamondBalanceSc: the balance control of the game page: the diamonds held, the price of
// one prop use in this level ("-30") with its caption, a refresh button whose icon turns once per
// press and keeps turning while a balance request runs (SetRefreshing), and the recharge button.
//
// SetData stores a balance record and fills the labels at once when the control is active, else
// when it next becomes active. RefreshDiamondBalance asks the server for the level's balance
// (replacing a request still running), keeps the answer as the app's current balance record and
// shows it; a refused request is told in a toast and the old figures stay.

#include <functional>
#include <optional>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "net/PostTasks.h"
#include "records/wallet.h"

namespace ts {

class Button;
class ComponentRegistry;
class GameObject;
class Text;

class CtrlDiamondBalanceSc : public Component {
public:
    static constexpr float kHalfTurnSeconds = 1.0f;

    std::optional<DiamondBalanceResultBean> data;
    Ref<Text> ReviveDiamondText;  // the price of a prop use
    Ref<Text> RevivePropText;     // its caption
    Ref<Text> DiamondText;        // the diamonds held
    Ref<GameObject> DoRefreshAnimationView;
    bool AnimationIsRunning = false;
    Ref<Button> refreshButton;   // RefreshButton()
    Ref<Button> rechargeButton;  // RechargeButton()

    void SetData(const DiamondBalanceResultBean& record);
    const std::optional<DiamondBalanceResultBean>& GetData() const { return data; }
    void RefreshData();
    void DoRotation();
    // The refresh button: turns the icon and asks for the balance through onRefreshPressed.
    void RefreshButton();
    // While a balance request runs the icon turns, turn after turn; when it ends, the turn under
    // way finishes upright.
    void SetRefreshing(bool running);
    std::function<void()> onRefreshPressed;
    // Opens the shop through the ShopOpener service (ui/PageOpeners.h); logged without one.
    void RechargeButton();

    // Posts DiamondBalanceReq {LevelNum = levelNum}; see the narrative.
    void RefreshDiamondBalance(int levelNum);
    bool IsRefreshing() const;

    void OnDisable() override;
    void OnEnable() override;

    TS_COMPONENT(CtrlDiamondBalanceSc, Component)
    TS_REQUIRED(ReviveDiamondText, RevivePropText, DiamondText, DoRefreshAnimationView, refreshButton,
                rechargeButton)
    TS_HANDLERS(DoRotation, RefreshButton, RechargeButton)

private:
    PostTasks postTask_{*this};
    bool refreshing_ = false;
};

}  // namespace ts
