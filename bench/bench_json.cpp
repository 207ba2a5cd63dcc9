// Reading and writing JSON text: objects of many keys (the duplicate-key check and the
// writer stay linear) and deep documents near the nesting limit.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/json.h"

namespace {

using namespace duskfall;

// Every key is distinct, so the text holds no duplicates: a count of 3 gives
// {"k0":0,"k1":1,"k2":2}, and 0 gives {}.
std::string objectOfKeys(int count) {
    std::string text = "{";
    for (int i = 0; i < count; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

void BM_ParseObjectOfManyKeys(benchmark::State& state) {
    const std::string text = objectOfKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(parseJson(text));
    // Bytes per second make the sizes comparable: linear parsing keeps the rate roughly level as
    // keys are added, quadratic work would make it fall.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseObjectOfManyKeys)->Arg(1000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_WriteObjectOfManyKeys(benchmark::State& state) {
    // Parsed once ahead of the loop, so the timing covers toJson alone.
    const Value value = parseJson(objectOfKeys(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(toJson(value));
}
BENCHMARK(BM_WriteObjectOfManyKeys)->Arg(1000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_ParseDeepestArrays(benchmark::State& state) {
    // Arrays nested kMaxJsonDepth deep, the innermost empty: a limit of 3 would give [[[]]].
    const std::string text = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    for (auto _ : state) benchmark::DoNotOptimize(parseJson(text));
}
BENCHMARK(BM_ParseDeepestArrays)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
