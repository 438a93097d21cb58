#include "levels/Difficulty.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "levels/Random.h"

namespace ts::levels {

namespace {

// What a tap is worth to the scoring models.
constexpr int kWin = 1000;
constexpr int kClear = 3;
constexpr int kPair = 1;
constexpr int kSingle = 0;
constexpr int kLoss = -1000;
constexpr uint32_t kNotOpen = std::numeric_limits<uint32_t>::max();

// A tile of a picture with `inTray` equal tiles in a tray holding `traySize` tiles.
int TapValue(uint32_t inTray, int traySize) {
    if (inTray >= 2) return kClear;
    if (traySize + 1 >= kTraySlots) return kLoss;
    return inTray == 1 ? kPair : kSingle;
}

// A tile whose face the player does not know yet.
int UnknownValue(int traySize) {
    return traySize + 1 >= kTraySlots ? kLoss : kSingle;
}

// Picks uniformly among the best-scored candidates seen so far, in one pass.
struct BestPick {
    int score = std::numeric_limits<int>::min();
    uint32_t ties = 0;
    TileIndex tile = 0;

    void Offer(TileIndex candidate, int candidateScore, Random& random) {
        if (candidateScore > score) {
            score = candidateScore;
            ties = 1;
            tile = candidate;
        } else if (candidateScore == score && random.Below(++ties) == 0) {
            tile = candidate;
        }
    }
};

}  // namespace

std::string_view SkillModelName(SkillModel model) {
    switch (model) {
        case SkillModel::Random:
            return "random";
        case SkillModel::Matcher:
            return "matcher";
        case SkillModel::Lookahead:
            return "lookahead";
    }
    return "unknown";
}

PassRate WilsonInterval(uint32_t passes, uint32_t plays, double z) {
    PassRate result;
    result.plays = plays;
    result.passes = std::min(passes, plays);
    if (plays == 0) return result;
    const double n = plays;
    const double p = double(result.passes) / n;
    const double z2 = z * z;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    result.rate = p;
    result.low = std::clamp(centre - half, 0.0, 1.0);
    result.high = std::clamp(centre + half, 0.0, 1.0);
    // The interval always holds the observed rate; rounding must not push a bound past it.
    result.low = std::min(result.low, p);
    result.high = std::max(result.high, p);
    return result;
}

DifficultyRater::DifficultyRater(const Layout& layout) : fresh_(layout) {
    std::unordered_map<int32_t, uint32_t> dense;
    for (const auto* tile : BoardTiles(layout)) {
        const auto [it, added] = dense.try_emplace(tile->Mold, uint32_t(dense.size()));
        picture_.push_back(it->second);
        faceShown_.push_back(tile->MoldType <= 1 ? 1 : 0);
    }
    pictureCount_ = uint32_t(dense.size());
}

namespace {

// One simulated play: the board through Play, and what the player knows of it.
class Player {
public:
    Player(const Play& fresh, const std::vector<uint32_t>& picture, const std::vector<uint8_t>& faceShown,
           uint32_t pictureCount, uint64_t seed)
        : play_(fresh),
          picture_(picture),
          random_(seed),
          known_(faceShown),
          openAt_(fresh.Size(), kNotOpen),
          openCount_(pictureCount, 0),
          inTray_(pictureCount, 0),
          bestOpen_(pictureCount, 0),
          bestOpenStamp_(pictureCount, 0) {
        for (TileIndex tile = 0; tile < play_.Size(); ++tile) {
            if (play_.CoversLeft(tile) == 0) Open(tile);
        }
    }

    bool Run(SkillModel model, std::vector<TileIndex>* taps) {
        while (!play_.IsWon()) {
            if (open_.empty()) return false;
            TileIndex tile = 0;
            switch (model) {
                case SkillModel::Random:
                    tile = open_[random_.Below(uint32_t(open_.size()))];
                    break;
                case SkillModel::Matcher:
                    tile = PickMatching();
                    break;
                case SkillModel::Lookahead:
                    tile = PickLookingAhead();
                    break;
            }
            if (taps != nullptr) taps->push_back(tile);
            if (!Tap(tile)) return false;
        }
        return true;
    }

private:
    void Open(TileIndex tile) {
        openAt_[tile] = uint32_t(open_.size());
        open_.push_back(tile);
        known_[tile] = 1;  // an uncovered tile shows its face
        ++openCount_[picture_[tile]];
    }

