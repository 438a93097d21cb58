// Covering passes on the 294-tile sample and on a generated layout of about 2,000 tiles: the
// grid index against the straightforward scan over all tiles, in the same run.
//   FullPass  every tile on the board tested (the pass after the fly-in);
//   Tap       one tile leaves the board and the tiles under it are tested again; the taps follow
//             a winning play, and the board is rebuilt (untimed) when the play is over.

#include <benchmark/benchmark.h>

#include <memory>

#include "levels/CoverIndex.h"
#include "levels/CoverReference.h"
#include "levels/LevelGenerator.h"
#include "levels/SampleLevels.h"

namespace {

using namespace ts::levels;

struct Board {
    std::vector<TilePlace> places;
    std::vector<TileIndex> play;  // a winning tap order
};

const Board& SampleBoard() {
    static const Board board = [] {
        Board b;
        const Layout layout = SampleLayout(kLargeSampleKey);
        b.places = BoardPlaces(layout);
        Random random(1);
        std::vector<std::pair<int32_t, int32_t>> triples;
        for (const auto& entry : GetSampleLevel(kLargeSampleKey).blockTypeData) triples.push_back(entry);
        b.play = DealPictures(b.places, triples, {4, 0.3}, random)->plan;
        return b;
    }();
    return board;
}

const Board& LargeBoard() {
    static const Board board = [] {
        LevelShape shape = ShapeForLevel(30);
        shape.triples = 667;
        auto level = GenerateLayout(shape, 2026);
        return Board{BoardPlaces(level->layout), level->plan};
    }();
    return board;
}

const Board& BoardFor(const benchmark::State& state) {
    return state.range(0) == 0 ? SampleBoard() : LargeBoard();
}

template <typename Cover>
void FullPass(benchmark::State& state) {
    const Board& board = BoardFor(state);
    Cover cover(board.places);
    for (auto _ : state) benchmark::DoNotOptimize(cover.FullPass().size());
    state.counters["tiles"] = double(board.places.size());
}

template <typename Cover>
void Tap(benchmark::State& state) {
    const Board& board = BoardFor(state);
    auto cover = std::make_unique<Cover>(board.places);
    cover->FullPass();
    size_t next = 0;
    for (auto _ : state) {
        if (next == board.play.size()) {
            state.PauseTiming();
            cover = std::make_unique<Cover>(board.places);
            cover->FullPass();
            next = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(cover->Remove(board.play[next++]).size());
    }
    state.counters["tiles"] = double(board.places.size());
}

BENCHMARK(FullPass<CoverIndex>)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullPass<CoverReference>)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Tap<CoverIndex>)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Tap<CoverReference>)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
