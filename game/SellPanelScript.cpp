/*
 * Keeps the tray: tiles gather by picture, three alike are cleared, and a full or empty tray is
 * reported to the board. dataLs holds the logical order and panels the slots the tiles are
 * parented to; the two can differ while a triple is pending, and MoveItemToLeft brings them back
 * together. AddItem only reserves a slot; once the tile has flown there, OnAddItemAnimationEnd
 * must be called for it, since that balances onAnimationRunCount and clears a completed triple.
 * Undo and the bag moves take tiles out of dataLs first and then close the gaps.
 */
#include "game/SellPanelScript.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "game/BagPanelScript.h"
#include "game/ClearIconSc.h"
#include "game/ItemSlotScript.h"
#include "game/PanelScript.h"
#include "game/TrayWarning.h"

namespace ts {

namespace {

// The first tile lying in a slot, or null.
ItemSlotScript* FirstTileIn(RectTransform* slot) {
    for (size_t i = 0; i < slot->childCount(); ++i)
        if (auto* tile = slot->GetChild(i)->gameObject()->GetComponent<ItemSlotScript>()) return tile;
    return nullptr;
}

// Returns a copy in child order, so callers can reparent the tiles while looping.
std::vector<ItemSlotScript*> TilesOf(RectTransform* slot) {
    std::vector<ItemSlotScript*> tiles;
    for (size_t i = 0; i < slot->childCount(); ++i)
        if (auto* tile = slot->GetChild(i)->gameObject()->GetComponent<ItemSlotScript>())
            tiles.push_back(tile);
    return tiles;
}

}  // namespace

void SellPanelScript::Awake() {
    FindPeers();
    if (!GetComponent<TrayWarning>()) gameObject()->AddComponent<TrayWarning>();
}

void SellPanelScript::Start() {
    FindPeers();
}

void SellPanelScript::FindPeers() {
    if (GameObject* board = engine().FindWithTag("IconPanel"))
        panelScript = board->GetComponent<PanelScript>();
    if (BagPanel) bagPanelScript = BagPanel->gameObject()->GetComponent<BagPanelScript>();
}

int SellPanelScript::IndexInList(const ItemSlotScript* tile) const {
    auto it = std::find(dataLs.begin(), dataLs.end(), tile);
    return it == dataLs.end() ? -1 : int(it - dataLs.begin());
}

// The returned pointer stays owned by history and is valid until its entry is removed; unique_ptr
// keeps it stable while the vector grows. A tile that is not on top gets no entry and yields null.
const UndoEntry* SellPanelScript::AddHistory(ItemSlotScript* item,
                                             const std::array<Vector2, 4>& oldPosition) {
    if (!item->GetIsTop()) return nullptr;
    history.push_back(std::make_unique<UndoEntry>(UndoEntry{item, oldPosition}));
    return history.back().get();
}

void SellPanelScript::RemoveHistory(const UndoEntry* item) {
    if (!item) return;
    std::erase_if(history, [item](const auto& entry) { return entry.get() == item; });
}

RectTransform* SellPanelScript::AddItem(ItemSlotScript* newData) {
    if (dataLs.size() >= size_t(kSlots)) return nullptr;
    ++onAnimationRunCount;
    int equal = 0;
    int k = -1;
    for (size_t i = 0; i < dataLs.size(); ++i)
        if (dataLs[i]->iconIndex == newData->iconIndex) {
            ++equal;
            k = int(i);
        }
    int slot;
    // The third match never enters dataLs and its two partners leave at once, so a further tile
    // cannot match them while the triple waits for the landing. With [A, A, B] and a new A, k is
    // 1, dataLs becomes [B] and slot is 2; B slides from slot 2 to 3 to make room.
    if (equal >= 2) {
        doDeleteSlots[newData] = {dataLs[size_t(k)], dataLs[size_t(k - 1)], newData};
        dataLs.erase(dataLs.begin() + (k - 1), dataLs.begin() + (k + 1));
        ClearHistory();
        slot = k + 1;
    } else if (equal == 1) {
        // Inserting right behind the match keeps equal pictures adjacent, which the triple case
        // relies on when it takes k and k - 1: [A, B] plus A gives [A, A, B] and slot 1.
        dataLs.insert(dataLs.begin() + (k + 1), newData);
        slot = k + 1;
    } else {
        dataLs.push_back(newData);
        slot = int(dataLs.size()) - 1;
    }
    MoveItemToNextParent(slot);
    return panels[size_t(slot)];
}

void SellPanelScript::MoveItemToNextParent(int startIndex) {
    const int n = int(panels.size());
    if (startIndex < 0 || startIndex >= n || startIndex > n - 2) return;
    Ref<SellPanelScript> self = this;
    // Working from the right means a tile already moved on is not met again and pushed a second
    // time. The last slot is left out, having no right neighbour.
    for (int j = n - 2; j >= startIndex; --j) {
        ItemSlotScript* tile = FirstTileIn(panels[size_t(j)]);
        if (!tile) {
            if (j == startIndex && !IsHasAnimationRunning()) {
                Refresh();
                return;
            }
            continue;
        }
        ++onAnimationRunCount;
        RectTransform* next = panels[static_cast<size_t>(j) + 1];
        // The tile slides over (its world position is kept) rather than jumping a slot.
        tile->rectTransform()->SetParent(next, KeepWorld::Yes);
        // FirstTileIn takes the first tile among the children, so the arriving tile is the one it
        // finds if the slot still holds another.
        tile->rectTransform()->SetAsFirstSibling();
        tile->MoveTo(next->position(), 0.15f, [self] {
            if (!self) return;
            if (--self->onAnimationRunCount <= 0) self->Refresh();
        });
    }
}

void SellPanelScript::OnAddItemAnimationEnd(ItemSlotScript* script) {
    --onAnimationRunCount;
    auto found = doDeleteSlots.find(script);
    if (found == doDeleteSlots.end()) {
        if (dataLs.size() > 6 && !IsHasAnimationRunning()) Refresh();
        return;
    }
    const std::array<ItemSlotScript*, 3> triple = found->second;
    doDeleteSlots.erase(found);
    // The picture actually cleared: after a shuffle it can differ from the layout's Mold.
    ClearIconHistory.push_back(script->iconIndex);

    GameObject* uiCanvas = engine().FindWithTag("UICanvas");
    float minX = std::numeric_limits<float>::infinity();
    Vector2 lastSize;
    Vector2 lastBottomLeft;
    // The effect starts at the leftmost edge of the three and is three tiles wide; its tile size
    // and bottom edge come from the last in the array, the tile just added. Left edges at 260, 100
    // and 180 give a minX of 100.
    for (ItemSlotScript* tile : triple) {
        RectTransform* rect = tile->rectTransform();
        lastSize = rect->size();
        const auto worldCorners = rect->GetWorldCorners();
        minX = std::min(minX, worldCorners[0].x);
        lastBottomLeft = worldCorners[0];
        // Once out of their slots, the cleared tiles are no longer found by FirstTileIn or TilesOf
        // when the row closes up.
        if (uiCanvas) rect->SetParent(uiCanvas->rectTransform(), KeepWorld::Yes);
        tile->DoDestory();
    }
    if (RectTransform* host = rectTransform()->parent())
        lastClearEffect =
            ClearIconSc::Show(host, 3.0f * lastSize.x, lastSize.y, minX, lastBottomLeft.y, 1.0f);
    if (panelScript) {
        panelScript->PlaySound(clearIconClip);
        panelScript->Vibrate();
    }
    MoveItemToLeft();
}

void SellPanelScript::MoveItemToLeft() {
    for (size_t i = 0; i < panels.size(); ++i) {
        std::vector<ItemSlotScript*> tiles = TilesOf(panels[i]);
        for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) {
            const int p = IndexInList(*it);
            // A tile missing from dataLs gives -1, as the partners in a pending triple do, and
            // stays where it is.
            if (p < 0 || p == int(i)) continue;
            RectTransform* target = panels[size_t(p)];
            (*it)->rectTransform()->SetParent(target, KeepWorld::Yes);
            (*it)->MoveTo(target->position(), 0.15f);
        }
    }
    // The slides above are not counted in onAnimationRunCount, so the tray is judged at once
    // rather than when they land.
    Refresh();
}

