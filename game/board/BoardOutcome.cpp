/*
 * Holds the play's state and runs what follows from a loss or a pass. Playing turns into Lost in
 * GameOver or into Cleared in CheckState, and Revived or Restart brings it back. A pass goes from
 * CheckState through the report to the server into a routine that waits for the tray's burst, then
 * opens the pass page or the first level's offer. The routes service is looked up at each use and
 * may be absent.
 */
#include "game/board/BoardOutcome.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoutes.h"
#include "game/PanelScript.h"
#include "game/SellPanelScript.h"
#include "game/dialogs/NextLevelOffer.h"
#include "game/dialogs/PassGamePageScript.h"
#include "game/dialogs/PlayerDiedPageSc.h"

namespace ts {

BoardOutcome::BoardOutcome(PanelScript& board) : board_(&board) {}

GameRoutes* BoardOutcome::Routes() const {
    return board_->engine().services().Find<GameRoutes>();
}

void BoardOutcome::GameOver() {
    // A repeated report of the same loss stops here, so the clip, the post and the callback run
    // once per loss.
    if (state_ == BoardState::Lost) return;
    state_ = BoardState::Lost;
    PanelScript& board = *board_;
    if (GameRoutes* routes = Routes()) routes->PauseBgMusic();
    board.feedback().PlayClip(board.gameOverAudio);
    if (GameObject* panel = board.gameOverPanel.Get()) {
        auto* died = panel->GetComponent<PlayerDiedPageSc>();
        // The post depends on the revive flag alone; the branch without a panel makes the same
        // check, so a final loss is posted either way.
        if (!board.HasReviveTimes) board.PostGameOver();
        if (died) {
            // One flag drives both parts in opposite directions, so the offer and the final
            // message are not switched on together.
            if (GameObject* offer = died->canRevivePanel.Get()) offer->SetActive(board.HasReviveTimes);
            if (GameObject* final = died->noRevivePanel.Get()) final->SetActive(!board.HasReviveTimes);
        }
        panel->SetActive(true);
    } else if (!board.HasReviveTimes) {
        board.PostGameOver();
    }
    if (board.services.gameOver) board.services.gameOver();
}

void BoardOutcome::Revived() {
    state_ = BoardState::Playing;
    PanelScript& board = *board_;
    if (GameObject* panel = board.gameOverPanel.Get()) panel->SetActive(false);
    if (GameRoutes* routes = Routes()) routes->ResumeBgMusic();
    if (board.services.revived) board.services.revived();
}

void BoardOutcome::CheckState() {
    PanelScript& board = *board_;
    // A missing tray counts as not cleared. The state test lets a pass through once: it becomes
    // Cleared before the callback and the report, so later calls return here.
    if (state_ != BoardState::Playing || !board.items.empty() || !board.sellPanelScript ||
        !board.sellPanelScript->IsClearTable())
        return;
    state_ = BoardState::Cleared;
    if (board.services.passed) board.services.passed();
    GameLevelUp();
}

void BoardOutcome::GameLevelUp() {
    PanelScript& board = *board_;
    board.OrderId = board.CurGameLevelData.OrderId;
    // The local copy travels with the callback, so the page gets the order of the level just
    // passed even if board.OrderId has changed by the time the answer comes.
    const int32_t orderId = board.OrderId;
    board.requests().ReportPass(orderId, [this, orderId](const PassGameResultBean& result) {
        board_->StartCoroutine(ShowPassWhenCleared(result, orderId));
    });
}

// Both parameters are taken by value because the routine outlives the callback that starts it; a
// reference to the result could dangle after the first wait.
Routine BoardOutcome::ShowPassWhenCleared(PassGameResultBean result, int32_t orderId) {
    co_await Until{[this] {
        const PanelScript& board = *board_;
        // A tray that has gone ends the wait too, otherwise the routine would never resume.
        return !board.sellPanelScript || !board.sellPanelScript->IsClearing();
    }};
    PanelScript& board = *board_;
    board.feedback().PlayClip(board.victoryAudio);
    if (board.GameLevel > 1)
        ShowGamePassPage(result, orderId);
    else
        FirstLevelPassed(result);
}

void BoardOutcome::ShowGamePassPage(const PassGameResultBean& data, int32_t orderId) {
    PanelScript& board = *board_;
    // A next level of 0 or less unlocks nothing, yet the page below is still shown.
    if (data.NextLevelNum > 0)
        if (GameRoutes* routes = Routes()) routes->NewLevelUnLock(data.NextLevelNum);
    if (GameObject* page = board.gamePassPage.Get())
        if (auto* pass = page->GetComponent<PassGamePageScript>()) {
            pass->SetGameLevel(board.GameLevel);
            pass->SetDataWithShow(data, orderId);
        }
}

void BoardOutcome::FirstLevelPassed(const PassGameResultBean& data) {
    board_->StartCoroutine(
        OfferNextLevel(board_, data, [](LevelBoard& board, int level) { board.LoadLevelData(level); }));
}

std::function<void()> BoardOutcome::HomeWhenDismissed() const {
    // The function holds its own copy of the board reference instead of `this`, so testing it does
    // not touch this object.
    return [owner = board_] {
        if (owner) owner->Back2Home("", 0);
    };
}

void BoardOutcome::Back2Home(const std::string& tag, int orderId) {
    PanelScript& board = *board_;
    // Clearing the level and telling the callback happen even without routes; only the page change
    // depends on them.
    board.ClearLevelData();
    if (board.services.wentHome) board.services.wentHome(tag);
    if (GameRoutes* routes = Routes()) routes->RouterHomePageFromGame(tag, orderId);
}

void BoardOutcome::ToNextGameLevel(int nextLevel) {
    if (GameRoutes* routes = Routes()) routes->RouterGamePage(nextLevel);
}

void BoardOutcome::SetBackgroundMusic(bool playing) {
    GameRoutes* routes = Routes();
    if (!routes) return;
    if (playing)
        routes->ResumeBgMusic();
    else
        routes->PauseBgMusic();
}

}  // namespace ts
