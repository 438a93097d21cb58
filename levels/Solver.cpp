/*
 * Searches for an order of taps that empties the board without filling the tray, optionally with
 * the triples cleared in a given order. Run first rejects layouts whose counts rule out a win,
 * then Search walks depth first: GatherMoves lists the taps to try, Take applies one and Untake
 * reverses it. The set of removed tiles fixes the whole state, since each picture has its removed
 * tiles modulo 3 in the tray, so a hash of that set is enough to remember states that failed. The
 * search ends with a win, with nothing left to try or with the node budget spent.
 */
#include "levels/Solver.h"

#include <algorithm>
#include <unordered_map>

#include "levels/CoverGraph.h"
#include "levels/Play.h"
#include "levels/Random.h"

namespace ts::levels {

namespace {

// Open-addressing set of 128-bit state hashes.
class StateSet {
public:
    // The size has to stay a power of two, because probing masks with size - 1; Grow keeps this by
    // doubling.
    StateSet() : slots_(1024) {}

    bool Contains(uint64_t a, uint64_t b) const {
        Normalise(a, b);
        // Stops at the first empty slot, which exists because Insert keeps at least half of the
        // table free.
        for (size_t i = a & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const Key& key = slots_[i];
            if (key.a == 0 && key.b == 0) return false;
            if (key.a == a && key.b == b) return true;
        }
    }

    void Insert(uint64_t a, uint64_t b) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        Normalise(a, b);
        Place(a, b);
    }

private:
    struct Key {
        uint64_t a = 0;
        uint64_t b = 0;
    };

    static void Normalise(uint64_t& a, uint64_t& b) {
        if (a == 0 && b == 0) a = 1;  // (0, 0) marks an empty slot
    }

    void Place(uint64_t a, uint64_t b) {
        for (size_t i = a & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            Key& key = slots_[i];
            if (key.a == a && key.b == b) return;
            if (key.a == 0 && key.b == 0) {
                key = {a, b};
                ++count_;
                return;
            }
        }
    }

    void Grow() {
        std::vector<Key> old(slots_.size() * 2);
        old.swap(slots_);
        // Place counts each key again, and each key has to be placed anew because the mask has
        // grown by one bit.
        count_ = 0;
        for (const Key& key : old) {
            if (key.a != 0 || key.b != 0) Place(key.a, key.b);
        }
    }

    std::vector<Key> slots_;
    size_t count_ = 0;
};

// Larger layouts are not searched: the cover graph of a layout piled on one spot grows with the
// square of its tiles.
constexpr size_t kMaxSolveTiles = 4096;

class TapSearch {
public:
    TapSearch(std::span<const TilePlace> places, std::span<const int32_t> pictures,
              std::span<const int32_t> clearOrder, bool ordered, const SolveLimits& limits)
        : graph_(places), limits_(limits), ordered_(ordered) {
        const size_t n = places.size();
        std::unordered_map<int32_t, uint32_t> dense;
        picture_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            // Pictures get dense numbers in order of appearance, 9, 4, 9 becoming 0, 1, 0, so that
            // the tables per picture can be plain vectors.
            auto [it, added] = dense.try_emplace(pictures[i], uint32_t(dense.size()));
            picture_[i] = it->second;
        }
        pictureCount_.assign(dense.size(), 0);
        for (uint32_t p : picture_) ++pictureCount_[p];
        for (int32_t picture : clearOrder) {
            auto it = dense.find(picture);
            order_.push_back(it == dense.end() ? UINT32_MAX : it->second);
        }
        tray_.assign(dense.size(), 0);
        available_.assign(dense.size(), 0);
        coverCount_.resize(n);
        removed_.assign(n, 0);
        position_.assign(n, -1);
        Random random(0x5eed'50f7'7a11'0001ull);
        zobristA_.resize(n);
        zobristB_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            zobristA_[i] = random.Next();
            zobristB_[i] = random.Next();
            coverCount_[i] = graph_.CoverCount(TileIndex(i));
            if (coverCount_[i] == 0) AddUncovered(TileIndex(i));
        }
    }