void SellPanelScript::Refresh() {
    if (!panelScript) return;
    // The seventh tile loses the level; sizes 1 to 6 report nothing.
    if (dataLs.size() > 6)
        panelScript->GameOver();
    else if (dataLs.empty())
        panelScript->CheckState();
}

bool SellPanelScript::IsClearTable() const {
    return dataLs.empty() && (!bagPanelScript || bagPanelScript->IsClearBag());
}

bool SellPanelScript::HasEmptyBag() const {
    return bagPanelScript && bagPanelScript->HasEmptySlot();
}

void SellPanelScript::ClearPanel() {
    dataLs.clear();
    history.clear();
    ClearIconHistory.clear();
    doDeleteSlots.clear();
    onAnimationRunCount = 0;
    for (RectTransform* slot : panels)
        for (size_t i = 0; i < slot->childCount(); ++i) Destroy(slot->GetChild(i)->gameObject());
}

bool SellPanelScript::RevokeToBag() {
    if (history.empty()) return false;
    ItemSlotScript* tile = history.back()->item.Get();
    if (!tile || !tile->IsRevokeToBag()) return false;
    std::erase(dataLs, tile);
    ClearHistory();
    RectTransform* slot = tile->GetBagParent();
    Vector2 destination = slot->position();
    std::vector<ItemSlotScript*> below = TilesOf(slot);
    if (!below.empty()) {
        destination = below.back()->rectTransform()->position() + slot->TransformVector({0.0f, BagDulSlotY});
        for (ItemSlotScript* lower : below) lower->SetIsOnTop(false);
    }
    ++onAnimationRunCount;
    tile->ResetTableType(ItemTableType::ON_BAG);
    tile->rectTransform()->SetParent(slot, KeepWorld::Yes);
    Ref<SellPanelScript> self = this;
    tile->MoveTo(destination, 0.3f, [self] {
        if (self) --self->onAnimationRunCount;
    });
    MoveItemToLeft();
    return true;
}

