// The shipped menu screens: the cost of a steady frame of each (the menu controller's
// indicators, the map screen's marks, a level screen's lock covers, carousel and scroll
// view, the horror screen, the two weapon shop pages with their gold and counter texts)
// with the heap allocations a frame makes, and the cost of loading a level
// screen (its prefabs expanded and built) from the content folder.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/app_options.h"
#include "bench/allocation_counter.h"
#include "game/common/store_keys.h"
#include "game/game_registry.h"
#include "platform/core/engine.h"
#include "platform/platform_registry.h"
#include "platform/scene/content.h"
#include "platform/scene/scene_manager.h"

namespace {

using namespace duskfall;

std::unique_ptr<Engine> menuEngine() {
    EngineOptions options;
    options.registry = gameRegistry();
    auto engine = std::make_unique<Engine>(std::move(options));
    installPlatformModules(*engine);
    engine->scenes().setContent(std::make_shared<const Content>(Content::load(contentDir(""))));
    engine->prefs().setInt(keys::FirstRun, 1);
    engine->prefs().setInt(keys::LevelUnlock, 7);
    return engine;
}

const char* const kScreens[] = {"Menuselect", "Menu", "Levels", "Menu4", "Weapons", "Weapons2"};

void BM_MenuFrame(benchmark::State& state) {
    const char* screen = kScreens[state.range(0)];
    auto engine = menuEngine();
    engine->scenes().loadNow(screen);
    engine->runFrames(600);  // the carousel has settled on its thumbnail
    const long long before = bench::allocationCount();
    for (auto _ : state) engine->step();
    state.counters["allocs/frame"] = bench::perIteration(bench::allocationCount() - before, state);
    state.SetLabel(screen);
}
BENCHMARK(BM_MenuFrame)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_LevelScreenLoad(benchmark::State& state) {
    auto engine = menuEngine();
    for (auto _ : state) {
        engine->scenes().loadNow("Levels");
        benchmark::DoNotOptimize(engine->activeScene());
    }
}
BENCHMARK(BM_LevelScreenLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
