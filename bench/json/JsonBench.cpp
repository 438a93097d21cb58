// The wire path of the largest regular answer: a start-game layout of 300 tiles, read from JSON
// into records, written back, and the whole answer path (envelope, Base64, Triple DES, records).

#include <benchmark/benchmark.h>

#include "core/JsonHelper.h"
#include "net/EncryptionUtils.h"
#include "records/base.h"
#include "records/game.h"

namespace {

// Tiles fill each layer in rows of 13, placed 4 units apart. With 30 tiles, t = 29 lands in column
// 3 of row 2, so RolNum is 12 and RowNum is 8. Nothing is random, so each run measures the same
// text.
ts::GameLevelDataBean Layout(int layers, int tilesPerLayer) {
    ts::GameLevelDataBean layout;
    layout.OrderId = 123456;
    for (int l = 1; l <= layers; ++l) {
        ts::LayerDatasItem layer;
        layer.LayerNum = l;
        for (int t = 0; t < tilesPerLayer; ++t) {
            ts::LayerItemsItem tile;
            tile.LayerNum = l;
            tile.RolNum = 4 * (t % 13);
            tile.RowNum = 4 * (t / 13);
            // Layer and position together keep the Id unique across the layout: the last tile of
            // layer 10 gets "10-12-8".
            tile.Id =
                std::to_string(l) + "-" + std::to_string(tile.RolNum) + "-" + std::to_string(tile.RowNum);
            // Mold runs from 1 to 15, so a layer of 30 tiles holds each value twice.
            tile.Mold = 1 + t % 15;
            tile.MoldType = l > 2 ? 2 : 1;
            layer.LayerItems.push_back(tile);
        }
        layout.LayerDatas.push_back(std::move(layer));
    }
    return layout;
}

// Built on the first call and then shared, so callers can hold the reference and must fetch it
// before their timed loop.
const std::string& LayoutText() {
    static const std::string text = ts::JsonHelper::ToJson(Layout(10, 30));
    return text;
}

void ReadLayout(benchmark::State& state) {
    const std::string& text = LayoutText();
    for (auto _ : state) {
        auto layout = ts::JsonHelper::FromJson<ts::GameLevelDataBean>(text);
        benchmark::DoNotOptimize(layout);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadLayout);

// Takes the same text as ReadLayout but stops at the generic tree, so the two byte rates compare
// directly.
void ParseLayoutTree(benchmark::State& state) {
    const std::string& text = LayoutText();
    for (auto _ : state) {
        auto tree = ts::ParseJson(text);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseLayoutTree);

void WriteLayout(benchmark::State& state) {
    const ts::GameLevelDataBean layout = Layout(10, 30);
    for (auto _ : state) {
        std::string text = ts::JsonHelper::ToJson(layout);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(WriteLayout);

// The envelope is built once, untimed. Each iteration then undoes it in reverse order: envelope,
// Base64, decryption, records. Both directions must use the same settings.
void AnswerPath(benchmark::State& state) {
    const ts::CryptoSettings settings =
        ts::CryptoSettings::Create("AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcY", "0102030405060708").value();
    ts::BaseBean<std::optional<std::string>> envelope;
    envelope.success = 200;
    envelope.data = ts::EncryptionUtils::Des3EncodeCBC(settings, LayoutText()).value();
    const std::string body = ts::JsonHelper::ToJson(envelope);
    for (auto _ : state) {
        auto bean = ts::JsonHelper::FromJson<ts::BaseBean<std::optional<std::string>>>(body);
        auto cipher = ts::Base64Decode(*bean->data);
        auto plain = ts::EncryptionUtils::Des3DecodeCBC(settings, *cipher);
        auto layout = ts::JsonHelper::FromJson<ts::GameLevelDataBean>(*plain);
        benchmark::DoNotOptimize(layout);
    }
    // Counts the bytes of the encoded body, which Base64 makes about a third larger than its
    // input, so this rate is not on the same scale as ReadLayout's.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(AnswerPath);

}  // namespace

BENCHMARK_MAIN();