void SellPanelScript::RemoveLastHistory() {
    if (history.empty()) return;
    ItemSlotScript* tile = history.back()->item.Get();
    std::erase(dataLs, tile);
    history.pop_back();
    const int n = int(panels.size());
    int empty = -1;
    // The undone tile must already have left its slot, as the gap is looked up among the slots'
    // children. With tiles in slots 0, 1, 3 and 4, empty is 2, and the tiles of 3 and 4 move to 2
    // and 3.
    for (int i = 0; i < n - 1; ++i)
        if (TilesOf(panels[size_t(i)]).empty()) {
            empty = i;
            break;
        }
    if (empty < 0) return;
    for (int s = empty + 1; s < n; ++s) {
        std::vector<ItemSlotScript*> tiles = TilesOf(panels[size_t(s)]);
        if (tiles.empty()) break;
        RectTransform* target = panels[size_t(s - 1)];
        for (ItemSlotScript* moved : tiles) {
            moved->rectTransform()->SetParent(target, KeepWorld::Yes);
            moved->MoveTo(target->position(), 0.15f);
        }
    }
}

void SellPanelScript::FlyToBag(ItemSlotScript* tile, RectTransform* slot) {
    std::erase(dataLs, tile);
    ClearHistory();
    ++onAnimationRunCount;
    std::vector<ItemSlotScript*> below = TilesOf(slot);
    // The tile is not yet a child of the slot, so it does not count itself: on two tiles it lands
    // at 2 * BagDulSlotY.
    Vector2 destination = slot->position() + slot->TransformVector({0.0f, BagDulSlotY * float(below.size())});
    for (ItemSlotScript* lower : below) lower->SetIsOnTop(false);
    tile->rectTransform()->SetParent(slot, KeepWorld::Yes);
    Ref<SellPanelScript> self = this;
    Ref<ItemSlotScript> moved = tile;
    tile->MoveTo(destination, 0.1f, [self, moved] {
        if (moved) moved->ToBagRefreshPosition();
        if (self) --self->onAnimationRunCount;
    });
}

bool SellPanelScript::MoveToBag() {
    int n = bagPanelScript ? bagPanelScript->GetEmptySlotCount() : 0;
    if (n <= 0 || dataLs.empty()) return Revive();
    // At most three tiles move: 5 free bag slots and 2 tiles give 2, while 5 and 6 give 3.
    n = std::min({n, int(dataLs.size()), 3});
    for (int i = 0; i < n; ++i) {
        ItemSlotScript* tile = FirstTileIn(panels[size_t(i)]);
        if (!tile) return false;
        RectTransform* slot = bagPanelScript->AddItem(tile);
        if (!slot) return false;
        FlyToBag(tile, slot);
    }
    // Closing the gaps only after the loop keeps panels[i] pointing at the tiles' original slots.
    MoveItemToLeft();
    return true;
}

bool SellPanelScript::Revive() {
    if (!bagPanelScript || !bagPanelScript->HasReviveSlot() || dataLs.size() < 7) return false;
    std::array<ItemSlotScript*, 3> tiles{};
    for (size_t i = 0; i < 3; ++i) {
        tiles[i] = FirstTileIn(panels[i]);
        // The three leftmost tiles are checked before the bag is asked for slots, so returning
        // here leaves the tray unchanged.
        if (!tiles[i]) return false;
    }
    auto slots = bagPanelScript->Revive(tiles);
    if (!slots) return false;
    ClearHistory();
    for (size_t i = 0; i < 3; ++i) FlyToBag(tiles[i], (*slots)[i]);
    // Starting from seven tiles, four remain, so the Refresh at the end of this call reports
    // neither a loss nor an empty tray.
    MoveItemToLeft();
    return true;
}

}  // namespace ts