    SolveResult Run() {
        SolveResult result;
        bool feasible = true;
        // A picture with 4 tiles would leave one in the tray for good, so no play could win.
        for (uint32_t count : pictureCount_) feasible = feasible && count % 3 == 0;
        if (ordered_) {
            // The order must name every triple of the layout exactly once.
            std::vector<uint32_t> triples(pictureCount_.size(), 0);
            for (uint32_t p : order_) {
                if (p == UINT32_MAX)
                    feasible = false;
                else
                    ++triples[p];
            }
            for (size_t p = 0; p < triples.size(); ++p)
                feasible = feasible && triples[p] * 3 == pictureCount_[p];
        }
        if (!feasible) {
            result.status = SolveStatus::Unsolvable;
            return result;
        }
        const bool won = Search();
        result.nodes = nodes_;
        if (won) {
            result.status = SolveStatus::Solved;
            result.taps = path_;
        } else {
            result.status = aborted_ ? SolveStatus::Unknown : SolveStatus::Unsolvable;
        }
        return result;
    }

private:
    struct Move {
        int64_t score;
        TileIndex tile;
    };

    void AddUncovered(TileIndex tile) {
        position_[tile] = int32_t(uncovered_.size());
        uncovered_.push_back(tile);
        ++available_[picture_[tile]];
    }

    void DropUncovered(TileIndex tile) {
        const int32_t at = position_[tile];
        const TileIndex last = uncovered_.back();
        // The last entry fills the gap. When `tile` is itself the last one, the next line writes
        // its old index back, so the -1 has to be set afterwards.
        uncovered_[size_t(at)] = last;
        position_[last] = at;
        uncovered_.pop_back();
        position_[tile] = -1;
        --available_[picture_[tile]];
    }

    void Take(TileIndex tile) {
        DropUncovered(tile);
        removed_[tile] = 1;
        ++taken_;
        // XOR gives the same hash for the same removed tiles in whatever order they went, and
        // applying it again in Untake restores the old value.
        hashA_ ^= zobristA_[tile];
        hashB_ ^= zobristB_[tile];
        for (TileIndex lower : graph_.CoveredBy(tile)) {
            if (--coverCount_[lower] == 0) AddUncovered(lower);
        }
        const uint32_t p = picture_[tile];
        if (tray_[p] == 2) {
            tray_[p] = 0;
            traySize_ -= 2;
            ++clears_;
        } else {
            ++tray_[p];
            ++traySize_;
        }
    }

    // Undoes the latest Take; calls have to nest like a stack, or the cover counts and the tray
    // would no longer match the board.
    void Untake(TileIndex tile) {
        const uint32_t p = picture_[tile];
        // Take leaves 1 or 2 of the picture unless it cleared a triple, so 0 means two tiles have
        // to come back.
        if (tray_[p] == 0) {
            tray_[p] = 2;
            traySize_ += 2;
            --clears_;
        } else {
            --tray_[p];
            --traySize_;
        }
        const auto lowers = graph_.CoveredBy(tile);
        for (size_t i = lowers.size(); i-- > 0;) {
            const TileIndex lower = lowers[i];
            if (coverCount_[lower]++ == 0) DropUncovered(lower);
        }
        hashA_ ^= zobristA_[tile];
        hashB_ ^= zobristB_[tile];
        --taken_;
        removed_[tile] = 0;
        AddUncovered(tile);
    }

    bool CoversNothing(TileIndex tile) const {
        for (TileIndex lower : graph_.CoveredBy(tile)) {
            if (!removed_[lower]) return false;
        }
        return true;
    }

    // Gathers the legal taps of the current state, best first, into moves_ from `first` on.
    void GatherMoves(size_t first) {
        seenLeaf_.assign(pictureCount_.size(), 0);
        for (TileIndex tile : uncovered_) {
            const uint32_t p = picture_[tile];
            const int inTray = tray_[p];
            if (inTray == 2) {
                // This tap would complete a triple, so in an ordered search it is legal only when
                // p is the next picture asked for.
                if (ordered_ && (clears_ >= order_.size() || order_[clears_] != p)) continue;
            } else if (traySize_ + 1 >= kTraySlots) {
                continue;  // would overflow the tray
            }
            // Uncovered tiles of one picture that cover nothing are interchangeable: each leaves
            // the same tray and uncovers nothing, so one of them is tried.
            if (CoversNothing(tile)) {
                if (seenLeaf_[p]) continue;
                seenLeaf_[p] = 1;
            }
            // Clearing comes first, then pictures that the tray and the uncovered tiles, `tile`
            // included, can complete. One in the tray, two uncovered, one tile unlocked and four
            // covered gives 100,000 + 10,000 + 100 + 4 = 110,104; with just one uncovered the same
            // tile scores 10,104.
            int64_t score = 0;
            if (inTray == 2) {
                score = 1'000'000;
            } else if (inTray + int(available_[p]) >= 3) {
                score = 100'000 + inTray * 10'000;
            } else {
                score = inTray * 10'000;
            }
            if (ordered_ && clears_ < order_.size() && p == order_[clears_]) score += 50'000;
            int unlocks = 0;
            for (TileIndex lower : graph_.CoveredBy(tile)) unlocks += coverCount_[lower] == 1 ? 1 : 0;
            score += unlocks * 100 + int64_t(graph_.CoveredBy(tile).size());
            moves_.push_back({score, tile});
        }
        std::sort(moves_.begin() + std::ptrdiff_t(first), moves_.end(), [](const Move& a, const Move& b) {
            return a.score != b.score ? a.score > b.score : a.tile < b.tile;
        });
    }

