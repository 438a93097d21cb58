#pragma once
// Level generation: a layout per level number and day, winnable by construction.
//
// The geometry comes first: layers of tiles on a 4-unit raster, each layer's grid shifted by half
// a tile against the one below (so each tile rests on up to four), centred and mirrored left to
// right, shrinking upwards; from level 4 on two piles of face-hidden tiles at row 52 step one unit
// per layer towards the middle. Then a removal order is drawn (a random tile among those
// uncovered, again and again) and the pictures are dealt along it: each tile either opens a new
// triple or continues an open one, never letting the tray of that play hold more than the level's
// limit. Taking the tiles in that order therefore wins, and the generator replays it by the tray
// rules before it answers. Higher levels have more tiles, layers, pictures, hidden faces and a
// fuller tray along the planned play.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Result.h"
#include "levels/Layout.h"
#include "levels/Random.h"

namespace ts::levels {

inline constexpr int32_t kMaxPictures = 24;  // the most pictures a generated level uses

struct LevelShape {
    int32_t triples = 6;      // tiles = 3 x triples
    int32_t layers = 2;       // at least this many layers
    int32_t pictures = 3;     // numbered 1 to pictures, each used
    int32_t pileHeight = 0;   // tiles in each of the two face-hidden piles
    int32_t trayLimit = 2;    // most tiles in the tray along the planned play (2 to 6)
    double openChance = 0;    // how often the planned play opens a new triple while others are open
    double hiddenChance = 0;  // share of the tiles covered at the start whose face is hidden
};

LevelShape ShapeForLevel(int32_t level);

struct GeneratedLevel {
    Layout layout;
    std::vector<TileIndex> plan;  // a winning play, build-order indices
};

Result<GeneratedLevel> GenerateLayout(const LevelShape& shape, uint64_t seed);

// The level for a day: deterministic from (level, day, seed). `day` counts days since 1970-01-01.
Result<GeneratedLevel> GenerateLevel(int32_t level, int64_t day, uint64_t seed = 0);

// Days since 1970-01-01 of a "YYYY-MM-DD" date; nothing for a malformed or impossible date.
std::optional<int64_t> ParseDay(std::string_view isoDate);

struct DealOptions {
    int32_t trayLimit = 2;
    double openChance = 0;
};

struct Deal {
    std::vector<int32_t> pictures;  // per tile, build order
    std::vector<TileIndex> plan;    // the removal order the deal was made along
};

// Deals pictures to the tiles: `triples` lists (picture, number of triples); their sum times 3 must
// be the number of tiles. Fails when the tiles cannot all be uncovered (tiles covering each other).
Result<Deal> DealPictures(std::span<const TilePlace> places,
                          std::span<const std::pair<int32_t, int32_t>> triples, const DealOptions& options,
                          Random& random);

}  // namespace ts::levels
