#include "game/PlayExchanges.h"

#include "net/ApiCalls.h"
#include "net/PostTasks.h"

namespace ts {

void ServerPlayExchanges::UseProps(const ConsumablePropsReq& request,
                                   PostCallback<ConsumbalePropsRsultBean> done) {
    tasks_.Post<ConsumbalePropsRsultBean>(Api::TandleConsumableProps, request, std::move(done));
}

void ServerPlayExchanges::Balance(const DiamondBalanceReq& request,
                                  PostCallback<DiamondBalanceResultBean> done) {
    tasks_.Post<DiamondBalanceResultBean>(Api::GetDiamondBalance, request, std::move(done));
}

bool ServerPlayExchanges::IsBalanceRunning() const {
    return tasks_.IsRunning(Api::GetDiamondBalance);
}

void ServerPlayExchanges::PassGame(const PassGameReq& request, PostCallback<PassGameResultBean> done) {
    Api::Post<PassGameResultBean>(Api::PassGame, request, std::move(done));
}

void ServerPlayExchanges::GameFail(const GameOverReq& request) {
    Api::Post<NoPayload>(Api::GameOver, request, PostCallback<NoPayload>{});
}

void LocalPlayExchanges::UseProps(const ConsumablePropsReq& request,
                                  PostCallback<ConsumbalePropsRsultBean> done) {
    propUses.push_back(request.Type);
    ConsumbalePropsRsultBean granted;
    granted.StatusCode = 0;
    granted.RemainNum = 1;
    if (done) done(true, "", granted);
}

void LocalPlayExchanges::Balance(const DiamondBalanceReq&, PostCallback<DiamondBalanceResultBean>) {}

bool LocalPlayExchanges::IsBalanceRunning() const {
    return false;
}

void LocalPlayExchanges::PassGame(const PassGameReq& request, PostCallback<PassGameResultBean>) {
    passReports.push_back(request);
}

void LocalPlayExchanges::GameFail(const GameOverReq& request) {
    failReports.push_back(request);
}

}  // namespace ts
