#pragma once
// ItemSlotScript: one tile. It shows its picture on its face, greys itself while covered, keeps
// a hidden face hidden until its covered state first changes, and turns a tap into a flight to
// the tray.
//
// Where the tile is (`iconTableType`) decides what a tap does: a board or bag tile that is
// uncovered flies to the tray, a covered one plays the failure sound, a tray tile ignores taps.
// `position` is the world position to return to (the board place, or the bag place after a move
// into the bag); `sizeData` the size on the board; `corners` the probe points of the board place
// in screen space. The board's covering state itself lives in the board's cover index (see
// PanelScript); a tile only mirrors it in `isOnTop` and in its colours.
//
// Movements. A tile runs at most one placement movement at a time (`MoveTo`): starting another
// one takes over the earlier one's completion, which then runs when the new movement ends, so a
// tile that is shifted while still flying into the tray lands in its new slot and every counted
// movement is counted down exactly once.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/graphics/Image.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventHandlers.h"
#include "game/ItemTableType.h"
#include "levels/Layout.h"
#include "records/game.h"
#include "ui/ScaleEffects.h"
#include "ui/SortingLayers.h"

namespace ts {

class Canvas;
class GameObject;
class PanelScript;
class RectTransform;
class SellPanelScript;

using PictureList = std::vector<SpritePtr>;

class ItemSlotScript final : public Component, public IPointerClickHandler, public IIconScaleTile {
public:
    // Engine fixed-step time of the last accepted tap on any tile.
    static float lastClickTime;
    static constexpr float kClickInterval = 0.12f;
    // Sorting order of a tile while it is in the tray or the bag, above every board layer.
    static constexpr int kLiftedSortingOrder = SortingLayer::kLiftedTile;

    const char* clickClip = "Sound/game/tile_tap";
    const char* clickFailClip = "Sound/game/tile_fail";
    Image* icon = nullptr;        // the picture
    Image* background = nullptr;  // the face
    SpritePtr faceSprite;         // the face with a picture
    SpritePtr backSprite;         // the face while the picture is hidden
    bool isOnTop = false;
    std::shared_ptr<const PictureList> iconLevel;
    bool onOverlapHideIcon = false;
    bool RevokeToBag = false;
    RectTransform* RevokeToBagParent = nullptr;
    int32_t iconIndex = -1;
    bool isCheckedOverlap = false;
    ItemTableType iconTableType = ItemTableType::ON_PANEL;
    LayerItemsItem* slotPositionData = nullptr;
    Vector2 sizeData;
    RectTransform* sellPanel = nullptr;
    std::array<Vector2, 4> corners{};
    Vector2 position;
    float noTopColorR = 0.52156866f, onTopColorR = 1.0f;
    float noTopColorG = 0.52156866f, onTopColorG = 1.0f;
    float noTopColorB = 0.52156866f, onTopColorB = 1.0f;
    Color onTopColor = Color::White();
    Color noTopColor{0.52156866f, 0.52156866f, 0.52156866f, 1.0f};

    // The tile's place in the layout's build order (its index in the board's cover index).
    levels::TileIndex tileIndex = 0;
    // The tile's position among the board's children when it was tapped; undo puts it back there.
    int SiblingIndex = 0;

    void Start() override;
    void OnPointerClick(PointerEventData& e) override;

    // The press effect (IconScaleEffect beside the tile) lifts and grows an uncovered board tile.
    bool IconIsOnTop() const override { return isOnTop; }
    bool IconIsOnBoard() const override { return iconTableType == ItemTableType::ON_PANEL; }

    void SetData(int32_t newIconIndex, std::shared_ptr<const PictureList> allIcon, bool overlapHideIcon);
    void SetData(int32_t newIconIndex, bool overlapHideIcon);
    void SetIconIndexAfterRefresh(int32_t newIconIndex);
    void SetIsOnTop(bool isTop);
    bool GetIsTop() const { return isOnTop; }
    // The picture is hidden now: a hidden face on a covered board tile.
    bool shouldHideIcon() const;

    void ResetTableType(ItemTableType newType);
    void CheckTableType();
    ItemTableType GetItemTableType() const { return iconTableType; }
    void CheckColor();

    // The rect's corners in screen space, moved inwards: 1 pixel from the left and right, 1.4 ×
    // padding from the top and bottom. Order: bottom-left, top-left, top-right, bottom-right.
    static std::array<Vector2, 4> GetCorners(const RectTransform& rect, float padding);
    void OnCreateSlotOver(float padding);
    void SetSlotPositionData(LayerItemsItem* data, int32_t sortByLayer);
    // Lays the tile out on the board again for a new grid unit (see PanelScript::IsViewSizeChanged).
    void RefreshSelfPositionWhenGameViewSizeChange(RectTransform* iconPoolPanel, float jsonNum2PxRatio,
                                                   float slotWidth, float slotHeight);
    void ToBagRefreshPosition();
    // Shrinks to scale 0.01 over 0.3 s, then destroys the tile.
    void DoDestory();

    // Moves the tile's pivot to a world position; see the class narrative.
    void MoveTo(Vector2 worldPosition, float duration, std::function<void()> onArrive = {});
    bool IsMoving() const { return moveTween_.IsActive(); }
    // The tile draws above the board (tray, bag) or at its layer (board).
    void SetLifted(bool lifted);
    // A screen point (world coordinates) at which this tile is the front-most thing the event
    // system hits, searched from its centre outwards; none when no part of it shows. Tools and
    // the autoplay tap tiles here.
    std::optional<Vector2> VisiblePoint() const;

    const LayerItemsItem* GetSlotPositionData() const { return slotPositionData; }
    Vector2 GetSizeData() const { return sizeData; }
    void SetDefaultSizeData(Vector2 defaultSizeData) { sizeData = defaultSizeData; }
    const std::array<Vector2, 4>& GetWorldCorners() const { return corners; }
    Vector2 GetPosition() const { return position; }
    bool IsRevokeToBag() const { return RevokeToBag; }
    RectTransform* GetBagParent() const { return RevokeToBagParent; }

    // Places a rect on the board the way a tile lies there: anchored to the board's left and top
    // edges at the layout item's column and row.
    static void PlaceOnBoard(RectTransform* rect, const LayerItemsItem& item, float jsonNum2PxRatio,
                             float slotWidth, float slotHeight);

    TS_COMPONENT(ItemSlotScript, Component)
    TS_REQUIRED(icon, background)
    TS_FIELDS(faceSprite, backSprite, noTopColorR, onTopColorR, noTopColorG, onTopColorG, noTopColorB,
              onTopColorB)

private:
    void FitPicture();
    void ApplyPicture();
    PanelScript* Board() const;

    Tween moveTween_;
    std::function<void()> moveDone_;
    Tween faceColorTween_, iconColorTween_;
    bool started_ = false;
};

}  // namespace ts
