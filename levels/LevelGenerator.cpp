/*
 * Builds a level that can be won, working backwards from a play. GenerateLayout places tiles
 * without pictures, then DealPictures draws an order in which they can be removed and deals
 * triples along it, so that order becomes the winning plan. The pictures are written back by
 * build-order index, some covered faces are hidden, and the plan is replayed as a check. One
 * Random runs through all steps, so adding, dropping or reordering a draw changes the layout that
 * a given seed makes.
 */
#include "levels/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "levels/CoverGraph.h"
#include "levels/Play.h"

namespace ts::levels {

namespace {

constexpr int32_t kPileRow = 52;
// Columns 4 and 52 are mirror images, since a tile at col reflects to 56 - col.
constexpr int32_t kLastColumn = kBoardColumns - kTileWidth - 4;  // 52: the raster keeps 4 units clear

struct Spot {
    int32_t col;
    int32_t row;
};

// The raster of one layer: offset 0 or 4 on both axes, tiles 8 units apart (side by side, and
// resting on the next row by the 1-unit edge strip, so tiles of one layer never cover each other).
std::vector<Spot> LayerGrid(bool shifted, int32_t lastRow) {
    std::vector<Spot> spots;
    const int32_t offset = shifted ? 4 : 0;
    // An unshifted grid has 7 columns (4 to 52), a shifted one 6 (8 to 48). Both have 7 rows when
    // lastRow is 52, and 6 when it is 44, so a layer holds 49 or 42 tiles without piles and 42 or
    // 36 with them.
    for (int32_t row = offset; row <= lastRow; row += 8) {
        for (int32_t col = 4 + offset; col <= kLastColumn - offset; col += 8) spots.push_back({col, row});
    }
    return spots;
}

// Picks `count` spots of a layer, nearest the middle first, keeping the layer mirrored left to
// right as far as the count allows.
std::vector<Spot> PickSpots(const std::vector<Spot>& grid, size_t count, double middleRow, Random& random) {
    struct Pair {
        double score;
        Spot left;
        bool single;
    };
    std::vector<Pair> pairs;
    const int32_t mirror = kBoardColumns - kTileWidth;  // col <-> 56 - col
    for (const Spot& spot : grid) {
        // Only the left half and the middle column are scored; a right-hand spot comes in as the
        // mirror of its left one.
        if (spot.col > mirror - spot.col) continue;
        const double dx = (spot.col + kTileWidth / 2.0) - kBoardColumns / 2.0;
        const double dy = (spot.row + kTileHeight / 2.0) - middleRow;
        // Vertical distance weighs more, which favours spots in the middle rows, and up to 9 units
        // of noise roughen the outline. A spot at column 28 is its own mirror and counts as a
        // single.
        pairs.push_back(
            {std::sqrt(dx * dx + dy * dy * 1.3) + random.Unit() * 9.0, spot, spot.col == mirror - spot.col});
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        if (a.score != b.score) return a.score < b.score;
        // Equal scores fall back to the position, so the result does not depend on how std::sort
        // treats ties.
        return a.left.row != b.left.row ? a.left.row < b.left.row : a.left.col < b.left.col;
    });
    std::vector<Spot> picked;
    std::vector<uint8_t> used(pairs.size(), 0);
    for (size_t i = 0; i < pairs.size() && picked.size() < count; ++i) {
        const size_t room = count - picked.size();
        // With room for just one tile, pairs are passed over while the loop looks for a middle
        // spot further out.
        if (pairs[i].single || room >= 2) {
            used[i] = 1;
            picked.push_back(pairs[i].left);
            if (!pairs[i].single) picked.push_back({mirror - pairs[i].left.col, pairs[i].left.row});
        }
    }
    // One spot short and no middle spot left: break the mirror once.
    for (size_t i = 0; i < pairs.size() && picked.size() < count; ++i) {
        if (!used[i]) picked.push_back(pairs[i].left);
    }
    // A tile's place in its layer is also its stacking and build order, so the spots go back to
    // reading order instead of order of choice.
    std::sort(picked.begin(), picked.end(),
              [](const Spot& a, const Spot& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    return picked;
}

std::string TileId(int32_t layer, int32_t col, int32_t row) {
    return std::to_string(layer) + "-" + std::to_string(col) + "-" + std::to_string(row);
}

}  // namespace

LevelShape ShapeForLevel(int32_t level) {
    LevelShape shape;
    if (level <= 1) return shape;  // 18 tiles, 2 layers, 3 pictures, one triple at a time
    // Widened to 64 bits so that 6 * (n - 1) cannot overflow for a huge level number. Level 2 gets
    // 12 triples, 4 layers and tray limit 3; the triples reach their cap of 100 at level 17.
    const int64_t n = level;
    shape.triples = int32_t(std::min<int64_t>(100, 6 + 6 * (n - 1)));
    shape.layers = int32_t(std::min<int64_t>(30, 2 + n));
    shape.pictures = int32_t(std::min<int64_t>({kMaxPictures, 3 + n, shape.triples}));
    shape.pileHeight = n >= 4 ? int32_t(std::min<int64_t>(12, n - 2)) : 0;
    shape.trayLimit = int32_t(std::min<int64_t>(6, 2 + n / 2));
    shape.openChance = std::min(0.7, 0.1 * double(n - 1));
    shape.hiddenChance = std::min(0.5, 0.05 * double(n - 1));
    return shape;
}

// Works in two passes: first a removal order from the cover graph alone, then pictures along that
// order. `triples` pairs each picture with its number of triples, which together must fill the
// tiles exactly. The plan and the pictures use the indices of `places`.
Result<Deal> DealPictures(std::span<const TilePlace> places,
                          std::span<const std::pair<int32_t, int32_t>> triples, const DealOptions& options,
                          Random& random) {
    const size_t n = places.size();
    int64_t tripleCount = 0;
    for (const auto& [picture, count] : triples) {
        if (count < 0) return Fail("negative triple count for picture " + std::to_string(picture));
        tripleCount += count;
    }
    if (size_t(tripleCount) * 3 != n) {
        return Fail(std::to_string(n) + " tiles cannot hold " + std::to_string(tripleCount) + " triples");
    }
    // The upper bound leaves a tray slot free after each planned tap. The lower bound is needed
    // too: with a limit of 1 a triple could not even be started.
    const int limit = std::clamp(options.trayLimit, 2, kTraySlots - 1);

    // A removal order: a random uncovered tile, again and again.
    const CoverGraph graph(places);
    std::vector<uint32_t> coverCount(n);
    std::vector<TileIndex> uncovered;
    for (TileIndex tile = 0; tile < n; ++tile) {
        coverCount[tile] = graph.CoverCount(tile);
        if (coverCount[tile] == 0) uncovered.push_back(tile);
    }
    Deal deal;
    deal.pictures.assign(n, 0);
    deal.plan.reserve(n);
    while (!uncovered.empty()) {
        const size_t at = random.Below(uint32_t(uncovered.size()));
        const TileIndex tile = uncovered[at];
        // Order in this list carries no meaning, so the last entry fills the gap instead of
        // shifting the rest.
        uncovered[at] = uncovered.back();
        uncovered.pop_back();
        deal.plan.push_back(tile);
        for (TileIndex lower : graph.CoveredBy(tile)) {
            // A tile joins the list when the last tile covering it is gone. Tiles that cover each
            // other in a ring never reach zero, which leaves the plan short and is caught below.
            if (--coverCount[lower] == 0) uncovered.push_back(lower);
        }
    }
    if (deal.plan.size() != n) return Fail("some tiles cover each other and can never be uncovered");

    // Deal along the order. Each open triple has its own picture, so the tray of the planned play
    // holds exactly the open triples' tiles. A state is kept only when the tray stays within the
    // limit and, when it is full to the limit, some triple waits for its third tile.
    struct Open {
        int32_t picture;
        int count;
    };
    std::vector<Open> open;
    std::vector<std::pair<int32_t, int32_t>> quota(triples.begin(), triples.end());
    int traySize = 0;
    // Before each step the tiles left equal `need` plus three for each unopened triple, so the
    // quotas and the plan run out together.
    size_t need = 0;  // tiles still needed to complete the open triples
    const auto hasPair = [&open](int skip) {
        for (size_t i = 0; i < open.size(); ++i) {
            if (int(i) != skip && open[i].count == 2) return true;
        }
        return false;
    };
    for (size_t step = 0; step < n; ++step) {
        const size_t remainingAfter = n - step - 1;
        // Pictures that may open a triple: some triples left and none of it open.
        std::vector<size_t> openable;
        int64_t weight = 0;
        for (size_t q = 0; q < quota.size(); ++q) {
            if (quota[q].second <= 0) continue;
            // A picture that is already open is left out: two open triples of one picture would
            // mix in the tray, and `traySize` would no longer match it.
            const bool isOpen = std::any_of(open.begin(), open.end(),
                                            [&](const Open& o) { return o.picture == quota[q].first; });
            if (!isOpen) {
                openable.push_back(q);
                weight += quota[q].second;
            }
        }
        // With limit 3 and two single tiles in the tray, opening a third triple would fill it with
        // no pair to finish, so that is refused. Pairing one of the singles also makes 3 but
        // leaves a pair, so that is allowed.
        const bool canOpen = !openable.empty() && need + 2 <= remainingAfter && traySize + 1 <= limit &&
                             (traySize + 1 <= limit - 1 || hasPair(-1));
        std::vector<size_t> continuable;
        for (size_t i = 0; i < open.size(); ++i) {
            // A third tile clears its triple, so the tray loses the two already there; any other
            // tile adds one.
            const int size = traySize + (open[i].count == 2 ? -2 : 1);
            const bool pairLeft = open[i].count == 1 || hasPair(int(i));
            if (size <= limit && (size <= limit - 1 || pairLeft)) continuable.push_back(i);
        }
        const TileIndex tile = deal.plan[step];
        // The chance is drawn only when both moves are possible. An open chance of 0 therefore
        // finishes each triple before the next one starts.
        if (canOpen && (continuable.empty() || random.Chance(options.openChance))) {
            // Weighted by triples left: with quotas 2 and 1, picks 0 and 1 take the first picture
            // and pick 2 takes the second.
            int64_t pick = random.Below(uint32_t(weight));
            size_t q = openable.front();
            for (size_t candidate : openable) {
                pick -= quota[candidate].second;
                if (pick < 0) {
                    q = candidate;
                    break;
                }
            }
            --quota[q].second;
            open.push_back({quota[q].first, 1});
            deal.pictures[tile] = quota[q].first;
            traySize += 1;
            need += 2;
        } else if (!continuable.empty()) {
            const size_t i = continuable[random.Below(uint32_t(continuable.size()))];
            deal.pictures[tile] = open[i].picture;
            --need;
            if (++open[i].count == 3) {
                open.erase(open.begin() + std::ptrdiff_t(i));
                traySize -= 2;
            } else {
                traySize += 1;
            }
        } else {
            return Fail("dealing ran out of moves");  // cannot happen from a kept state
        }
    }
    return deal;
}

Result<GeneratedLevel> GenerateLayout(const LevelShape& shape, uint64_t seed) {
    if (shape.triples < 1 || shape.triples > 100'000) return Fail("triples out of range");
    if (shape.pictures < 1 || shape.pictures > shape.triples) return Fail("pictures out of range");
    Random random(seed);
    const int32_t tiles = shape.triples * 3;
    // Two piles of at most a sixth of the tiles each leave at least two thirds for the raster. At
    // the cap of 20 the piles end at columns 23 and 33, so they do not meet.
    const int32_t pileHeight = std::clamp(shape.pileHeight, 0, std::min(20, tiles / 6));
    const int32_t raster = tiles - 2 * pileHeight;
    // With piles the raster stops at row 44, leaving the bottom row to them.
    const int32_t lastRow = pileHeight > 0 ? kPileRow - 8 : kPileRow;
    const double middleRow = (lastRow + kTileHeight) / 2.0;

    // Tiles per layer: a pyramid, each layer within its raster's capacity.
    const bool firstShifted = random.Chance(0.5);
    const auto capacity = [&](int32_t layer) {
        return int32_t(LayerGrid(((layer - 1) % 2 == 1) != firstShifted, lastRow).size());
    };
    int32_t layerCount = std::max(shape.layers, 1);
    // Layers are added until the raster tiles fit, so the level can have more layers than the
    // shape asks for. Without this the hand-out of leftover tiles below would never end.
    while (true) {
        int64_t room = 0;
        for (int32_t layer = 1; layer <= layerCount; ++layer) room += capacity(layer);
        if (room >= raster) break;
        ++layerCount;
    }
    std::vector<int32_t> perLayer(size_t(layerCount), 0);
    {
        double total = 0;
        std::vector<double> weights;
        for (int32_t layer = 1; layer <= layerCount; ++layer) {
            // The lowest layer weighs about twice the top one. For 4 layers the weights are 6, 5,
            // 4 and 3, so 36 tiles split into 12, 10, 8 and 6.
            weights.push_back(double(layerCount - layer + 1) + layerCount / 2.0);
            total += weights.back();
        }
        int32_t placed = 0;
        for (int32_t layer = 1; layer <= layerCount; ++layer) {
            const auto want = int32_t(std::floor(raster * weights[size_t(layer - 1)] / total));
            perLayer[size_t(layer - 1)] = std::min(want, capacity(layer));
            placed += perLayer[size_t(layer - 1)];
        }
        // The rest goes to the lowest layers with room.
        for (int32_t layer = 1; placed < raster; layer = layer % layerCount + 1) {
            if (perLayer[size_t(layer - 1)] < capacity(layer)) {
                ++perLayer[size_t(layer - 1)];
                ++placed;
            }
        }
        // A shifted grid has no middle column, so it stays mirrored only with an even count: trade
        // one tile with a layer that has a middle column.
        const auto shiftedLayer = [&](int32_t layer) { return ((layer - 1) % 2 == 1) != firstShifted; };
        for (int32_t layer = 1; layer <= layerCount; ++layer) {
            int32_t& count = perLayer[size_t(layer - 1)];
            if (!shiftedLayer(layer) || count % 2 == 0) continue;
            for (int32_t other = 1; other <= layerCount; ++other) {
                int32_t& otherCount = perLayer[size_t(other - 1)];
                if (shiftedLayer(other)) continue;
                // Either direction keeps the total unchanged. If no unshifted layer can trade, the
                // count stays odd and PickSpots breaks the mirror once.
                if (count < capacity(layer) && otherCount > 0) {
                    ++count;
                    --otherCount;
                    break;
                }
                if (count > 0 && otherCount < capacity(other)) {
                    --count;
                    ++otherCount;
                    break;
                }
            }
        }
    }

    GeneratedLevel level;
    // Piles may be taller than the raster, in which case the upper layers hold only pile tiles.
    const int32_t layersWithPiles = std::max(layerCount, pileHeight);
    for (int32_t layer = 1; layer <= layersWithPiles; ++layer) {
        LayoutLayer items;
        items.LayerNum = layer;
        if (layer <= layerCount) {
            const bool shifted = ((layer - 1) % 2 == 1) != firstShifted;
            for (const Spot& spot : PickSpots(LayerGrid(shifted, lastRow),
                                              size_t(perLayer[size_t(layer - 1)]), middleRow, random)) {
                items.LayerItems.push_back(
                    {TileId(layer, spot.col, spot.row), layer, spot.col, spot.row, 0, 1});
            }
        }
        if (layer <= pileHeight) {
            // Each pile steps one column towards the middle per layer, so a tile leaves a one-unit
            // strip of the one below uncovered. `MoldType` 2 hides its face from the start.
            for (const int32_t col : {4 + (layer - 1), kLastColumn - (layer - 1)}) {
                items.LayerItems.push_back({TileId(layer, col, kPileRow), layer, col, kPileRow, 0, 2});
            }
        }
        // Empty layers are dropped but the others keep their numbers, so `LayerNum` need not
        // follow the position in `LayerDatas`.
        if (!items.LayerItems.empty()) level.layout.LayerDatas.push_back(std::move(items));
    }

    std::vector<std::pair<int32_t, int32_t>> triples;
    for (int32_t picture = 1; picture <= shape.pictures; ++picture) {
        // The first pictures take the remainder: 12 triples over 5 pictures become 3, 3, 2, 2 and
        // 2.
        triples.emplace_back(picture,
                             shape.triples / shape.pictures + (picture <= shape.triples % shape.pictures));
    }
    // Taken once all tiles are placed, since the deal, the graph and the loop below share these
    // indices. Adding or reordering tiles after this would put pictures on the wrong tiles.
    const auto places = BoardPlaces(level.layout);
    auto deal = DealPictures(places, triples, {shape.trayLimit, shape.openChance}, random);
    if (!deal) return Fail(deal.error());

    const CoverGraph graph(places);
    TileIndex index = 0;
    for (auto& layer : level.layout.LayerDatas) {
        for (auto& tile : layer.LayerItems) {
            tile.Mold = deal->pictures[index];
            // Tiles uncovered at the start keep their faces, and pile tiles are already hidden;
            // neither uses up a random draw.
            if (tile.MoldType == 1 && graph.CoverCount(index) > 0 && random.Chance(shape.hiddenChance)) {
                tile.MoldType = 2;
            }
            ++index;
        }
    }
    level.plan = std::move(deal->plan);
    if (PlayTaps(level.layout, level.plan).outcome != PlayOutcome::Won) {
        return Fail("the planned play does not win");  // a generator fault, never a layout to hand out
    }
    return level;
}

Result<GeneratedLevel> GenerateLevel(int32_t level, int64_t day, uint64_t seed) {
    if (level < 1) return Fail("level must be 1 or more");
    return GenerateLayout(ShapeForLevel(level), MixSeed({uint64_t(level), uint64_t(day), seed}));
}

// Gives the days since 1970-01-01, or nothing unless the text is exactly YYYY-MM-DD and names a
// real date.
std::optional<int64_t> ParseDay(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto number = [&](size_t from, size_t count) -> int {
        int value = 0;
        for (size_t i = from; i < from + count; ++i) {
            // The -1 for a non-digit fails the range checks below, so it needs no check of its
            // own.
            if (text[i] < '0' || text[i] > '9') return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1) return std::nullopt;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
    // Days from the civil date (proleptic Gregorian).
    const int64_t y = year - (month <= 2 ? 1 : 0);
    // January of year 0 makes y = -1. Division truncates towards zero, so 399 is subtracted first
    // to reach era -1.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    // March becomes month 0 and February month 11; the 153 / 5 factor reproduces the 31 and 30 day
    // pattern, so April 1 is day 31.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace ts::levels
