#pragma once
// PanelScript: the board controller — the tiles of a level, the props, and the client half of a
// play. Its fields are the page's bindings and the play's state; the work is done by parts with
// one job each, kept by the board and reaching it (and each other) through it:
//   BoardTiles     building a level's tiles, their covering, and the board's motions (fly-in,
//                  shuffle, a tile put back), awaited as tween groups;
//   BoardProps     the prop buttons, their preconditions, confirmation and charged actions;
//   BoardFeedback  clips, vibration, toasts and the loading overlay;
//   BoardRequests  the play's exchanges with the server: level information, balance, start,
//                  prop uses, task list, pass and failure reports (all requests of the board);
//   BoardOutcome   a lost or passed level, the pass page, and the routes home or onwards.
// Each part's header tells its rules. A part holds a Ref to the board; what may answer after the
// board is gone (a dialog, a tile's flight) checks it, while the board's own requests and
// routines end with the board. The tray reports a full tray (`GameOver`) and an empty one
// (`CheckState`); the tiles report a tap (`RefreshWithRemove`) and an undo (`Refresh`).
//
// Routes, music and the loading run are the main controller's (the GameRoutes service); the
// earning tasks offered when the balance is too low open through the TaskDialogOpener service.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "game/BoardServices.h"
#include "game/ItemSlotScript.h"
#include "game/PlayExchanges.h"
#include "game/PlaySeed.h"
#include "game/board/BoardFeedback.h"
#include "game/board/BoardOutcome.h"
#include "game/board/BoardProps.h"
#include "game/board/BoardRequests.h"
#include "game/board/BoardTiles.h"
#include "game/dialogs/LevelBoard.h"
#include "levels/CoverIndex.h"
#include "levels/Random.h"
#include "net/PostTasks.h"
#include "records/game.h"
#include "records/game_play.h"
#include "records/home.h"
#include "records/wallet.h"

namespace ts {

class BagPanelScript;
class CanvasGroup;
class CtrlDiamondBalanceSc;
class GameRoutes;
class PanelScript;
class Text;
class GameObject;
class Image;
class NumberConerSc;
class SellPanelScript;

// What a successful task-list answer opens (the task dialog and what follows from it), found
// among the engine's services; without one the offer is logged.
struct TaskDialogOpener {
    std::function<void(PanelScript& board, std::vector<TandleTaskDataBean> tasks)> open;
};

class PanelScript final : public LevelBoard {
public:
    // Board half.
    std::string itemSlot = "Prefer/Slot/闯关界面/IconSlot";  // the tile template
    std::vector<ItemSlotScript*> items;
    bool isLock = false;
    float jsonNum2PxRatio = 0;
    float slotWidthNum = 0;
    float slotHeightNum = 0;
    int32_t GameLevel = 1;
    GameLevelDataBean CurGameLevelData;
    std::shared_ptr<const PictureList> iconLevel;
    PictureList iconLevel2;
    Ref<SellPanelScript> sellPanelScript;
    Ref<BagPanelScript> bagPanelScript;
    Ref<CanvasGroup> fadeGroup;  // the page's fade group
    // The tile template's sprites, held for the page's life so building a level decodes nothing.
    std::vector<SpritePtr> templateSprites;

    // Props half.
    Ref<GameObject> UpsetBtn;
    Ref<GameObject> RevokeBtn;
    Ref<GameObject> MoveOutBtn;
    Ref<NumberConerSc> UpsetNumber;
    Ref<NumberConerSc> RevokeNumber;
    Ref<NumberConerSc> MoveOutNumber;
    Color unEnableColor{0.55f, 0.55f, 0.55f, 1.0f};
    bool HasMoveOutTimes = true;
    bool HasRevokeTimes = true;
    bool HasUpsetTimes = true;
    bool HasReviveTimes = true;
    std::vector<Vector2> allItemPosition;
    std::vector<int32_t> itemsIndexData;

    // Server half.
    Ref<GameObject> gamingCanvas;   // the game page
    Ref<GameObject> gameOverPanel;  // PlayerDiedPageSc
    Ref<GameObject> gamePassPage;   // PassGamePageScript
    Ref<CtrlDiamondBalanceSc> ctrlDiamondBalanceSc;
    Ref<Text> LevelNameText;
    Ref<Text> LevelBonusText;
    std::string victoryAudio = "Sound/game/victory";
    std::string gameOverAudio = "Sound/game/game_over";
    // The level's information; absent until it arrives (the props wait for it).
    std::optional<LevelInfoByLevelResult> levelInfoByLevelData;
    float GameLevelBonus = -1;
    int32_t OrderId = 0;  // the game record of the last reported pass
    PostTasks _PostTask{*this};

    BoardServices services;
    // The random choices of the board: picture order and shuffle, restarted from `seed` at the
    // start of every play.
    PlaySeed seed;
    levels::Random random{1};

