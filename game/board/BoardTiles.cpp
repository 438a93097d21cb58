/*
 * Keeps two lists of tiles: `tiles_` holds each built tile under its fixed index, while the
 * board's `items` holds those lying on the board now. Build leads through BuildRoutine to FlyIn
 * and the first covering pass. Later, RefreshWithRemove takes a tile out of `items` and PutBack
 * returns it, and the cover index follows each tile's `iconTableType`. The board's `isLock` is
 * shared by the build, the fly-in and the shuffle, and each path has to release it when its motion
 * ends.
 */
#include "game/board/BoardTiles.h"

#include <algorithm>

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/BagPanelScript.h"
#include "game/GameLevelData.h"
#include "game/PanelScript.h"
#include "game/SellPanelScript.h"
#include "ui/SortingLayers.h"

namespace ts {

BoardTiles::BoardTiles(PanelScript& board) : board_(&board) {}

// ---- Building ----

void BoardTiles::Build(GameLevelDataBean layout) {
    board_->StartCoroutine(BuildRoutine(std::move(layout)));
}

// Level 1 keeps the pictures in their given order; other levels draw them at random without
// repeats. From [A, B, C], picks 1, 1, 0 give B, C, A. The generator seeded here also serves Deal,
// and the list must exist before CreateTile hands it to the tiles.
void BoardTiles::MakePictureList() {
    PanelScript& board = *board_;
    board.random = levels::Random(board.seed.Next());
    auto list = std::make_shared<PictureList>();
    if (board.GameLevel == 1) {
        *list = board.iconLevel2;
    } else {
        PictureList work = board.iconLevel2;
        while (!work.empty()) {
            const size_t pick = board.random.Below(uint32_t(work.size()));
            list->push_back(work[pick]);
            work.erase(work.begin() + std::ptrdiff_t(pick));
        }
    }
    board.iconLevel = std::move(list);
}

// Takes the layout by value so that the coroutine owns it across its waits.
Routine BoardTiles::BuildRoutine(GameLevelDataBean layout) {
    PanelScript& board = *board_;
    MakePictureList();
    co_await EndOfFrame{};
    // Also ends when the board is hidden, so a page closed during its fade does not keep this loop
    // waiting.
    while (board.gameObject()->activeInHierarchy() && CanvasGroup::GroupAlpha(board.gameObject()) < 1.0f)
        co_await EndOfFrame{};
    board.ClearLevelData();
    // Locked from the first tile on: until the fly-in ends and the covering pass has run, a tap
    // would act on a half-built board. FlyIn releases it.
    board.isLock = true;
    // Stored before any tile is made, because CreateTile passes each tile the address of its item
    // inside this copy.
    board.CurGameLevelData = std::move(layout);
    // Must come before the cover index, whose probe inset is derived from the ratio measured here.
    // A board without width gives ratio 0, and the index then uses 1.0.
    MeasureGrid();
    coverIndex_ = std::make_unique<levels::CoverIndex>(
        levels::BoardPlaces(ToLayout(board.CurGameLevelData)),
        levels::ProbeInset::ForPixelsPerUnit(board.jsonNum2PxRatio > 0 ? board.jsonNum2PxRatio : 1.0));
    for (LayerDatasItem& layer : board.CurGameLevelData.LayerDatas)
        for (size_t i = 0; i < layer.LayerItems.size(); ++i)
            CreateTile(layer.LayerItems[i], board.slotWidthNum, board.slotHeightNum, layer.LayerNum,
                       int32_t(i));
    co_await EndOfFrame{};
    FlyIn();
}

void BoardTiles::MeasureGrid() {
    PanelScript& board = *board_;
    // The board is 64 units wide and a tile takes 8 by 9 of them. A width of 640 gives 10 per
    // unit, hence tiles of 80 by 90.
    board.jsonNum2PxRatio = board.rectTransform()->rect().width * (1.0f / 64.0f);
    board.slotWidthNum = 8.0f * board.jsonNum2PxRatio;
    board.slotHeightNum = 9.0f * board.jsonNum2PxRatio;
}

ItemSlotScript* BoardTiles::CreateTile(LayerItemsItem& item, float slotWidth, float slotHeight,
                                       int32_t layerNum, int32_t index) {
    PanelScript& board = *board_;
    GameObject* object = Resources::Instantiate(board.itemSlot, board.gameObject());
    if (!object) return nullptr;
    object->SetName("IconSlot-" + item.Id);
    object->SetLayer(0);
    if (auto* canvas = object->GetComponent<Canvas>())
        canvas->sortingOrder = SortingLayer::TileOrder(layerNum);
    ItemSlotScript::PlaceOnBoard(object->rectTransform(), item, board.jsonNum2PxRatio, slotWidth, slotHeight);
    auto* tile = object->GetComponent<ItemSlotScript>();
    tile->sizeData = {slotWidth, slotHeight};
    tile->SetData(item.Mold, board.iconLevel, item.MoldType > 1);
    tile->SetSlotPositionData(&item, index);
    tile->OnCreateSlotOver(board.jsonNum2PxRatio);
    // Read before the push, so it equals the tile's own place in `tiles_`: the first tile gets 0
    // and TileAt(0) finds it. The cover index numbers its places from the same layout, so the
    // creation order matters.
    tile->tileIndex = levels::TileIndex(tiles_.size());
    tiles_.push_back(tile);
    board.items.push_back(tile);
    return tile;
}

void BoardTiles::FlyIn() {
    PanelScript& board = *board_;
    if (board.fadeGroup) board.fadeGroup->alpha = 1.0f;
    board.isLock = true;
    // With no tiles no routine is started, so the lock has to be released here.
    if (board.items.empty()) {
        board.isLock = false;
        return;
    }
    board.StartCoroutine(FlyInRoutine());
}

Routine BoardTiles::FlyInRoutine() {
    TweenGroup flights;
    for (ItemSlotScript* tile : board_->items) tile->MoveTo(tile->position, 1.0f, flights.Add());
    motions_ = flights;
    co_await flights.Done();
    // No wait stands between the unlock and the covering pass, so the board is not left open with
    // every tile still marked covered.
    board_->isLock = false;
    Refresh(true);
}

// ---- Motions of the props ----

void BoardTiles::Shuffle() {
    PanelScript& board = *board_;
    board.isLock = true;
    // ShuffleRoutine appends to both lists, so leftovers from an earlier shuffle would pair tiles
    // with the wrong places.
    board.allItemPosition.clear();
    board.itemsIndexData.clear();
    if (board.items.empty()) {
        // Nothing to deal: the board must not stay locked.
        board.isLock = false;
        return;
    }
    board.StartCoroutine(ShuffleRoutine());
}

Routine BoardTiles::ShuffleRoutine() {
    PanelScript& board = *board_;
    const Vector2 centre = board.rectTransform()->position();
    TweenGroup gather;
    for (ItemSlotScript* tile : board.items) {
        board.itemsIndexData.push_back(tile->iconIndex);
        // The place is noted before the tile starts moving. Entry i of this list belongs to
        // `items[i]`, which is how Deal sends each tile back to its own place.
        board.allItemPosition.push_back(tile->rectTransform()->position());
        tile->MoveTo(centre, 0.3f, gather.Add());
    }
    motions_ = gather;
    co_await gather.Done();
    Deal();
}

// Draws the remembered pictures without replacement, so the board keeps the same number of each.
// From [4, 4, 7], picks 2, 0, 0 deal 7, 4, 4. The loop stops at the shorter list, so a tile
// without a remembered place is left alone.
void BoardTiles::Deal() {
    PanelScript& board = *board_;
    TweenGroup deal;
    for (size_t i = 0; i < board.items.size() && i < board.allItemPosition.size(); ++i) {
        ItemSlotScript* tile = board.items[i];
        if (!board.itemsIndexData.empty()) {
            const size_t pick = board.random.Below(uint32_t(board.itemsIndexData.size()));
            tile->SetIconIndexAfterRefresh(board.itemsIndexData[pick]);
            board.itemsIndexData.erase(board.itemsIndexData.begin() + std::ptrdiff_t(pick));
        }
        tile->MoveTo(board.allItemPosition[i], 0.3f, deal.Add());
    }
    motions_ = deal;
    board.StartCoroutine(UnlockWhenDone(deal));
}

// Needs no covering pass: the shuffle changes pictures, while the tiles return to the same places.
Routine BoardTiles::UnlockWhenDone(TweenGroup motions) {
    co_await motions.Done();
    board_->isLock = false;
}

void BoardTiles::PutBack(ItemSlotScript& tile) {
    PanelScript& board = *board_;
    // Set first, since both the landing check below and the covering refresh go by this type.
    tile.ResetTableType(ItemTableType::ON_PANEL);
    // Keeping the world position lets the flight start from where the tile lay in the tray.
    tile.rectTransform()->SetParent(board.rectTransform(), KeepWorld::Yes);
    tile.rectTransform()->SetSiblingIndex(tile.SiblingIndex);
    DOSizeDelta(tile.rectTransform(), tile.sizeData, 0.2f);
    // The tile's flight may outlive the board or be replaced: the landing checks both.
    Ref<PanelScript> owner = board_;
    Ref<ItemSlotScript> back = &tile;
    // This flight is not part of `motions_`, so IsMoving does not see it; IsSettled finds it by
    // asking the tile. Covering is refreshed on landing, unless the tile has left the board again
    // by then.
    tile.MoveTo(tile.position, 0.3f, [owner, back] {
        if (!owner || !back || back->iconTableType != ItemTableType::ON_PANEL) return;
        back->SetLifted(false);
        owner->Refresh(back.Get(), back->corners);
    });
    // Guards against listing a tile twice. A returned tile goes to the end, so `items` need not
    // stay in build order.
    if (std::find(board.items.begin(), board.items.end(), &tile) == board.items.end())
        board.items.push_back(&tile);
}

// ---- Covering ----

void BoardTiles::ApplyCovering(std::span<const levels::TileIndex> changed) {
    for (levels::TileIndex index : changed)
        if (ItemSlotScript* tile = TileAt(index); tile && tile->iconTableType == ItemTableType::ON_PANEL)
            tile->SetIsOnTop(!coverIndex_->IsCovered(index));
}

void BoardTiles::Refresh(bool reSetOverlap) {
    if (!coverIndex_) return;
    if (reSetOverlap)
        for (ItemSlotScript* tile : board_->items) tile->isCheckedOverlap = false;
    ApplyCovering(coverIndex_->FullPass());
}

// The tile's `iconTableType` must already differ from ON_PANEL; otherwise it leaves `items` but
// still covers its neighbours in the index.
void BoardTiles::RefreshWithRemove(ItemSlotScript* removed) {
    std::erase(board_->items, removed);
    Refresh(removed);
}

void BoardTiles::Refresh(ItemSlotScript* moved) {
    // The index knows the moved tile's probe points from the layout.
    if (!coverIndex_ || !moved) return;
    const levels::TileIndex index = moved->tileIndex;
    const bool onPanel = moved->iconTableType == ItemTableType::ON_PANEL;
    // Acts only when the index and the tile disagree, so repeating a call for the same state
    // changes nothing.
    if (coverIndex_->IsOnBoard(index) && !onPanel) {
        ApplyCovering(coverIndex_->Remove(index));
    } else if (!coverIndex_->IsOnBoard(index) && onPanel) {
        ApplyCovering(coverIndex_->Restore(index));
        // Set directly, so the returned tile's look is right whether or not Restore listed it as
        // changed.
        moved->SetIsOnTop(!coverIndex_->IsCovered(index));
    }
}

// Null for an index out of range and also for a tile that has since been destroyed.
ItemSlotScript* BoardTiles::TileAt(levels::TileIndex index) const {
    return index < tiles_.size() ? tiles_[index].Get() : nullptr;
}

// ---- Clearing and size changes ----

void BoardTiles::Clear() {
    PanelScript& board = *board_;
    board.items.clear();
    if (board.bagPanelScript) board.bagPanelScript->ClearBag();
    if (board.sellPanelScript) board.sellPanelScript->ClearPanel();
    RectTransform* area = board.rectTransform();
    for (size_t i = 0; i < area->childCount(); ++i) Destroy(area->GetChild(i)->gameObject());
    tiles_.clear();
    coverIndex_.reset();
    // A fresh group, so IsMoving no longer depends on the flights of destroyed tiles.
    motions_ = TweenGroup();
    // Clearing unlocks the board, so a caller that wants it locked must set the lock afterwards.
    board.isLock = false;
}

void BoardTiles::Relayout() {
    // Replaces a pending pass: three size changes in one frame stop two routines and leave one to
    // run.
    if (relayout_) board_->StopCoroutine(relayout_);
    relayout_ = board_->StartCoroutine(RelayoutRoutine());
}

Routine BoardTiles::RelayoutRoutine() {
    PanelScript& board = *board_;
    co_await EndOfFrame{};
    if (!board.gameObject()->activeInHierarchy()) co_return;
    MeasureGrid();
    if (board.services.loading) board.services.loading(true);
    auto place = [&](ItemSlotScript* tile) {
        tile->RefreshSelfPositionWhenGameViewSizeChange(board.rectTransform(), board.jsonNum2PxRatio,
                                                        board.slotWidthNum, board.slotHeightNum);
    };
    for (ItemSlotScript* tile : board.items) place(tile);
    // Tiles in the tray are no longer in `items`, so they are reached through its history.
    if (board.sellPanelScript)
        for (const auto& entry : board.sellPanelScript->GetHistory())
            if (ItemSlotScript* tile = entry->item.Get()) place(tile);
    if (board.services.loading) board.services.loading(false);
    relayout_ = {};
}

bool BoardTiles::IsSettled() const {
    const PanelScript& board = *board_;
    if (IsMoving() || board.isLock) return false;
    if (const SellPanelScript* tray = board.sellPanelScript.Get();
        tray && (tray->IsHasAnimationRunning() || !tray->doDeleteSlots.empty()))
        return false;
    // Walks `tiles_` rather than `items`, so tiles that have left the board are checked too.
    for (const auto& ref : tiles_)
        if (ItemSlotScript* tile = ref.Get(); tile && tile->IsMoving()) return false;
    return true;
}

}  // namespace ts
