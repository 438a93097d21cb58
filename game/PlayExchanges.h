#pragma once
// PlayExchanges: the exchanges a running play makes with the game server — a prop use, the
// balance, the pass report and the failure report — behind one seam, so the board tool can play
// without a server while the game and its tests always go through the real one.
//
// The board finds the exchanges among its engine's services and uses the server's when none is
// installed. `ServerPlayExchanges` sends each as a request of the board (see net/ApiCalls.h):
// prop uses and the balance through the board's per-path table (a newer one replaces a pending
// one), the pass and the failure directly; all of them stop when the board is disabled or goes.
// `LocalPlayExchanges` grants every prop use, leaves the balance unanswered and keeps the reports
// to itself; the board tool installs it.

#include <vector>

#include "net/HttpRestful.h"
#include "records/game_play.h"
#include "records/wallet.h"

namespace ts {

class Component;
class PostTasks;

class PlayExchanges {
public:
    virtual ~PlayExchanges() = default;
    virtual void UseProps(PostTasks& board, const ConsumablePropsReq& request,
                          PostCallback<ConsumbalePropsRsultBean> done) = 0;
    virtual void Balance(PostTasks& board, const DiamondBalanceReq& request,
                         PostCallback<DiamondBalanceResultBean> done) = 0;
    virtual bool IsBalanceRunning(const PostTasks& board) const = 0;
    virtual void PassGame(Component& board, const PassGameReq& request,
                          PostCallback<PassGameResultBean> done) = 0;
    // Not awaited: the outcome is ignored.
    virtual void GameFail(Component& board, const GameOverReq& request) = 0;
};

class ServerPlayExchanges final : public PlayExchanges {
public:
    void UseProps(PostTasks& board, const ConsumablePropsReq& request,
                  PostCallback<ConsumbalePropsRsultBean> done) override;
    void Balance(PostTasks& board, const DiamondBalanceReq& request,
                 PostCallback<DiamondBalanceResultBean> done) override;
    bool IsBalanceRunning(const PostTasks& board) const override;
    void PassGame(Component& board, const PassGameReq& request,
                  PostCallback<PassGameResultBean> done) override;
    void GameFail(Component& board, const GameOverReq& request) override;
};

class LocalPlayExchanges final : public PlayExchanges {
public:
    void UseProps(PostTasks& board, const ConsumablePropsReq& request,
                  PostCallback<ConsumbalePropsRsultBean> done) override;
    void Balance(PostTasks& board, const DiamondBalanceReq& request,
                 PostCallback<DiamondBalanceResultBean> done) override;
    bool IsBalanceRunning(const PostTasks& board) const override;
    void PassGame(Component& board, const PassGameReq& request,
                  PostCallback<PassGameResultBean> done) override;
    void GameFail(Component& board, const GameOverReq& request) override;

    std::vector<int32_t> propUses;         // prop types, in order
    std::vector<PassGameReq> passReports;  // never answered
    std::vector<GameOverReq> failReports;
};

}  // namespace ts
