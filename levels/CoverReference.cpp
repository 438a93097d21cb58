/*
 * Works out covered flags by scanning the board list for each probe point and using marks to skip
 * tiles already settled. Each public pass runs between BeginPass and EndPass: SetCovered notes a
 * tile's earlier state, and EndPass compares it with the final one. Marks outlive a pass, which is
 * what lets a partial pass visit only the tiles whose marks were cleared.
 */
#include "levels/CoverReference.h"

#include <algorithm>

namespace ts::levels {

CoverReference::CoverReference(std::vector<TilePlace> places, ProbeInset inset)
    : places_(std::move(places)),
      inset_(inset),
      onBoard_(places_.size(), 1),
      covered_(places_.size(), 1),
      marked_(places_.size(), 0),
      touched_(places_.size(), 0),
      original_(places_.size(), 0) {
    items_.resize(places_.size());
    for (TileIndex tile = 0; tile < places_.size(); ++tile) items_[tile] = tile;
}

void CoverReference::TilesAt(GridPoint point, std::vector<TileIndex>& out, TileIndex except) const {
    for (TileIndex other : items_) {
        if (other != except && Contains(places_[other], point)) out.push_back(other);
    }
}

// A tile may be written more than once in a pass. Only the first write saves the old state, so a
// later one cannot hide a change from EndPass.
void CoverReference::SetCovered(TileIndex tile, bool covered) {
    marked_[tile] = 1;
    if (!touched_[tile]) {
        touched_[tile] = 1;
        original_[tile] = covered_[tile];
        touchedList_.push_back(tile);
    }
    covered_[tile] = covered ? 1 : 0;
}

bool CoverReference::CheckCollider(TileIndex tile, GridPoint point) {
    found_.clear();
    TilesAt(point, found_, tile);
    bool covered = false;
    // The loop goes on after a covering tile is found, because the lower tiles at this point still
    // have to be marked.
    for (TileIndex other : found_) {
        if (IsAbove(places_[tile], places_[other])) {
            SetCovered(other, true);
        } else {
            covered = true;
        }
    }
    return covered;
}

bool CoverReference::CheckOverlap(TileIndex tile) {
    for (const GridPoint& point : ProbePoints(places_[tile], inset_)) {
        if (CheckCollider(tile, point)) return true;
    }
    return false;
}

void CoverReference::Refresh(bool resetMarks) {
    if (resetMarks) {
        for (TileIndex tile : items_) marked_[tile] = 0;
    }
    // The index is unsigned, so it is tested before it is lowered: three items are visited as 2,
    // 1, 0, and an empty list not at all.
    for (size_t i = items_.size(); i-- > 0;) {
        const TileIndex tile = items_[i];
        if (!marked_[tile]) {
            const bool covered = CheckOverlap(tile);
            SetCovered(tile, covered);
        }
    }
}

void CoverReference::RefreshAround(TileIndex tile) {
    for (const GridPoint& point : ProbePoints(places_[tile], inset_)) {
        around_.clear();
        TilesAt(point, around_, tile);
        for (TileIndex other : around_) {
            if (CompareLayer(places_[tile], places_[other]) >= 0) marked_[other] = 0;
        }
    }
    Refresh(false);
}

void CoverReference::BeginPass() {
    changed_.clear();
    touchedList_.clear();
}

std::span<const TileIndex> CoverReference::EndPass() {
    // A state is reported once, when it differs from the state before the pass.
    for (TileIndex tile : touchedList_) {
        touched_[tile] = 0;
        if (covered_[tile] != original_[tile]) changed_.push_back(tile);
    }
    // Tiles were touched in an order that depends on the board list and the marks; sorting makes
    // the result ascend by index.
    std::sort(changed_.begin(), changed_.end());
    return changed_;
}

std::span<const TileIndex> CoverReference::FullPass() {
    BeginPass();
    Refresh(true);
    return EndPass();
}

std::span<const TileIndex> CoverReference::Remove(TileIndex tile) {
    BeginPass();
    if (tile < places_.size() && onBoard_[tile]) {
        onBoard_[tile] = 0;
        // items_ holds exactly the tiles whose onBoard_ flag is set, so the search cannot miss,
        // and erasing keeps the order of the rest.
        items_.erase(std::find(items_.begin(), items_.end(), tile));
        RefreshAround(tile);
    }
    return EndPass();
}

std::span<const TileIndex> CoverReference::Restore(TileIndex tile) {
    BeginPass();
    if (tile < places_.size() && !onBoard_[tile]) {
        onBoard_[tile] = 1;
        items_.push_back(tile);
        RefreshAround(tile);
    }
    return EndPass();
}

}  // namespace ts::levels
