/*
 * Keeps the bag's records and hands out its slots, while the tiles themselves hang under the slots
 * in the tree. AddItem and Revive only record tiles and return the slots meant for them; moving
 * them there is the caller's part. CheckOverlap and IsClearBag read the tree, not the records.
 */
#include "game/BagPanelScript.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "game/ItemSlotScript.h"

namespace ts {

std::vector<ItemSlotScript*> BagPanelScript::TilesIn(int slot) const {
    std::vector<ItemSlotScript*> tiles;
    RectTransform* rect = pagsSlot[size_t(slot)];
    for (size_t i = 0; i < rect->childCount(); ++i) {
        GameObject* child = rect->GetChild(i)->gameObject();
        if (child->isDestroying()) continue;
        if (auto* tile = child->GetComponent<ItemSlotScript>()) tiles.push_back(tile);
    }
    return tiles;
}

// Takes the lowest free key: with keys 0 and 2 held, the tile gets slot 1. A full bag returns null
// before the tile's type is touched.
RectTransform* BagPanelScript::AddItem(ItemSlotScript* newItem) {
    if (dataLs.size() >= size_t(kSlots)) return nullptr;
    newItem->ResetTableType(ItemTableType::ON_BAG);
    for (int32_t key = 0; key < kSlots; ++key)
        if (!dataLs.contains(key)) {
            dataLs[key] = newItem;
            return pagsSlot[size_t(key)];
        }
    return nullptr;
}

// Tile i belongs in slot i, even where dataLs holds that slot; another revive is refused until
// revivesDataLs is empty again.
std::optional<std::array<RectTransform*, 3>> BagPanelScript::Revive(
    const std::array<ItemSlotScript*, 3>& items) {
    if (!HasReviveSlot() || pagsSlot.size() < 3) return std::nullopt;
    for (ItemSlotScript* item : items) {
        item->ResetTableType(ItemTableType::ON_BAG);
        revivesDataLs.push_back(item);
    }
    return std::array<RectTransform*, 3>{pagsSlot[0], pagsSlot[1], pagsSlot[2]};
}

// A tile in neither record changes nothing, not even the overlap flags.
void BagPanelScript::RemoveItem(ItemSlotScript* newData) {
    for (auto it = dataLs.begin(); it != dataLs.end(); ++it)
        if (it->second == newData) {
            dataLs.erase(it);
            CheckOverlap();
            return;
        }
    if (auto it = std::find(revivesDataLs.begin(), revivesDataLs.end(), newData); it != revivesDataLs.end()) {
        revivesDataLs.erase(it);
        CheckOverlap();
    }
}

void BagPanelScript::CheckOverlap() {
    for (int slot = 0; slot < int(pagsSlot.size()); ++slot) {
        std::vector<ItemSlotScript*> tiles = TilesIn(slot);
        // Children run bottom to top, so the last one is the uncovered tile.
        for (size_t i = 0; i < tiles.size(); ++i) tiles[i]->SetIsOnTop(i + 1 == tiles.size());
    }
}

void BagPanelScript::ClearBag() {
    dataLs.clear();
    revivesDataLs.clear();
    for (RectTransform* slot : pagsSlot)
        for (size_t i = 0; i < slot->childCount(); ++i) Destroy(slot->GetChild(i)->gameObject());
}

bool BagPanelScript::IsClearBag() const {
    for (int slot = 0; slot < int(pagsSlot.size()); ++slot)
        if (!TilesIn(slot).empty()) return false;
    return true;
}

}  // namespace ts
