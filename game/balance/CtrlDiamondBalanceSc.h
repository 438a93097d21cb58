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
    void RechargeButton();

    // Posts DiamondBalanceReq {LevelNum = levelNum}; see the narrative.
    void RefreshDiamondBalance(int levelNum);
    bool IsRefreshing() const;

    // What RechargeButton opens: the shop pop-up, installed by the wallet's side. Empty: logged.
    using ShopOpener = std::function<void()>;
    static void SetShopOpener(ShopOpener opener);

    void OnEnable() override;
    void OnDisable() override;

    static void Register(ComponentRegistry& registry);

private:
    PostTasks postTask_;
    bool refreshing_ = false;
};

}  // namespace ts
