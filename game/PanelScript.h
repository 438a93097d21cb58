#pragma once
// PanelScript: the board controller — the tiles of a level, their covering, and the props.
//
// Building. `FormatData(layout)` makes the level's picture list, clears the previous level,
// creates one tile per layout item (layer after layer, in order) anchored to the board's left
// and top edges on a grid of board width / 64, waits until every tile has started, and lets them
// fall in. The board is locked while they fly; when the last one lands the first covering pass
// runs. Until then every tile counts as covered.
//
// Covering. The rules and their spatial index are levels::CoverIndex: the board builds one from
// the layout, asks it for a full pass after the fly-in, tells it when a tile leaves the board or
// comes back (undo), and applies the states it reports as changed to the tiles. A tile's index
// there is its place in the build order (`ItemSlotScript::tileIndex`).
//
// Props. Each prop button checks its availability flag, that nothing flies and the board is
// unlocked, and its precondition; then the confirmation dialog opens, and a confirmed use is
// charged through the server (`UserProps`) before the prop acts. The flags follow the answers.
//
// Server half. A play is a game record on the server. `LoadLevelData(level)` sends three
// exchanges side by side — the level's information (its reward; the loading screen waits for
// it), the balance, and the start, whose answer is the layout with the record's id (`OrderId`) —
// and builds the board when the layout arrives, whatever the order of the answers. A refused
// start or information ends in a message whose dismissal goes home. The prop uses, the pass
// report (with the tray's cleared pictures) and the failure report name that record. Every
// exchange is a request of the board, stopped when the board is disabled or goes; the start,
// balance, prop-use and task-list exchanges are kept one per path in `_PostTask` (a newer one
// replaces a pending one). The prop use, balance, pass and failure go through the engine's
// PlayExchanges service (the server's unless the board tool installs a local stand-in).
//
// Routes, music and the loading run are the main controller's (the GameRoutes service); the
// earning tasks offered when the balance is too low open through the TaskDialogOpener service.
//
// Outcome. The tray reports a full tray (`GameOver`: the game-over panel, with the revive offer
// while a revive is left) and an empty one (`CheckState`); the board passes the level when the
// board, the tray and the bag hold no tile, and the pass page (or, after the free first level,
// the tips and start dialogs) follows the server's answer.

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
#include "engine/tween/TweenGroup.h"
#include "game/BoardServices.h"
#include "game/ItemSlotScript.h"
#include "game/PlayExchanges.h"
#include "game/PlaySeed.h"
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

enum class BoardState { Playing, Lost, Cleared };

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

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Board.
    void FormatData(GameLevelDataBean data);
    void StartGameFromHomePage(GameLevelDataBean result) { FormatData(std::move(result)); }
    void RefreshJsonNumToPxRatio();
    ItemSlotScript* CreateTile(LayerItemsItem& item, float slotWidth, float slotHeight, int32_t layerNum,
                               int32_t index);
    void LoadIconsAnimat();
    void RefreshWithRemove(ItemSlotScript* removeItem, const std::array<Vector2, 4>& corners);
    void Refresh(ItemSlotScript* positionItem, const std::array<Vector2, 4>& corners);
    void Refresh(bool reSetOverlap);
    void ClearLevelData();
    void IsViewSizeChanged();

    // Props.
    void OnMoveOutBtnClick() { StartButtonProp(PropsType::MoveOut); }
    void OnRevokeBtnClick() { StartButtonProp(PropsType::Revoke); }
    void OnUpsetBtnClick() { StartButtonProp(PropsType::Upset); }
    void Revoke();
    void MoveToBag();
    void RefreshIcons();
    void RunRefreshIconCompleteAnimat();
    void Revive(bool reviveSucc);
    void RefreshBtnClickTimes();
    void UserProps(PropsType propsType, std::function<void(bool isOk, bool hasTimes)> action);

    // Loading a level.
    void LoadLevelData(int level) override;
    void GetLevelBonus(int32_t _gameLevel);
    void GetData(int32_t gameLevel);
    void RefreshDiamondBalance(int32_t gameLevel);
    void RefreshMoneyCLick();
    // The earning tasks, offered when the balance is too low for a prop.
    void GetShareInfoData();

    // Outcome (told by the tray).
    void GameOver();
    void CheckState();
    void GameLevelUp();
    void ShowGamePassPage(const PassGameResultBean& data, int32_t orderId);
    void RestartCurLevel();
    BoardState state() const { return state_; }

    // LevelBoard.
    bool CanRevive() const override { return HasReviveTimes; }
    void ReviveBtnClick() override;
    void PostGameOver() override;
    void Back2Home(const std::string& tag, int orderId) override;
    void ToNextGameLevel(int nextLevel) override;
    void SetBackgroundMusic(bool playing) override;

    // Feedback through the services.
    void PlaySound(const char* clip);
    void Vibrate();
    void Toast(const char* key);

    // The tile of a build-order index, or null once it is gone.
    ItemSlotScript* TileAt(levels::TileIndex index) const;
    size_t TileCount() const { return tiles_.size(); }
    const levels::CoverIndex* coverIndex() const { return coverIndex_.get(); }
    // No tile flight, shift or shuffle of the board, tray or bag runs.
    bool IsSettled() const;

    TS_COMPONENT(PanelScript, Component)
    TS_REQUIRED(UpsetBtn, RevokeBtn, MoveOutBtn, UpsetNumber, RevokeNumber, MoveOutNumber, sellPanelScript,
                bagPanelScript, fadeGroup)
    TS_FIELDS(unEnableColor, itemSlot, iconLevel2, templateSprites, gamingCanvas, gameOverPanel, gamePassPage,
              ctrlDiamondBalanceSc, LevelNameText, LevelBonusText, victoryAudio, gameOverAudio)

private:
    Routine BuildRoutine(GameLevelDataBean data);
    Routine RelayoutRoutine();
    Routine FlyInRoutine();
    Routine ShuffleRoutine();
    Routine UnlockWhenDone(TweenGroup motions);
    // The pass page, or the first level's offer, once the last triple's burst has played.
    Routine ShowPassWhenCleared(PassGameResultBean result, int32_t orderId);
    void MakePictureList();
    void ApplyCovering(std::span<const levels::TileIndex> changed);
    void StartButtonProp(PropsType propsType);
    bool& FlagOf(PropsType propsType);
    void BindButtons();
    void ShowLoading(bool shown);
    void ToastText(const std::string& text);
    void PlayClip(const std::string& clip);
    void FirstLevelPassed(const PassGameResultBean& data);
    // What a message dialog calls when dismissed: home, unless the board is gone by then.
    std::function<void()> HomeWhenDismissed();
    PlayExchanges& Exchanges();
    GameRoutes* Routes() const;

    std::unique_ptr<levels::CoverIndex> coverIndex_;
    std::vector<Ref<ItemSlotScript>> tiles_;  // by build-order index
    BoardState state_ = BoardState::Playing;
    Coroutine relayout_;
    TweenGroup motions_;  // the fly-in or the shuffle's current step
    int screenListener_ = 0;
};

}  // namespace ts
