#pragma once
// PlayExchanges: the exchanges a running play makes with the game server — a prop use, the
// balance, the pass report and the failure report — behind one interface, so the board tool can play without
// a server while the game and its tests always go through the real one.
//
// `ServerPlayExchanges` is the board's default: the prop use and the balance go through the
// board's per-path table (a newer one replaces a pending one; the table stops them when the page
// closes), the pass and the failure go straight to the server. `LocalPlayExchanges` grants every
// prop use, leaves the balance unanswered and keeps the reports to itself; only the board tool
// installs it.
//
// Every callback runs on the main thread in a later frame, or not at all once stopped.

#include <vector>

#include "net/HttpRestful.h"
#include "records/game_play.h"
#include "records/wallet.h"

namespace ts {

class PostTasks;

class PlayExchanges {
public:
    virtual ~PlayExchanges() = default;
    virtual void UseProps(const ConsumablePropsReq& request, PostCallback<ConsumbalePropsRsultBean> done) = 0;
    virtual void Balance(const DiamondBalanceReq& request, PostCallback<DiamondBalanceResultBean> done) = 0;
    virtual bool IsBalanceRunning() const = 0;
    virtual void PassGame(const PassGameReq& request, PostCallback<PassGameResultBean> done) = 0;
    // Not awaited: the outcome is ignored.
    virtual void GameFail(const GameOverReq& request) = 0;
};

class ServerPlayExchanges final : public PlayExchanges {
public:
    explicit ServerPlayExchanges(PostTasks& tasks) : tasks_(tasks) {}
    void UseProps(const ConsumablePropsReq& request, PostCallback<ConsumbalePropsRsultBean> done) override;
    void Balance(const DiamondBalanceReq& request, PostCallback<DiamondBalanceResultBean> done) override;
    bool IsBalanceRunning() const override;
    void PassGame(const PassGameReq& request, PostCallback<PassGameResultBean> done) override;
    void GameFail(const GameOverReq& request) override;

private:
    PostTasks& tasks_;
};

class LocalPlayExchanges final : public PlayExchanges {
public:
    void UseProps(const ConsumablePropsReq& request, PostCallback<ConsumbalePropsRsultBean> done) override;
    void Balance(const DiamondBalanceReq& request, PostCallback<DiamondBalanceResultBean> done) override;
    bool IsBalanceRunning() const override;
    void PassGame(const PassGameReq& request, PostCallback<PassGameResultBean> done) override;
    void GameFail(const GameOverReq& request) override;

    std::vector<int32_t> propUses;         // prop types, in order
    std::vector<PassGameReq> passReports;  // never answered
    std::vector<GameOverReq> failReports;
};

}  // namespace ts
