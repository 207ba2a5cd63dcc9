// The publisher's home screen: the cost of a steady frame with the incentive canvas
// idle and with its wheel spinning (the speed curve, the turn, the stop test), with
// the heap allocations a frame makes, and the cost of loading Home (the canvas's
// prefabs expanded and built, the canvas given way to the kept one).

#include <benchmark/benchmark.h>

#include <memory>

#include "app/app_options.h"
#include "bench/allocation_counter.h"
#include "game/game_registry.h"
#include "game/host/ad_more.h"
#include "platform/core/engine.h"
#include "platform/platform_registry.h"
#include "platform/scene/content.h"
#include "platform/scene/scene_manager.h"

namespace {

using namespace duskfall;

std::unique_ptr<Engine> homeEngine() {
    EngineOptions options;
    options.registry = gameRegistry();
    options.clock = std::make_shared<FixedClock>(civilToMillis(2024, 6, 11, 2), TimeZone::fixed(8 * 60));
    auto engine = std::make_unique<Engine>(std::move(options));
    installPlatformModules(*engine);
    engine->scenes().setContent(std::make_shared<const Content>(Content::load(contentDir(""))));
    engine->scenes().loadNow("Home");
    engine->runFrames(2);
    return engine;
}

void BM_HomeFrame(benchmark::State& state) {
    const bool spinning = state.range(0) == 1;
    auto engine = homeEngine();
    AdMore* canvas = engine->findFirst<AdMore>(true);
    if (spinning) canvas->Spin();
    const long long before = bench::allocationCount();
    for (auto _ : state) {
        engine->step();
        if (spinning && !canvas->spinning()) canvas->Spin();  // stopped (every 10 s or so): spin again
    }
    state.counters["allocs/frame"] = bench::perIteration(bench::allocationCount() - before, state);
    state.SetLabel(spinning ? "wheel spinning" : "idle");
}
BENCHMARK(BM_HomeFrame)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

void BM_HomeLoad(benchmark::State& state) {
    auto engine = homeEngine();
    for (auto _ : state) {
        engine->scenes().loadNow("Home");
        engine->step();
        benchmark::DoNotOptimize(engine->activeScene());
    }
}
BENCHMARK(BM_HomeLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