    // Depth-first search without recursion (a play is as deep as the layout has tiles).
    bool Search() {
        struct Frame {
            size_t first;  // this state's moves in moves_: [first, last)
            size_t last;
            size_t next;
        };
        std::vector<Frame> stack;
        // Enters the current state: true when it is won; otherwise pushes its frame unless the
        // state is known to fail or the budget is spent.
        const auto enter = [&]() {
            // An empty board means an empty tray as well, because Run let through only counts
            // divisible by 3 and each third equal tile clears.
            if (taken_ == removed_.size()) return true;
            if (failed_.Contains(hashA_, hashB_)) return false;
            if (++nodes_ > limits_.nodeBudget) {
                aborted_ = true;
                return false;
            }
            const size_t first = moves_.size();
            GatherMoves(first);
            stack.push_back({first, moves_.size(), first});
            return false;
        };
        if (enter()) return true;
        while (!stack.empty() && !aborted_) {
            const size_t depth = stack.size();
            // This reference must not be used after enter, whose push_back may move the frames.
            Frame& frame = stack.back();
            if (frame.next < frame.last) {
                const TileIndex tile = moves_[frame.next++].tile;
                Take(tile);
                path_.push_back(tile);
                if (enter()) return true;
                if (stack.size() == depth) {  // the move led nowhere new: take it back
                    path_.pop_back();
                    Untake(tile);
                }
                continue;
            }
            // Every move of this state failed.
            moves_.resize(frame.first);
            stack.pop_back();
            // Has to run before Untake, while the hash still describes the state whose moves all
            // failed. A spent budget ends the loop first, so no half-searched state is recorded.
            failed_.Insert(hashA_, hashB_);
            if (!stack.empty()) {
                const TileIndex tile = path_.back();
                path_.pop_back();
                Untake(tile);
            }
        }
        return false;
    }

    CoverGraph graph_;
    SolveLimits limits_;
    bool ordered_;
    std::vector<uint32_t> picture_;
    std::vector<uint32_t> pictureCount_;
    std::vector<uint32_t> order_;
    // Tiles per picture in the tray, 0 to 2; the order of the slots is left out because it has no
    // effect on winning.
    std::vector<uint8_t> tray_;
    std::vector<uint32_t> available_;
    std::vector<uint32_t> coverCount_;
    std::vector<uint8_t> removed_;
    // Index of each tile in uncovered_, or -1, which lets DropUncovered remove a tile without
    // looking for it.
    std::vector<int32_t> position_;
    std::vector<TileIndex> uncovered_;
    std::vector<uint64_t> zobristA_, zobristB_;
    std::vector<uint8_t> seenLeaf_;
    std::vector<Move> moves_;
    std::vector<TileIndex> path_;
    StateSet failed_;
    uint64_t hashA_ = 0, hashB_ = 0;
    size_t taken_ = 0;
    int traySize_ = 0;
    size_t clears_ = 0;
    uint64_t nodes_ = 0;
    bool aborted_ = false;
};

}  // namespace

SolveResult Solve(std::span<const TilePlace> places, std::span<const int32_t> pictures,
                  const SolveLimits& limits) {
    // A layout above the limit gets a default result before its cover graph is built.
    if (places.size() > kMaxSolveTiles) return {};
    return TapSearch(places, pictures, {}, false, limits).Run();
}

SolveResult Solve(const Layout& layout, const SolveLimits& limits) {
    const auto places = BoardPlaces(layout);
    const auto pictures = BoardPictures(layout);
    return Solve(places, pictures, limits);
}

SolveResult SolveWithClearOrder(std::span<const TilePlace> places, std::span<const int32_t> pictures,
                                std::span<const int32_t> clearOrder, const SolveLimits& limits) {
    if (places.size() > kMaxSolveTiles) return {};
    return TapSearch(places, pictures, clearOrder, true, limits).Run();
}

}  // namespace ts::levels
