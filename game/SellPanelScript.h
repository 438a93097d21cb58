#pragma once
// SellPanelScript: the tray of seven slots below the board.
//
// Tapped tiles fly into it next to their twin; the third equal tile completes a triple, which is
// decided at the tap (the tray list shrinks at once) and cleared when the completing tile lands.
// `dataLs` is the tray list in slot order without the members of a triple being cleared; while
// no movement runs, slot i holds exactly `dataLs[i]`. `onAnimationRunCount` counts running tray
// movements (flights in, shifts, moves to the bag); the outcome check (`Refresh`) waits for 0, so
// a loss is reported only when the tray is at rest.
//
// The undo list holds one entry per accepted tap since it was last emptied: by a triple, a
// move-out, a revive, an undo back to the bag, a shuffle and a cleared tray.

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "game/ClearIconSc.h"

namespace ts {

class BagPanelScript;
class ItemSlotScript;
class PanelScript;
class RectTransform;

// An undo entry: the tapped tile and its probe points at the moment of the tap.
struct UndoEntry {
    Ref<ItemSlotScript> item;
    std::array<Vector2, 4> position{};
};

class SellPanelScript final : public Component {
public:
    static constexpr int kSlots = 7;

    const char* clearIconClip = "Sound/game/triple_clear";
    RectTransform* BagPanel = nullptr;
    std::vector<RectTransform*> panels;  // the slots, left to right
    std::vector<ItemSlotScript*> dataLs;
    std::vector<std::unique_ptr<UndoEntry>> history;
    std::vector<int32_t> ClearIconHistory;
    int32_t onAnimationRunCount = 0;
    Ref<PanelScript> panelScript;
    float BagDulSlotY = 14.0f;
    std::map<ItemSlotScript*, std::array<ItemSlotScript*, 3>> doDeleteSlots;
    Ref<BagPanelScript> bagPanelScript;
    Ref<ClearIconSc> lastClearEffect;  // the burst of the latest triple, while it plays

    void Awake() override;
    void Start() override;

    bool CanAdd() const { return dataLs.size() < size_t(kSlots); }
    const UndoEntry* AddHistory(ItemSlotScript* item, const std::array<Vector2, 4>& oldPosition);
    void RemoveHistory(const UndoEntry* item);
    void ClearHistory() { history.clear(); }
    bool HasHistory() const { return !history.empty(); }
    const std::vector<std::unique_ptr<UndoEntry>>& GetHistory() const { return history; }
    const std::vector<int32_t>& GetPassHistory() const { return ClearIconHistory; }

    RectTransform* AddItem(ItemSlotScript* newData);
    void OnAddItemAnimationEnd(ItemSlotScript* script);
    void MoveItemToNextParent(int startIndex);
    void MoveItemToLeft();
    void Refresh();

    bool IsClearTable() const;
    bool HasIconSlot() const { return !dataLs.empty(); }
    bool HasEmptyBag() const;
    bool IsHasAnimationRunning() const { return onAnimationRunCount > 0; }
    // The latest triple's burst still plays.
    bool IsClearing() const { return bool(lastClearEffect); }
    void AnimationCountPlus() { ++onAnimationRunCount; }
    void AnimationCountReduce() { --onAnimationRunCount; }
    void ClearPanel();

    // Props.
    bool RevokeToBag();
    void RemoveLastHistory();
    bool MoveToBag();
    bool Revive();

    TS_COMPONENT(SellPanelScript, Component)
    TS_REQUIRED(BagPanel, panels)
    TS_FIELDS(BagDulSlotY)

private:
    void FindPeers();
    int IndexInList(const ItemSlotScript* tile) const;
    // Moves tiles into bag slots (move-out, revive): the destination is raised by BagDulSlotY for
    // each tile already in the slot, and those become covered.
    void FlyToBag(ItemSlotScript* tile, RectTransform* slot);
};

}  // namespace ts
