#pragma once
// BoardRequests: the board's part for the play's exchanges with the game server.
//
// A play is a game record on the server. `StartPlay(level)` sends three exchanges side by side —
// the level's information (its reward; the loading screen waits for it), the balance, and the
// start, whose answer is the layout with the record's id (`OrderId`) — and builds the board when
// the layout arrives, whatever the order of the answers. A refused start or information ends in
// a message whose dismissal goes home. The prop uses, the pass report (with the tray's cleared
// pictures) and the failure report name that record.
//
// Every exchange is a request of the board, stopped when the board is disabled or goes, so the
// answers here use the part directly; what a dialog calls back later checks its Ref. The start,
// balance, prop-use and task-list exchanges are kept one per path in the board's `_PostTask` (a
// newer one replaces a pending one). The prop use, balance, pass and failure go through the
// engine's PlayExchanges service (the server's unless the board tool installs a local stand-in).

#include <cstdint>
#include <functional>

#include "engine/scene/Ref.h"
#include "records/game_play.h"
#include "records/wallet.h"

namespace ts {

class PanelScript;
class PlayExchanges;

class BoardRequests {
public:
    explicit BoardRequests(PanelScript& board);

    void StartPlay(int32_t level);
    void GetLevelBonus(int32_t level);
    void GetData(int32_t level);
    void RefreshBalance(int32_t level);
    // The balance display's refresh: a new balance request unless one runs.
    void RefreshBalanceUnlessRunning();
    // Charges one use of a prop; `action(isOk, hasTimes)` gets the grant and whether uses remain.
    void UseProp(PropsType propsType, std::function<void(bool isOk, bool hasTimes)> action);
    // The earning tasks, offered when the balance is too low for a prop.
    void OfferTasks();
    void ReportPass(int32_t orderId, std::function<void(const PassGameResultBean&)> passed);
    // Not awaited.
    void ReportFailure();

private:
    PlayExchanges& Exchanges() const;

    Ref<PanelScript> board_;
};

}  // namespace ts
