/*
 * Plays taps by the tray rules and keeps the board, the cover counts and the tray in step. TapTile
 * does one step: it checks the tap, takes the tile off the board, lowers the counts of the tiles
 * beneath and then settles the tray. PlayTaps feeds a list of taps to a fresh Play and turns the
 * answers into an outcome.
 */
#include "levels/Play.h"

namespace ts::levels {

Play::Play(const Layout& layout)
    : pictures_(BoardPictures(layout)),
      graph_(BoardPlaces(layout)),
      coverCount_(pictures_.size()),
      removed_(pictures_.size(), 0),
      tilesLeft_(pictures_.size()) {
    for (TileIndex tile = 0; tile < pictures_.size(); ++tile) coverCount_[tile] = graph_.CoverCount(tile);
}

Play::Tap Play::TapTile(TileIndex tile) {
    if (lost_ || !IsUncovered(tile) || int(tray_.size()) >= kTraySlots) return Tap::Refused;
    removed_[tile] = 1;
    --tilesLeft_;
    for (TileIndex lower : graph_.CoveredBy(tile)) --coverCount_[lower];

    const int32_t picture = pictures_[tile];
    int equal = 0;
    size_t last = 0;
    for (size_t i = 0; i < tray_.size(); ++i) {
        if (tray_[i] == picture) {
            ++equal;
            last = i;
        }
    }
    // Equal pictures lie side by side because a twin is inserted right after the last one, so the
    // two slots ending at `last` go. In tray 4, 7, 7 a third 7 gives last = 2 and erases slots 1
    // and 2.
    if (equal >= 2) {
        tray_.erase(tray_.begin() + std::ptrdiff_t(last) - 1, tray_.begin() + std::ptrdiff_t(last) + 1);
        cleared_.push_back(picture);
        return Tap::Cleared;
    }
    if (equal == 1) {
        tray_.insert(tray_.begin() + std::ptrdiff_t(last) + 1, picture);
    } else {
        tray_.push_back(picture);
    }
    if (int(tray_.size()) >= kTraySlots) {
        lost_ = true;
        return Tap::Lost;
    }
    return Tap::Added;
}

PlayResult PlayTaps(const Layout& layout, std::span<const TileIndex> taps) {
    Play play(layout);
    PlayResult result;
    for (TileIndex tile : taps) {
        const Play::Tap tap = play.TapTile(tile);
        if (tap == Play::Tap::Refused) {
            result.outcome = PlayOutcome::InvalidTap;
            break;
        }
        ++result.tapsPlayed;
        if (tap == Play::Tap::Lost) {
            result.outcome = PlayOutcome::Lost;
            break;
        }
    }
    if (result.outcome == PlayOutcome::Unfinished && play.IsWon()) result.outcome = PlayOutcome::Won;
    result.clearedPictures = play.ClearedPictures();
    return result;
}

}  // namespace ts::levels
