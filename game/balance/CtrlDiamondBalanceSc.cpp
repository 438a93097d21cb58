/*
 * Shows a balance record and spins the refresh icon. Records arrive through SetData, from outside
 * or from this control's own request, and both SetData and OnEnable end in RefreshData, which
 * fills the labels. The icon runs as a chain of tweens guarded by AnimationIsRunning; the end of
 * each turn looks at refreshing_ and at the control's own request to decide whether another turn
 * follows.
 */
#include "game/balance/CtrlDiamondBalanceSc.h"

#include <string>

#include "core/LangConst.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "engine/widgets/Button.h"
#include "game/dialogs/LevelText.h"
#include "ui/PageOpeners.h"
#include "ui/Toast.h"

namespace ts {

void CtrlDiamondBalanceSc::RefreshButton() {
    DoRotation();
    if (onRefreshPressed) onRefreshPressed();
}

void CtrlDiamondBalanceSc::OnEnable() {
    // A record stored while the control was inactive reaches the labels here.
    if (data) RefreshData();
}

void CtrlDiamondBalanceSc::OnDisable() {
    refreshing_ = false;
}

void CtrlDiamondBalanceSc::SetData(const DiamondBalanceResultBean& record) {
    data = record;
    if (gameObject()->activeInHierarchy()) RefreshData();
}

void CtrlDiamondBalanceSc::RefreshData() {
    if (!data) return;
    DiamondText->SetText(std::to_string(data->DiamondBalance));
    RevivePropText->SetText(LangConst::GetValue("10115"));
    // The minus sign stands before the localised pattern and the price is its argument, so a
    // TandleConsumeNum of 30 is passed as "30".
    ReviveDiamondText->SetText(
        leveltext::Format("-" + LangConst::GetValue("10219"), {std::to_string(data->TandleConsumeNum)}));
}

void CtrlDiamondBalanceSc::DoRotation() {
    // A call during a turn is dropped, so two tween chains never drive the same rotation.
    if (AnimationIsRunning) return;
    AnimationIsRunning = true;
    RectTransform* rt = DoRefreshAnimationView->transform();
    rt->SetRotation(0.0f);  // every turn starts from upright, so each one runs the same way
    DORotate(rt, -180.0f, kHalfTurnSeconds).SetEase(Ease::Linear).OnComplete([this, rt] {
        DORotate(rt, -360.0f, kHalfTurnSeconds).SetEase(Ease::Linear).OnComplete([this] {
            AnimationIsRunning = false;
            // The flag is cleared first, since DoRotation would otherwise return at its guard and
            // the icon would stop after one turn.
            if (refreshing_ || IsRefreshing()) DoRotation();
        });
    });
}

void CtrlDiamondBalanceSc::SetRefreshing(bool running) {
    refreshing_ = running;
    // Passing false starts nothing and cuts nothing short; the running turn sees the flag when it
    // ends.
    if (running && gameObject()->activeInHierarchy()) DoRotation();
}

void CtrlDiamondBalanceSc::RechargeButton() {
    if (const auto* shop = engine().services().Find<ShopOpener>(); shop && shop->open) {
        shop->open();
        return;
    }
    Log::Warning("CtrlDiamondBalanceSc: no shop to open");
}

void CtrlDiamondBalanceSc::RefreshDiamondBalance(int levelNum) {
    DiamondBalanceReq request;
    request.LevelNum = levelNum;
    DoRotation();  // and on while the request runs
    postTask_.Post<DiamondBalanceResultBean>(
        Api::GetDiamondBalance, request,
        [this](bool isOk, std::string msg, DiamondBalanceResultBean balance) {
            if (!isOk) {
                Toast::Show(msg, "DialogCanvas");
                return;
            }
            // BoardProps::Press takes the prop price from this shared record when the board has no
            // price service.
            UserUtils::diamondBalanceResultData = balance;
            SetData(balance);
        });
}

bool CtrlDiamondBalanceSc::IsRefreshing() const {
    return postTask_.IsRunning(Api::GetDiamondBalance);
}

}  // namespace ts
