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
// charged through `services.userProps` before the prop acts. The flags follow the answers.
//
// Outcome. The tray reports a full tray (`GameOver`) and an empty one (`CheckState`); the board
// passes the level when the board, the tray and the bag hold no tile.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/BoardServices.h"
#include "game/ItemSlotScript.h"
#include "levels/CoverIndex.h"
#include "levels/Random.h"
#include "records/game.h"

namespace ts {

class BagPanelScript;
class CanvasGroup;
class GameObject;
class Image;
class NumberConerSc;
class SellPanelScript;

enum class BoardState { Playing, Lost, Cleared };

// Prop types as the prop-use request names them.
enum PropsType : int { kPropMoveOut = 1, kPropRevoke = 2, kPropUpset = 3, kPropRevive = 4 };

class PanelScript final : public Component {
public:
    // Board half.
    std::string itemSlot = "Prefer/Slot/闯关界面/IconSlot";  // the tile template
    std::vector<ItemSlotScript*> items;
    bool isLock = false;
    float jsonNum2PxRatio = 0;
    float slotWidthNum = 0;
    float slotHeightNum = 0;
    int32_t GameLevel = 1;
    int32_t refreshAnimationCount = 0;
    GameLevelDataBean CurGameLevelData;
    std::shared_ptr<const PictureList> iconLevel;
    PictureList iconLevel2;
    SellPanelScript* sellPanelScript = nullptr;
    BagPanelScript* bagPanelScript = nullptr;
    CanvasGroup* fadeGroup = nullptr;  // the page's fade group
    // The tile template's sprites, held for the page's life so building a level decodes nothing.
    std::vector<SpritePtr> templateSprites;

    // Props half.
    GameObject* UpsetBtn = nullptr;
    GameObject* RevokeBtn = nullptr;
    GameObject* MoveOutBtn = nullptr;
    NumberConerSc* UpsetNumber = nullptr;
    NumberConerSc* RevokeNumber = nullptr;
    NumberConerSc* MoveOutNumber = nullptr;
    Color unEnableColor{0.55f, 0.55f, 0.55f, 1.0f};
    bool HasMoveOutTimes = true;
    bool HasRevokeTimes = true;
    bool HasUpsetTimes = true;
    bool HasReviveTimes = true;
    std::vector<Vector2> allItemPosition;
    std::vector<int32_t> itemsIndexData;
    // The level's information has arrived (set by the level's server exchanges).
    bool levelInfoByLevelData = true;

    BoardServices services;
    // The random choices of the board: picture order and shuffle.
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
    void OnMoveOutBtnClick() { StartButtonProp(kPropMoveOut); }
    void OnRevokeBtnClick() { StartButtonProp(kPropRevoke); }
    void OnUpsetBtnClick() { StartButtonProp(kPropUpset); }
    void ReviveBtnClick();
    void Revoke();
    void MoveToBag();
    void RefreshIcons();
    void RunRefreshIconCompleteAnimat();
    void Revive(bool reviveSucc);
    bool CanRevive() const { return HasReviveTimes; }
    void RefreshBtnClickTimes();
    void UserProps(int propsType, std::function<void(bool isOk, bool hasTimes)> action);

    // Outcome (told by the tray).
    void GameOver();
    void CheckState();
    BoardState state() const { return state_; }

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

private:
    Routine BuildRoutine(GameLevelDataBean data);
    Routine RelayoutRoutine();
    void MakePictureList();
    void ApplyCovering(std::span<const levels::TileIndex> changed);
    void StartButtonProp(int propsType);
    bool& FlagOf(int propsType);
    void BindButtons();

    std::unique_ptr<levels::CoverIndex> coverIndex_;
    std::vector<Ref<ItemSlotScript>> tiles_;  // by build-order index
    BoardState state_ = BoardState::Playing;
    Coroutine relayout_;
    int screenListener_ = 0;
};

}  // namespace ts
