// Loading the shipped level scenes with their prefabs, from reading the files to the
// objects awake, physics bodies made and the navigation mesh baked. One core.
//
//   BM_ExpandHouse      parse House.json and expand its instances (prefabs parsed once)
//   BM_LoadHouseWarm    the same engine loading House again (prefabs already parsed), as
//                       a retry or the next level does
//   BM_LoadLevelCold/<scene>  a fresh engine each time: build list, assets, every prefab
//                       file read and parsed, the scene built, woken, the mesh baked;
//                       one row per level scene of the thirteen maps (budget: 50 ms)
//   BM_BakeLevel/<scene>      only the navigation bake of that scene, loaded

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/app_options.h"
#include "game/common/game_mode.h"
#include "game/game_registry.h"
#include "platform/core/engine.h"
#include "platform/nav/navigation.h"
#include "platform/platform_registry.h"
#include "platform/scene/content.h"
#include "platform/scene/prefab_library.h"
#include "platform/scene/scene_expansion.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"

namespace {

using namespace duskfall;

std::shared_ptr<const Content> shippedContent() {
    static const auto content = std::make_shared<const Content>(Content::load(contentDir("")));
    return content;
}

std::unique_ptr<Engine> levelEngine() {
    EngineOptions options;
    options.registry = gameRegistry();
    auto engine = std::make_unique<Engine>(std::move(options));
    engine->log().setEnabled(false);
    installPlatformModules(*engine);
    engine->scenes().setContent(shippedContent());
    return engine;
}

void BM_ExpandHouse(benchmark::State& state) {
    const auto content = shippedContent();
    PrefabLibrary prefabs(content->prefabsDir());
    const auto file = content->sceneFile("House");
    for (auto _ : state) {
        const ExpandedScene expanded = expandScene(readSceneDocument(file), file.string(), "House", &prefabs);
        benchmark::DoNotOptimize(expanded.objects.size());
    }
}
BENCHMARK(BM_ExpandHouse)->Unit(benchmark::kMillisecond);

void BM_LoadHouseWarm(benchmark::State& state) {
    auto engine = levelEngine();
    engine->scenes().loadNow("House");
    for (auto _ : state) {
        engine->scenes().loadNow("House");
        benchmark::DoNotOptimize(engine->activeScene());
    }
}
BENCHMARK(BM_LoadHouseWarm)->Unit(benchmark::kMillisecond);

void BM_LoadLevelCold(benchmark::State& state, const std::string& scene) {
    for (auto _ : state) {
        auto engine = levelEngine();
        engine->scenes().loadNow(scene);
        benchmark::DoNotOptimize(engine->activeScene());
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}

void BM_BakeLevel(benchmark::State& state, const std::string& scene) {
    auto engine = levelEngine();
    engine->scenes().loadNow(scene);
    auto& nav = engine->module<Navigation>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nav.bake());
    }
}

// One row per level scene, in map order.
const bool kLevelRows = [] {
    for (int map = 0; map < mode::mapCount; ++map) {
        const std::string scene(mode::levelScene(map));
        benchmark::RegisterBenchmark(("BM_LoadLevelCold/" + scene).c_str(), BM_LoadLevelCold, scene)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_BakeLevel/" + scene).c_str(), BM_BakeLevel, scene)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
