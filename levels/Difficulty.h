#pragma once
// Measured difficulty: simulated players of a few skill levels play a layout many times by the
// tray rules (Play.h, no props) and the share of plays they pass, with its Wilson interval, says
// how hard the layout is for a person.
//
// The players see what a person sees on the board: the uncovered tiles, the tray, and the faces
// of covered tiles whose face is shown (`MoldType` 1); a hidden face becomes known only when its
// tile is first uncovered. Which tiles match is the layout's `Mold` (the client only relabels the
// pictures). Each model chooses among the uncovered tiles:
//   Random     any uncovered tile, uniformly;
//   Matcher    a tile that completes a triple in the tray, else one that pairs with a tray tile,
//              else any; never a tile that fills the tray while another choice does not;
//   Lookahead  scores each tap by what it does and by the best tap it leaves for the next move,
//              counting the tiles it uncovers (unknown faces as unmatched); among taps of equal
//              worth it prefers one whose triple the tiles in sight can complete, then one that
//              uncovers more tiles.
// Ties are broken at random. Play i of model m draws its choices from MixSeed(seed, m, i), so a
// rating depends only on the layout, the play count and the seed (not on the order plays run in).
// A play that gets stuck (tiles left but none uncovered, as tiles covering each other do) fails.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "levels/Layout.h"
#include "levels/Play.h"

namespace ts::levels {

enum class SkillModel : uint8_t { Random, Matcher, Lookahead };

inline constexpr std::array kSkillModels{SkillModel::Random, SkillModel::Matcher, SkillModel::Lookahead};

// "random", "matcher", "lookahead".
std::string_view SkillModelName(SkillModel model);

struct PassRate {
    uint32_t plays = 0;
    uint32_t passes = 0;
    double rate = 0;  // passes / plays (0 without plays)
    double low = 0;   // the Wilson score interval at 95 %
    double high = 1;
};

// The Wilson score interval of `passes` out of `plays` for the normal quantile `z`.
PassRate WilsonInterval(uint32_t passes, uint32_t plays, double z = 1.959963984540054);

struct RatingOptions {
    uint32_t plays = 1000;  // per model: a 95 % interval of at most ±0.031
    uint64_t seed = 0;
};

class DifficultyRater {
public:
    explicit DifficultyRater(const Layout& layout);

    size_t TileCount() const { return fresh_.Size(); }
    // One play by the model with its own random choices; true when it passes. `taps`, when
    // given, receives the tiles tapped (build-order indices).
    bool PlayOnce(SkillModel model, uint64_t playSeed, std::vector<TileIndex>* taps = nullptr) const;
    PassRate Rate(SkillModel model, const RatingOptions& options = {}) const;

private:
    Play fresh_;                      // the board before the first tap
    std::vector<uint32_t> picture_;   // per tile: its `Mold`, numbered densely from 0
    std::vector<uint8_t> faceShown_;  // per tile: the face shows while covered
    uint32_t pictureCount_ = 0;
};

}  // namespace ts::levels