    // False when the tap lost the level.
    bool Tap(TileIndex tile) {
        const Play::Tap tap = play_.TapTile(tile);
        const uint32_t picture = picture_[tile];
        const uint32_t at = openAt_[tile];
        openAt_[open_.back()] = at;
        open_[at] = open_.back();
        open_.pop_back();
        openAt_[tile] = kNotOpen;
        --openCount_[picture];
        if (tap == Play::Tap::Lost || tap == Play::Tap::Refused) return false;
        if (tap == Play::Tap::Cleared) {
            inTray_[picture] = 0;
            traySize_ -= 2;
        } else {
            ++inTray_[picture];
            ++traySize_;
        }
        for (TileIndex lower : play_.CoveredBy(tile)) {
            if (play_.CoversLeft(lower) == 0 && openAt_[lower] == kNotOpen) Open(lower);
        }
        return true;
    }

    TileIndex PickMatching() {
        BestPick best;
        for (TileIndex tile : open_) best.Offer(tile, TapValue(inTray_[picture_[tile]], traySize_), random_);
        return best.tile;
    }

    TileIndex PickLookingAhead() {
        ++stamp_;
        openPictures_.clear();
        for (uint32_t picture = 0; picture < openCount_.size(); ++picture) {
            if (openCount_[picture] > 0) openPictures_.push_back(picture);
        }
        BestPick best;
        for (TileIndex tile : open_) best.Offer(tile, LookaheadScore(tile), random_);
        return best.tile;
    }

    // The tap's own value plus the best value of the tap after it, among the tiles then uncovered
    // whose faces the player knows now.
    int LookaheadScore(TileIndex tile) {
        const uint32_t picture = picture_[tile];
        const uint32_t inTray = inTray_[picture];
        const int value = TapValue(inTray, traySize_);
        if (value == kLoss) return kLoss * 100;
        const int traySize = inTray >= 2 ? traySize_ - 2 : traySize_ + 1;
        const uint32_t inTrayAfter = inTray >= 2 ? 0 : inTray + 1;
        if (play_.TilesLeft() == 1 && traySize == 0) return (value + kWin) * 100;

        const auto valueAfter = [&](uint32_t other) {
            return TapValue(other == picture ? inTrayAfter : inTray_[other], traySize);
        };
        // The best among the tiles uncovered now depends only on the tapped tile's picture.
        if (bestOpenStamp_[picture] != stamp_) {
            int bestOpen = std::numeric_limits<int>::min();
            for (uint32_t other : openPictures_) {
                if (other == picture && openCount_[other] < 2) continue;
                bestOpen = std::max(bestOpen, valueAfter(other));
            }
            bestOpen_[picture] = bestOpen;
            bestOpenStamp_[picture] = stamp_;
        }
        int next = bestOpen_[picture];
        int uncovered = 0, samePicture = 0;
        for (TileIndex lower : play_.CoveredBy(tile)) {
            if (play_.CoversLeft(lower) != 1) continue;  // stays covered
            ++uncovered;
            if (known_[lower] && picture_[lower] == picture) ++samePicture;
            next = std::max(next, known_[lower] ? valueAfter(picture_[lower]) : UnknownValue(traySize));
        }
        if (next == std::numeric_limits<int>::min()) next = 0;  // nothing uncovered after it
        // Among taps of equal worth: one whose triple can be completed from the tiles in sight,
        // then one that uncovers more of the board.
        const bool completable = inTray >= 2 || openCount_[picture] - 1 + uint32_t(samePicture) >= 2 - inTray;
        return (value + next) * 100 + (completable ? 10 : 0) + std::min(uncovered, 9);
    }

    Play play_;
    const std::vector<uint32_t>& picture_;
    Random random_;
    std::vector<uint8_t> known_;
    std::vector<TileIndex> open_;
    std::vector<uint32_t> openAt_;
    std::vector<uint32_t> openCount_;
    std::vector<uint32_t> inTray_;
    int traySize_ = 0;
    std::vector<uint32_t> openPictures_;
    std::vector<int> bestOpen_;
    std::vector<uint32_t> bestOpenStamp_;
    uint32_t stamp_ = 0;
};

}  // namespace

bool DifficultyRater::PlayOnce(SkillModel model, uint64_t playSeed, std::vector<TileIndex>* taps) const {
    Player player(fresh_, picture_, faceShown_, pictureCount_, playSeed);
    return player.Run(model, taps);
}

PassRate DifficultyRater::Rate(SkillModel model, const RatingOptions& options) const {
    uint32_t passes = 0;
    for (uint32_t play = 0; play < options.plays; ++play) {
        if (PlayOnce(model, MixSeed({options.seed, uint64_t(model), play}))) ++passes;
    }
    return WilsonInterval(passes, options.plays);
}

}  // namespace ts::levels
