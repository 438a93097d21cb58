/*
 * Drives one tile from its creation on the board through tray and bag. A tap passes the shared
 * click interval, then reserves a tray slot, changes the tile's parent and table type, tells the
 * board to uncover its neighbours and starts the flight. The picture and colour follow from three
 * things: the icon index, the covered state and the table type; whichever changes, ApplyPicture or
 * CheckColor works out the look again. MoveTo carries the placement flights and hands on their
 * completions.
 */
#include "game/ItemSlotScript.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UISystem.h"
#include "game/BagPanelScript.h"
#include "game/PanelScript.h"
#include "game/SellPanelScript.h"

namespace ts {

// Minus infinity lets the first tap through, since any finite time is more than the interval
// later.
float ItemSlotScript::lastClickTime = -std::numeric_limits<float>::infinity();

// The board place has to be stored before the tile is moved 2160 units up, because `position` is
// where it later flies back to. Setting started_ first makes CheckColor fade the colour from here
// on.
void ItemSlotScript::Start() {
    started_ = true;
    position = rectTransform()->position();
    rectTransform()->SetPosition(position + Vector2{0.0f, 2160.0f});
    onTopColor = {onTopColorR, onTopColorG, onTopColorB, 1.0f};
    noTopColor = {noTopColorR, noTopColorG, noTopColorB, 1.0f};
    CheckColor();
    if (GameObject* tray = engine().Find("SellPanel")) sellPanel = tray->rectTransform();
}

PanelScript* ItemSlotScript::Board() const {
    GameObject* board = engine().Find("Panel");
    return board ? board->GetComponent<PanelScript>() : nullptr;
}

void ItemSlotScript::OnPointerClick(PointerEventData&) {
    const float now = engine().time().fixedTime();
    // The time is shared by all tiles and is taken even when the tap then leads nowhere. After a
    // tap at 1.00 s, one at 1.10 s is ignored and one at 1.14 s counts.
    if (!(now - lastClickTime > kClickInterval)) return;
    lastClickTime = now;

    PanelScript* board = Board();
    SellPanelScript* tray = sellPanel ? sellPanel->gameObject()->GetComponent<SellPanelScript>() : nullptr;
    if (!board || !tray) return;

    if (!isOnTop) {
        board->PlaySound(clickFailClip);
        return;
    }
    if (iconTableType == ItemTableType::ON_TABLE) return;
    if (!tray->CanAdd()) return;

    const ItemTableType from = iconTableType;
    // The history entry is made while the tile still has its old parent and table type. If the
    // tray then gives no slot, the entry is taken out again and the tile stays as it was.
    const UndoEntry* entry = tray->AddHistory(this, corners);
    RectTransform* slot = tray->AddItem(this);
    if (!slot) {
        tray->RemoveHistory(entry);
        return;
    }
    // Read before SetParent, which changes the sibling index. A bag tile keeps the index from its
    // time on the board.
    if (from == ItemTableType::ON_PANEL) SiblingIndex = gameObject()->GetSiblingIndex();
    rectTransform()->SetParent(slot, KeepWorld::Yes);
    SetLifted(true);
    if (from == ItemTableType::ON_BAG) {
        if (GameObject* bag = engine().FindWithTag("BagPanel"))
            if (auto* bagScript = bag->GetComponent<BagPanelScript>()) bagScript->RemoveItem(this);
    } else {
        DOSizeDelta(rectTransform(), slot->size(), 0.2f);
    }
    ResetTableType(ItemTableType::ON_TABLE);
    board->RefreshWithRemove(this, corners);
    // Tile or tray may be destroyed during the 0.3 s flight, so the callback holds Refs and checks
    // both.
    Ref<ItemSlotScript> self = this;
    Ref<SellPanelScript> trayRef = tray;
    MoveTo(slot->position(), 0.3f, [self, trayRef] {
        if (self && trayRef) trayRef->OnAddItemAnimationEnd(self.Get());
    });
    board->PlaySound(clickClip);
}

void ItemSlotScript::SetData(int32_t newIconIndex, std::shared_ptr<const PictureList> allIcon,
                             bool overlapHideIcon) {
    // A null list, or the one already in use, leaves the current pictures in place.
    if (allIcon && allIcon != iconLevel) iconLevel = std::move(allIcon);
    SetData(newIconIndex, overlapHideIcon);
}

void ItemSlotScript::SetData(int32_t newIconIndex, bool overlapHideIcon) {
    FitPicture();
    onOverlapHideIcon = overlapHideIcon;
    iconIndex = newIconIndex;
    ApplyPicture();
    CheckColor();
}

void ItemSlotScript::SetIconIndexAfterRefresh(int32_t newIconIndex) {
    iconIndex = newIconIndex;
    ApplyPicture();
    CheckColor();
}

void ItemSlotScript::FitPicture() {
    if (!icon) return;
    const Vector2 size = rectTransform()->size();
    // The inset is a twelfth of the width, and the extra height goes below the picture. A 120 ×
    // 140 tile gets a = 10 and a bottom offset of 30, which leaves a 100 × 100 picture.
    const float a = size.x * 0.125f / 1.5f;
    RectTransform* rect = icon->rectTransform();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetPivot(Vector2::Half());
    rect->SetOffsetMin({a, a + std::fabs(size.y - size.x)});
    rect->SetOffsetMax({-a, -a});
}

bool ItemSlotScript::shouldHideIcon() const {
    return iconTableType == ItemTableType::ON_PANEL && onOverlapHideIcon && !isOnTop;
}

void ItemSlotScript::ApplyPicture() {
    // Icon indices count from 1, so index 1 is element 0. The initial -1, or an index past the
    // list, turns the picture off.
    const bool known = iconLevel && iconIndex >= 1 && iconIndex <= int32_t(iconLevel->size());
    const bool hidden = shouldHideIcon();
    if (icon) {
        if (known) icon->SetSprite((*iconLevel)[size_t(iconIndex - 1)]);
        icon->SetEnabled(known && !hidden);
    }
    // A hidden face shows the tile's back instead of an empty face.
    if (background && backSprite) background->SetSprite(hidden ? backSprite : faceSprite);
}

// The first real change on a tile with a hidden face passes false to SetData, which clears
// onOverlapHideIcon. From then on a covered tile is greyed but keeps its picture visible.
void ItemSlotScript::SetIsOnTop(bool isTop) {
    isCheckedOverlap = true;
    if (isOnTop == isTop) return;
    isOnTop = isTop;
    if (onOverlapHideIcon)
        SetData(iconIndex, false);
    else
        CheckColor();
}

void ItemSlotScript::ResetTableType(ItemTableType newType) {
    iconTableType = newType;
    CheckTableType();
    CheckColor();
}

void ItemSlotScript::CheckTableType() {
    // The press effect is on for board and bag tiles, off in the tray, whose tiles ignore taps.
    if (auto* effect = gameObject()->GetComponent<IconScaleEffect>())
        effect->enableScaleEffect = iconTableType != ItemTableType::ON_TABLE;
}

void ItemSlotScript::CheckColor() {
    // Nothing covers a tile in the tray, so it takes the full colour whatever its state was on the
    // board.
    if (iconTableType == ItemTableType::ON_TABLE) isOnTop = true;
    const Color target = isOnTop ? onTopColor : noTopColor;
    // Running fades are stopped first; otherwise an old and a new one would both write the same
    // colour.
    faceColorTween_.Kill();
    iconColorTween_.Kill();
    if (!started_) {
        // Not shown yet (it starts far above the board): take the colour at once.
        if (background) background->SetColor(target);
        if (icon) icon->SetColor(target);
        return;
    }
    if (background) faceColorTween_ = DOColor(background, target, 0.5f);
    if (icon) iconColorTween_ = DOColor(icon, target, 0.5f);
}

std::array<Vector2, 4> ItemSlotScript::GetCorners(const RectTransform& rect, float padding) {
    std::array<Vector2, 4> c = rect.GetWorldCorners();
    // With a padding of 10 the vertical shift is 14, so a bottom-left corner at (100, 200) becomes
    // (101, 214).
    const float dy = 1.4f * padding;
    c[0] += Vector2{1.0f, dy};
    c[1] += Vector2{1.0f, -dy};
    c[2] += Vector2{-1.0f, -dy};
    c[3] += Vector2{-1.0f, dy};
    return c;
}

void ItemSlotScript::OnCreateSlotOver(float padding) {
    corners = GetCorners(*rectTransform(), padding);
}

void ItemSlotScript::SetSlotPositionData(LayerItemsItem* data, int32_t sortByLayer) {
    // The order is written into the layout item itself. The tile keeps a plain pointer to that
    // item, which must stay valid as long as the tile uses it.
    data->orderByLayer = sortByLayer;
    slotPositionData = data;
}

void ItemSlotScript::PlaceOnBoard(RectTransform* rect, const LayerItemsItem& item, float ratio,
                                  float slotWidth, float slotHeight) {
    // RolNum counts from the left and RowNum from the top, both in grid units: at a ratio of 15, a
    // RolNum of 8 puts the left edge at 120.
    rect->SetInsetAndSizeFromParentEdge(Edge::Left, float(item.RolNum) * ratio, slotWidth);
    rect->SetInsetAndSizeFromParentEdge(Edge::Top, float(item.RowNum) * ratio, slotHeight);
}

void ItemSlotScript::RefreshSelfPositionWhenGameViewSizeChange(RectTransform* iconPoolPanel, float ratio,
                                                               float slotWidth, float slotHeight) {
    if (!slotPositionData) return;
    if (iconTableType == ItemTableType::ON_PANEL) {
        // A flight still under way (fly-in, undo) ends now; the tile then takes its new place.
        if (moveTween_.IsActive()) moveTween_.Kill(true);
        // Size, position and corners are read back after the placing, so this has to come first.
        PlaceOnBoard(rectTransform(), *slotPositionData, ratio, slotWidth, slotHeight);
        sizeData = rectTransform()->size();
        position = rectTransform()->position();
        OnCreateSlotOver(ratio);
        FitPicture();
        return;
    }
    // These tiles return to the bag, and working out a board place would overwrite the bag
    // position they hold.
    if (iconTableType == ItemTableType::ON_BAG || RevokeToBag) return;
    // A tray tile learns where it would lie on the new board, so undo flies it there.
    char name[64];
    // Three 32-bit numbers take at most 11 characters each, so the longest name needs 6 + 33 + 2 +
    // 1 = 42 of the 64 bytes.
    std::snprintf(name, sizeof name, "empty-%d-%d-%d", slotPositionData->LayerNum, slotPositionData->RolNum,
                  slotPositionData->RowNum);
    GameObject* empty = iconPoolPanel->gameObject()->AddChild(name);
    RectTransform* rect = empty->rectTransform();
    // The position of a rect is that of its pivot, so the placeholder needs the tile's own pivot
    // for its position to fit the tile.
    rect->SetPivot(rectTransform()->pivot());
    PlaceOnBoard(rect, *slotPositionData, ratio, slotWidth, slotHeight);
    sizeData = rect->size();
    position = rect->position();
    corners = GetCorners(*rect, ratio);
    Destroy(empty);
}

// Takes the present parent and position as the place to return to, so the tile must already lie in
// its bag place when this is called.
void ItemSlotScript::ToBagRefreshPosition() {
    RevokeToBag = true;
    RevokeToBagParent = rectTransform()->parent();
    position = rectTransform()->position();
}

void ItemSlotScript::DoDestory() {
    // The pending completion is dropped along with the movement, so a tile that is being removed
    // no longer reports an arrival.
    moveTween_.Kill();
    moveDone_ = nullptr;
    Ref<GameObject> self = gameObject();
    DOScale(rectTransform(), 0.01f, 0.3f).OnComplete([self] { Destroy(self.Get()); });
}

// Takes the unfinished movement's completion out before stopping its tween and joins it with the
// new one. If a tray flight with callback A is redirected after 0.1 s with callback B, A and then
// B run when the second movement ends.
void ItemSlotScript::MoveTo(Vector2 worldPosition, float duration, std::function<void()> onArrive) {
    std::function<void()> earlier = std::move(moveDone_);
    moveDone_ = nullptr;
    moveTween_.Kill();
    std::function<void()> done;
    if (earlier && onArrive)
        done = [earlier = std::move(earlier), onArrive = std::move(onArrive)] {
            earlier();
            onArrive();
        };
    else
        done = earlier ? std::move(earlier) : std::move(onArrive);
    // Without a duration the tile is placed and the completion runs inside this call, before
    // MoveTo returns.
    if (duration <= 0.0f) {
        rectTransform()->SetPosition(worldPosition);
        if (done) done();
        return;
    }
    moveDone_ = std::move(done);
    Ref<ItemSlotScript> self = this;
    moveTween_ = DOMove(rectTransform(), worldPosition, duration).OnComplete([self] {
        if (!self) return;
        // The member is emptied before the call because the callback may start another MoveTo,
        // which would otherwise take over the same completion and run it twice.
        std::function<void()> call = std::move(self->moveDone_);
        self->moveDone_ = nullptr;
        if (call) call();
    });
}

std::optional<Vector2> ItemSlotScript::VisiblePoint() const {
    UISystem* ui = UISystem::Of(engine());
    if (!ui) return std::nullopt;
    const auto corners = rectTransform()->GetWorldCorners();
    const Vector2 low = corners[0], high = corners[2];
    std::vector<RaycastResult> hits;
    // Rows from the middle outwards, so a wholly visible tile is tapped at its centre.
    constexpr int kColumns = 9, kRows = 19;
    // Tests up to 9 × 19 = 171 points. The rows run 9, 10, 8, 11, 7 and so on to 0, the columns 4,
    // 5, 3 and so on; row 9 with column 4 is the exact centre, as 9.5 / 19 and 4.5 / 9 are both a
    // half.
    for (int r = 0; r < kRows; ++r) {
        const int row = kRows / 2 + ((r % 2) ? (r + 1) / 2 : -(r / 2));
        for (int c = 0; c < kColumns; ++c) {
            const int column = kColumns / 2 + ((c % 2) ? (c + 1) / 2 : -(c / 2));
            const Vector2 point{low.x + (high.x - low.x) * (float(column) + 0.5f) / kColumns,
                                low.y + (high.y - low.y) * (float(row) + 0.5f) / kRows};
            hits.clear();
            RaycastDrawList(ui->drawList(), point, hits);
            // Only the front-most hit counts: a tile that lies under something else at this point
            // isn't tappable there.
            if (!hits.empty() && hits.front().gameObject.Get() &&
                hits.front().gameObject.Get()->IsChildOf(gameObject()))
                return point;
        }
    }
    return std::nullopt;
}

// A tile without layout data is ordered as layer 0 when it is put down.
void ItemSlotScript::SetLifted(bool lifted) {
    if (auto* canvas = GetComponent<Canvas>())
        canvas->sortingOrder =
            lifted ? kLiftedSortingOrder
                   : SortingLayer::TileOrder(slotPositionData ? slotPositionData->LayerNum : 0);
}

}  // namespace ts
