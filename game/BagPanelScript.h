#pragma once
// BagPanelScript: the side bag of three slots that move-out and revive put tiles into.
//
// A slot holds a stack of tiles, each `BagDulSlotY` pixels above the one below; only the topmost
// tile of a slot is uncovered. Two records say what the bag holds: `dataLs`, at most one
// moved-out tile per slot (the free-slot count comes from it), and `revivesDataLs`, the tiles of
// the last revive. A tile that undo returns to the bag lies on its slot again without being in
// either record; `IsClearBag` looks at the slots themselves, so such a tile still keeps the level
// from being passed.

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"

namespace ts {

class ItemSlotScript;
class RectTransform;

class BagPanelScript final : public Component {
public:
    static constexpr int kSlots = 3;

    std::vector<RectTransform*> pagsSlot;
    std::map<int32_t, ItemSlotScript*> dataLs;
    std::vector<ItemSlotScript*> revivesDataLs;

    RectTransform* AddItem(ItemSlotScript* newItem);
    std::optional<std::array<RectTransform*, 3>> Revive(const std::array<ItemSlotScript*, 3>& items);
    void RemoveItem(ItemSlotScript* newData);
    void CheckOverlap();
    void ClearBag();

    // No tile lies in the bag.
    bool IsClearBag() const;
    bool HasEmptySlot() const { return dataLs.size() < size_t(kSlots); }
    int GetEmptySlotCount() const { return kSlots - int(dataLs.size()); }
    bool HasReviveSlot() const { return revivesDataLs.empty(); }
    // Tiles lying in a slot, bottom to top.
    std::vector<ItemSlotScript*> TilesIn(int slot) const;

    TS_COMPONENT(BagPanelScript, Component)
    TS_REQUIRED(pagsSlot)
};

}  // namespace ts
