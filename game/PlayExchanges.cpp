/*
 * Carries a play's requests either to the server or into memory. The server version pairs each
 * request with its Api path and hands the callback on; the local one calls back for prop uses only
 * and records the reports in vectors.
 */
#include "game/PlayExchanges.h"

#include "net/ApiCalls.h"
#include "net/PostTasks.h"

namespace ts {

void ServerPlayExchanges::UseProps(PostTasks& board, const ConsumablePropsReq& request,
                                   PostCallback<ConsumbalePropsRsultBean> done) {
    board.Post<ConsumbalePropsRsultBean>(Api::TandleConsumableProps, request, std::move(done));
}

void ServerPlayExchanges::Balance(PostTasks& board, const DiamondBalanceReq& request,
                                  PostCallback<DiamondBalanceResultBean> done) {
    board.Post<DiamondBalanceResultBean>(Api::GetDiamondBalance, request, std::move(done));
}

// Asks about the path Balance posts to; if the two named different paths, a running request would
// go unnoticed.
bool ServerPlayExchanges::IsBalanceRunning(const PostTasks& board) const {
    return board.IsRunning(Api::GetDiamondBalance);
}

void ServerPlayExchanges::PassGame(Component& board, const PassGameReq& request,
                                   PostCallback<PassGameResultBean> done) {
    Post<PassGameResultBean>(board, Api::PassGame, request, std::move(done));
}

void ServerPlayExchanges::GameFail(Component& board, const GameOverReq& request) {
    Post<NoPayload>(board, Api::GameOver, request, PostCallback<NoPayload>{});
}

// The callback runs before this returns, so the caller must be ready for the answer when it calls.
// One remaining use is reported whatever the type.
void LocalPlayExchanges::UseProps(PostTasks&, const ConsumablePropsReq& request,
                                  PostCallback<ConsumbalePropsRsultBean> done) {
    propUses.push_back(request.Type);
    ConsumbalePropsRsultBean granted;
    granted.StatusCode = 0;
    granted.RemainNum = 1;
    if (done) done(true, "", granted);
}

void LocalPlayExchanges::Balance(PostTasks&, const DiamondBalanceReq&,
                                 PostCallback<DiamondBalanceResultBean>) {}

// Balance starts nothing here, so nothing can be pending.
bool LocalPlayExchanges::IsBalanceRunning(const PostTasks&) const {
    return false;
}

void LocalPlayExchanges::PassGame(Component&, const PassGameReq& request, PostCallback<PassGameResultBean>) {
    passReports.push_back(request);
}

void LocalPlayExchanges::GameFail(Component&, const GameOverReq& request) {
    failReports.push_back(request);
}

}  // namespace ts
