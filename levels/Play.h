#pragma once
// Play: one play of a layout without props, by the tray rules. A tapped tile goes into the tray
// of seven slots next to its twin if there is one; the third equal tile clears the three and
// records the picture number; a tile that fills the seventh slot without clearing a triple loses
// the level; the level is won when the board and the tray are empty.

#include <cstdint>
#include <span>
#include <vector>

#include "levels/CoverGraph.h"
#include "levels/Layout.h"

namespace ts::levels {

inline constexpr int kTraySlots = 7;

class Play {
public:
    enum class Tap {
        Added,    // into the tray
        Cleared,  // completed a triple
        Lost,     // the tray overflowed
        Refused,  // covered, not on the board, or the play is over
    };

    explicit Play(const Layout& layout);

    bool IsOnBoard(TileIndex tile) const { return tile < removed_.size() && !removed_[tile]; }
    bool IsUncovered(TileIndex tile) const { return IsOnBoard(tile) && coverCount_[tile] == 0; }
    Tap TapTile(TileIndex tile);
    size_t Size() const { return pictures_.size(); }
    // How many tiles on the board still keep `tile` covered, and the tiles `tile` keeps covered
    // while it is on the board (a tile leaving uncovers those whose count drops to zero).
    uint32_t CoversLeft(TileIndex tile) const { return coverCount_[tile]; }
    std::span<const TileIndex> CoveredBy(TileIndex tile) const { return graph_.CoveredBy(tile); }

    bool IsWon() const { return !lost_ && tilesLeft_ == 0 && tray_.empty(); }
    bool IsLost() const { return lost_; }
    size_t TilesLeft() const { return tilesLeft_; }
    // Pictures in the tray, slot by slot.
    const std::vector<int32_t>& Tray() const { return tray_; }
    // One picture number per cleared triple, in clearing order (the pass report's list).
    const std::vector<int32_t>& ClearedPictures() const { return cleared_; }

private:
    std::vector<int32_t> pictures_;
    CoverGraph graph_;
    std::vector<uint32_t> coverCount_;
    std::vector<uint8_t> removed_;
    std::vector<int32_t> tray_;
    std::vector<int32_t> cleared_;
    size_t tilesLeft_ = 0;
    bool lost_ = false;
};

enum class PlayOutcome { Won, Lost, Unfinished, InvalidTap };

struct PlayResult {
    PlayOutcome outcome = PlayOutcome::Unfinished;
    size_t tapsPlayed = 0;  // taps accepted before the outcome
    std::vector<int32_t> clearedPictures;
};

// Plays the taps in order; stops at the first refused tap or at a loss.
PlayResult PlayTaps(const Layout& layout, std::span<const TileIndex> taps);

}  // namespace ts::levels
