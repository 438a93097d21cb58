// The money value on the paths every list row takes: read an amount, scale it, write its text.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/AppUtil.h"
#include "core/Decimal.h"

namespace {

// Mixes short amounts, a negative one and one of 29 digits, so that the average does not rest on a
// single length.
const std::vector<std::string> kAmounts = {
    "12.50",    "0.25678",     "1000.00", "99.5",
    "-3.14159", "21474836.47", "0.05",    "7922816251426433759354395.0335"};

void ParseMultiplyFormat(benchmark::State& state) {
    const ts::Decimal hundred(100);
    char text[ts::Decimal::kMaxTextLength];
    // Steps through the eight amounts in turn, so consecutive iterations parse different texts.
    // The ninth iteration starts again at "12.50", which scales to 1250.
    size_t i = 0;
    for (auto _ : state) {
        const auto amount = ts::Decimal::Parse(kAmounts[i++ % kAmounts.size()]);
        const auto scaled = *amount * hundred;
        benchmark::DoNotOptimize(scaled->ToChars(text));
    }
    // One item is a whole parse, multiply and format round.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParseMultiplyFormat);

// Both operands are parsed before the loop, which leaves only the division in the timing.
void Divide(benchmark::State& state) {
    const auto a = *ts::Decimal::Parse("1000");
    const auto b = *ts::Decimal::Parse(state.range(0) ? "3" : "80");
    for (auto _ : state) benchmark::DoNotOptimize(a / b);
}
BENCHMARK(Divide)->Arg(0)->Arg(1);  // exact (12.5) and rounded (333.33…)

void FormatMoneyStr(benchmark::State& state) {
    const auto amount = *ts::Decimal::Parse("12345.6789");
    for (auto _ : state) benchmark::DoNotOptimize(ts::AppUtil::formatMoneyStr(amount, 2));
}
BENCHMARK(FormatMoneyStr);

}  // namespace

BENCHMARK_MAIN();
