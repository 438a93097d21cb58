/*
 * Turns each server answer into board state, a toast or a dialog. StartPlay fans out to
 * GetLevelBonus and GetData, and GetData sends the balance request before the start. An accepted
 * layout passes to the board's FormatData. UseProp and ReportFailure read the record's id from
 * `CurGameLevelData`, so they need a started play, while ReportPass is handed the id. UseProp ends
 * by asking for the balance again, whatever the outcome.
 */
#include "game/board/BoardRequests.h"

#include "core/LangConst.h"
#include "core/NumberText.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Text.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoutes.h"
#include "game/NumberConerSc.h"
#include "game/PanelScript.h"
#include "game/PlayExchanges.h"
#include "game/SellPanelScript.h"
#include "game/balance/CtrlDiamondBalanceSc.h"
#include "net/ApiCalls.h"
#include "ui/SingleTextDialog.h"
#include "ui/TextDialog.h"

namespace ts {

BoardRequests::BoardRequests(PanelScript& board) : board_(&board) {}

// Looks the service up on each call, so one installed after the board was made is still picked up.
// The fallback is a single static object shared by all boards and created on first need.
PlayExchanges& BoardRequests::Exchanges() const {
    if (PlayExchanges* installed = board_->engine().services().Find<PlayExchanges>()) return *installed;
    static ServerPlayExchanges server;
    return server;
}

void BoardRequests::StartPlay(int32_t level) {
    GetLevelBonus(level);
    GetData(level);
}

void BoardRequests::GetLevelBonus(int32_t level) {
    PanelScript& board = *board_;
    // Dropped before the request goes out, so the previous level's information cannot pass for the
    // new one. After a refused answer it stays empty, because that path returns before the
    // assignment.
    board.levelInfoByLevelData.reset();
    GetLevelInfoByLevelReq request;
    request.LevelNum = level;
    // The board's own request: a page closed meanwhile never hears of it.
    Post<LevelInfoByLevelResult>(
        board, Api::GetDataByLevelNum, request,
        [this, level](bool isOk, std::string msg, LevelInfoByLevelResult result) {
            PanelScript& board = *board_;
            if (GameObject* pass = board.gamePassPage.Get()) pass->SetActive(false);
            // An answer for another level counts as a refusal even when `isOk` is true: with level
            // 5 asked and `LevelNum` 4 received, neither the reward nor the information is stored.
            if (!isOk || result.LevelNum != level) {
                SingleTextDialog::ShowText(msg, board.outcome().HomeWhenDismissed(), "DialogCanvas");
                return;
            }
            board.GameLevelBonus = result.RewardAmount;
            if (Text* bonus = board.LevelBonusText.Get())
                bonus->SetText(FormatText(LangConst::GetValue("10198"), ShortestText(result.RewardAmount)));
            // Moved last, since the lines above still read the reward from `result`. The routes
            // are told afterwards, when the information is already in place for them.
            board.levelInfoByLevelData = std::move(result);
            if (GameRoutes* routes = board.outcome().Routes()) routes->LevelInfoArrived();
        });
}

void BoardRequests::GetData(int32_t level) {
    RefreshBalance(level);
    StartGameReq request;
    request.LevelNum = level;
    board_->_PostTask.Post<GameLevelDataBean>(
        Api::StartGame, request, [this](bool isOk, std::string msg, GameLevelDataBean layout) {
            PanelScript& board = *board_;
            // Lifted before the branches, so the refusal dialogs are not left behind the loading
            // overlay.
            board.feedback().ShowLoading(false);
            if (isOk) {
                board.FormatData(std::move(layout));
                return;
            }
            // Held by value and copied into the dialog callbacks, which run after this answer has
            // returned. Those callbacks ignore their bool, so either way of closing the dialog
            // leads home.
            auto home = board.outcome().HomeWhenDismissed();
            // `msg` doubles as an error code here: two known values get their own wording, and any
            // other text is shown as it came.
            if (msg == BaseBean<int>::GameLevelErrorOfAmount)
                TextDialog::ShowText(
                    "余额不足", [home](bool) { home(); }, "DialogCanvas");
            else if (msg == BaseBean<int>::GameLevelErrorOfLock)
                TextDialog::ShowText(
                    "该专场今日已通关，请明日再来！", [home](bool) { home(); }, "DialogCanvas");
            else
                SingleTextDialog::Show("", msg, home, "DialogCanvas");
        });
}

void BoardRequests::RefreshBalance(int32_t level) {
    DiamondBalanceReq request;
    request.LevelNum = level;
    if (CtrlDiamondBalanceSc* display = board_->ctrlDiamondBalanceSc.Get()) display->SetRefreshing(true);
    Exchanges().Balance(board_->_PostTask, request,
                        [this](bool isOk, std::string msg, DiamondBalanceResultBean balance) {
                            PanelScript& board = *board_;
                            CtrlDiamondBalanceSc* display = board.ctrlDiamondBalanceSc.Get();
                            // Undone before the result is checked, so a failed refresh does not
                            // leave the display in its refreshing state. The display is fetched
                            // again above because it may have gone while the request ran.
                            if (display) display->SetRefreshing(false);
                            if (!isOk) {
                                board.feedback().ToastText(msg);
                                return;
                            }
                            UserUtils::diamondBalanceResultData = balance;
                            if (display) display->SetData(balance);
                        });
}

void BoardRequests::RefreshBalanceUnlessRunning() {
    // Asks about the same `_PostTask` that RefreshBalance sends through, so a balance request
    // begun by GetData or UseProp counts as running too.
    if (!Exchanges().IsBalanceRunning(board_->_PostTask)) RefreshBalance(board_->GameLevel);
}

// `action` must not be empty, as it is called unchecked. It runs at once for a grant or a low
// balance, and after the message is dismissed for the other refusals. A failed request passes
// (false, true): nothing was granted, but the prop is not used up.
void BoardRequests::UseProp(PropsType propsType, std::function<void(bool isOk, bool hasTimes)> action) {
    PanelScript& board = *board_;
    board.feedback().ShowLoading(true);
    ConsumablePropsReq request;
    request.GameRecordId = board.CurGameLevelData.OrderId;
    request.Type = static_cast<int>(propsType);
    Exchanges().UseProps(
        board._PostTask, request,
        [this, action = std::move(action)](bool isOk, std::string msg, ConsumbalePropsRsultBean result) {
            const BoardFeedback& feedback = board_->feedback();
            if (!isOk) {
                feedback.ShowLoading(false);
                SingleTextDialog::ShowText(
                    msg, [action] { action(false, true); }, "DialogCanvas");
            } else if (result.OnPropsUseSuccess()) {
                // The prop acts while the overlay is still up; only then is the board uncovered.
                action(true, result.HasRemainTimes());
                feedback.ShowLoading(false);
            } else if (result.BalanceLow()) {
                // The overlay stays until the task list answers.
                action(false, true);
                OfferTasks();
            } else {
                feedback.ShowLoading(false);
                // Status 1 is the one refusal that reports no uses left: it gives `action(false,
                // false)`, while any other status reaching this branch gives `action(false,
                // true)`.
                const bool keep = result.StatusCode != 1;
                SingleTextDialog::ShowText(
                    result.GetMessage(), [action, keep] { action(false, keep); }, "DialogCanvas");
            }
            RefreshBalance(board_->GameLevel);
        });
}

void BoardRequests::OfferTasks() {
    board_->_PostTask.Post<std::vector<TandleTaskDataBean>>(
        Api::GetTandleTaskList, BaseReq{},
        [this](bool isOk, std::string msg, std::vector<TandleTaskDataBean> tasks) {
            PanelScript& board = *board_;
            board.feedback().ShowLoading(false);
            if (!isOk) {
                SingleTextDialog::ShowText(msg, "DialogCanvas");
                return;
            }
            // Both the service and its function have to be present. The tasks are moved out only
            // in the call, so the warning branch can still count them.
            if (TaskDialogOpener* opener = board.engine().services().Find<TaskDialogOpener>();
                opener && opener->open)
                opener->open(board, std::move(tasks));
            else
                Log::Warning("PanelScript: no task dialog to offer " + std::to_string(tasks.size()) +
                             " tasks");
        });
}

// `passed` runs on success alone and must not be empty. A failed report ends the play with a
// message that leads home, so the caller gets no word of it.
void BoardRequests::ReportPass(int32_t orderId, std::function<void(const PassGameResultBean&)> passed) {
    PanelScript& board = *board_;
    PassGameReq request;
    request.OrderId = orderId;
    if (board.sellPanelScript) request.PassLevelData = board.sellPanelScript->GetPassHistory();
    board.feedback().ShowLoading(true);
    Exchanges().PassGame(
        board, request,
        [this, passed = std::move(passed)](bool isOk, std::string msg, PassGameResultBean result) {
            PanelScript& board = *board_;
            board.feedback().ShowLoading(false);
            if (!isOk) {
                SingleTextDialog::ShowText(msg, board.outcome().HomeWhenDismissed(), "DialogCanvas");
                return;
            }
            passed(result);
        });
}

void BoardRequests::ReportFailure() {
    GameOverReq request;
    request.OrderId = board_->CurGameLevelData.OrderId;
    // No callback is given, so a failed report shows nothing to the player.
    Exchanges().GameFail(*board_, request);
}

}  // namespace ts