    PanelScript();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Board.
    void FormatData(GameLevelDataBean data) { tiles_.Build(std::move(data)); }
    void StartGameFromHomePage(GameLevelDataBean result) { FormatData(std::move(result)); }
    void RefreshJsonNumToPxRatio() { tiles_.MeasureGrid(); }
    ItemSlotScript* CreateTile(LayerItemsItem& item, float slotWidth, float slotHeight, int32_t layerNum,
                               int32_t index) {
        return tiles_.CreateTile(item, slotWidth, slotHeight, layerNum, index);
    }
    void LoadIconsAnimat() { tiles_.FlyIn(); }
    void RefreshWithRemove(ItemSlotScript* removeItem, const std::array<Vector2, 4>&) {
        tiles_.RefreshWithRemove(removeItem);
    }
    void Refresh(ItemSlotScript* positionItem, const std::array<Vector2, 4>&) {
        tiles_.Refresh(positionItem);
    }
    void Refresh(bool reSetOverlap) { tiles_.Refresh(reSetOverlap); }
    void ClearLevelData();
    void IsViewSizeChanged() { tiles_.Relayout(); }

    // Props.
    void OnMoveOutBtnClick() { props_.Press(PropsType::MoveOut); }
    void OnRevokeBtnClick() { props_.Press(PropsType::Revoke); }
    void OnUpsetBtnClick() { props_.Press(PropsType::Upset); }
    void Revoke() { props_.Revoke(); }
    void MoveToBag() { props_.MoveToBag(); }
    void RefreshIcons() { props_.Shuffle(); }
    void RunRefreshIconCompleteAnimat() { tiles_.Deal(); }
    void Revive(bool) { outcome_.Revived(); }
    void RefreshBtnClickTimes() { props_.ShowAvailability(); }
    void UserProps(PropsType propsType, std::function<void(bool isOk, bool hasTimes)> action) {
        requests_.UseProp(propsType, std::move(action));
    }

    // Loading a level.
    void LoadLevelData(int level) override;
    void GetLevelBonus(int32_t _gameLevel) { requests_.GetLevelBonus(_gameLevel); }
    void GetData(int32_t gameLevel) { requests_.GetData(gameLevel); }
    void RefreshDiamondBalance(int32_t gameLevel) { requests_.RefreshBalance(gameLevel); }
    void RefreshMoneyCLick() { requests_.RefreshBalanceUnlessRunning(); }
    // The earning tasks, offered when the balance is too low for a prop.
    void GetShareInfoData() { requests_.OfferTasks(); }

    // Outcome (told by the tray).
    void GameOver() { outcome_.GameOver(); }
    void CheckState() { outcome_.CheckState(); }
    void GameLevelUp() { outcome_.GameLevelUp(); }
    void ShowGamePassPage(const PassGameResultBean& data, int32_t orderId) {
        outcome_.ShowGamePassPage(data, orderId);
    }
    void RestartCurLevel();
    BoardState state() const { return outcome_.state(); }

    // LevelBoard.
    bool CanRevive() const override { return HasReviveTimes; }
    void ReviveBtnClick() override { props_.Revive(); }
    void PostGameOver() override { requests_.ReportFailure(); }
    void Back2Home(const std::string& tag, int orderId) override { outcome_.Back2Home(tag, orderId); }
    void ToNextGameLevel(int nextLevel) override { outcome_.ToNextGameLevel(nextLevel); }
    void SetBackgroundMusic(bool playing) override { outcome_.SetBackgroundMusic(playing); }

    // Feedback through the services.
    void PlaySound(const char* clip) { feedback_.PlayClip(clip); }
    void Vibrate() { feedback_.Vibrate(); }
    void Toast(const char* key) { feedback_.Toast(key); }

    // The tile of a build-order index, or null once it is gone.
    ItemSlotScript* TileAt(levels::TileIndex index) const { return tiles_.TileAt(index); }
    size_t TileCount() const { return tiles_.TileCount(); }
    const levels::CoverIndex* coverIndex() const { return tiles_.coverIndex(); }
    // No tile flight, shift or shuffle of the board, tray or bag runs.
    bool IsSettled() const { return tiles_.IsSettled(); }

    // The parts.
    BoardTiles& tiles() { return tiles_; }
    BoardProps& props() { return props_; }
    const BoardFeedback& feedback() const { return feedback_; }
    BoardRequests& requests() { return requests_; }
    BoardOutcome& outcome() { return outcome_; }

    TS_COMPONENT(PanelScript, Component)
    TS_REQUIRED(UpsetBtn, RevokeBtn, MoveOutBtn, UpsetNumber, RevokeNumber, MoveOutNumber, sellPanelScript,
                bagPanelScript, fadeGroup)
    TS_FIELDS(unEnableColor, itemSlot, iconLevel2, templateSprites, gamingCanvas, gameOverPanel, gamePassPage,
              ctrlDiamondBalanceSc, LevelNameText, LevelBonusText, victoryAudio, gameOverAudio)

private:
    BoardTiles tiles_;
    BoardProps props_;
    BoardFeedback feedback_;
    BoardRequests requests_;
    BoardOutcome outcome_;
    int screenListener_ = 0;
};

}  // namespace ts
