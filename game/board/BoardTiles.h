#pragma once
// BoardTiles: the board's part that owns the tiles of a level — building them, their covering,
// and every motion of the board as a whole (the fly-in, the shuffle, putting a tile back).
//
// Building. `Build(layout)` makes the level's picture list, waits until the page is fully shown,
// clears the previous level, creates one tile per layout item (layer after layer, in order)
// anchored to the board's left and top edges on a grid of board width / 64, and lets them fall in.
// The board is locked from the first tile on; when the last one lands the first covering pass
// runs. Until then every tile counts as covered.
//
// Covering. The rules and their spatial index are levels::CoverIndex: the part builds one from
// the layout, asks it for a full pass after the fly-in, tells it when a tile leaves the board or
// comes back (undo), and applies the states it reports as changed to the tiles. A tile's index
// there is its place in the build order (`ItemSlotScript::tileIndex`).
//
// Motions are awaited as TweenGroups; `motions_` is the running one, so the props wait for it.
// The part's routines run on the board and end with it.

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/tween/TweenGroup.h"
#include "levels/CoverIndex.h"
#include "records/game.h"

namespace ts {

class ItemSlotScript;
class PanelScript;

class BoardTiles {
public:
    explicit BoardTiles(PanelScript& board);

    void Build(GameLevelDataBean layout);
    // The grid unit and tile size from the board's width.
    void MeasureGrid();
    ItemSlotScript* CreateTile(LayerItemsItem& item, float slotWidth, float slotHeight, int32_t layerNum,
                               int32_t index);
    // Lets every tile fall from where it was made to its place; unlocks and covers when all landed.
    void FlyIn();
    // Gathers the board's tiles in the middle, deals their pictures anew and sends them back.
    void Shuffle();
    // The second half of the shuffle: new pictures, back to the remembered places.
    void Deal();
    // Puts a tile taken back from the tray onto its place on the board.
    void PutBack(ItemSlotScript& tile);
    // Destroys the tiles and empties the tray and the bag.
    void Clear();
    // Lays the tiles on the board, the tray and the bag out again for the board's new size, once
    // per frame however many size changes came.
    void Relayout();

    // Covering.
    void Refresh(bool reSetOverlap);
    void Refresh(ItemSlotScript* moved);
    void RefreshWithRemove(ItemSlotScript* removed);

    ItemSlotScript* TileAt(levels::TileIndex index) const;
    size_t TileCount() const { return tiles_.size(); }
    const levels::CoverIndex* coverIndex() const { return coverIndex_.get(); }
    // The fly-in or a shuffle step runs.
    bool IsMoving() const { return !motions_.IsDone(); }
    // No motion of the board, tray or bag runs and the board is unlocked.
    bool IsSettled() const;

private:
    Routine BuildRoutine(GameLevelDataBean layout);
    Routine FlyInRoutine();
    Routine ShuffleRoutine();
    Routine UnlockWhenDone(TweenGroup motions);
    Routine RelayoutRoutine();
    void MakePictureList();
    void ApplyCovering(std::span<const levels::TileIndex> changed);

    Ref<PanelScript> board_;
    std::unique_ptr<levels::CoverIndex> coverIndex_;
    std::vector<Ref<ItemSlotScript>> tiles_;  // by build-order index
    TweenGroup motions_;                      // the fly-in or the shuffle's current step
    Coroutine relayout_;
};

}  // namespace ts
