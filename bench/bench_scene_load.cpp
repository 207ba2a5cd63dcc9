// Loading the shipped level scene: House with its prefabs, from reading the files to
// the objects awake, physics bodies made and the navigation mesh baked. One core.
//
//   BM_ExpandHouse      parse House.json and expand its instances (prefabs parsed once)
//   BM_LoadHouseCold    a fresh engine each time: build list, assets, every prefab file
//                       read and parsed, the scene built, woken, the mesh baked
//   BM_LoadHouseWarm    the same engine loading House again (prefabs already parsed), as
//                       a retry or the next level does
//   BM_BakeHouseNavMesh only the navigation bake of the loaded House

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/app_options.h"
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

void BM_LoadHouseCold(benchmark::State& state) {
    for (auto _ : state) {
        auto engine = levelEngine();
        engine->scenes().loadNow("House");
        benchmark::DoNotOptimize(engine->activeScene());
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadHouseCold)->Unit(benchmark::kMillisecond);

void BM_LoadHouseWarm(benchmark::State& state) {
    auto engine = levelEngine();
    engine->scenes().loadNow("House");
    for (auto _ : state) {
        engine->scenes().loadNow("House");
        benchmark::DoNotOptimize(engine->activeScene());
    }
}
BENCHMARK(BM_LoadHouseWarm)->Unit(benchmark::kMillisecond);

void BM_BakeHouseNavMesh(benchmark::State& state) {
    auto engine = levelEngine();
    engine->scenes().loadNow("House");
    auto& nav = engine->module<Navigation>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nav.bake());
    }
}
BENCHMARK(BM_BakeHouseNavMesh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
