// Frame cost of the engine core: objects with an updating component and a routine
// that waits in scaled time, as most of the game's components do.

#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace {

using namespace duskfall;

class Spinner final : public Component {
public:
    void start() override { startRoutine("Tick", tick()); }
    void update() override {
        // A little work per frame, like a component reading its transform.
        angle += static_cast<float>(time().deltaTime()) * 90.0f;
        transform().setLocalEulerAngles({0, angle, 0});
    }
    float angle = 0;
    int ticks = 0;

private:
    Routine tick() {
        for (;;) {
            co_await wait(0.5);
            ++ticks;
        }
    }
};

void BM_FrameWithObjects(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine.createObject("spinner")->addComponent<Spinner>();
    engine.step();  // starts
    for (auto _ : state) engine.step();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["objects"] = count;
    state.counters["routines"] = static_cast<double>(engine.routineCount());
}
BENCHMARK(BM_FrameWithObjects)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroy(benchmark::State& state) {
    Engine engine;
    GameObject* original = engine.createObject("original");
    original->addComponent<Spinner>();
    for (int i = 0; i < 3; ++i) engine.createObject("child", original);
    for (auto _ : state) {
        GameObject* copy = engine.instantiate(*original);
        engine.destroy(copy);
        engine.step();
    }
}
BENCHMARK(BM_InstantiateAndDestroy)->Unit(benchmark::kMicrosecond);

// Unloading a scene of many root objects: linear in the objects.
void BM_UnloadSceneOfRoots(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine;
        Scene& scene = engine.createScene("Big");
        for (int i = 0; i < count; ++i) engine.createObjectIn(scene, "root", nullptr);
        engine.finishSceneLoad(scene);
        state.ResumeTiming();
        engine.unloadScene(scene);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UnloadSceneOfRoots)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
