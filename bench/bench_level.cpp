// A whole level played headless: House, normal level 1 with zombies, the autopilot at the
// controls, from the loading scene on. Reports how many simulated seconds one wall
// second buys (sim_per_wall), the figure that says how long an end-to-end test or a
// bot run of a level takes.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/sim_run.h"
#include "app/trace.h"
#include "platform/prefs/preference_store.h"

namespace {

using namespace duskfall;

RunPlan houseLevelOne(double seconds) {
    RunPlan plan;
    plan.scene = "Loading";
    plan.seed = 7;
    plan.seconds = seconds;
    plan.autopilot = true;
    for (const char* set : {"Map=0", "Level=1", "Easy=1"}) plan.sets.push_back(parseSetOption(set));
    return plan;
}

void BM_HouseLevelOneAutopilot(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        Trace trace({false, false, {}});
        const RunResult r = runOnce(houseLevelOne(seconds), std::make_shared<MemoryPreferenceStore>(), trace);
        simulated += r.simulatedSeconds;
        wall += r.wallSeconds;
        benchmark::DoNotOptimize(r.frames);
    }
    state.counters["sim_per_wall"] = wall > 0 ? simulated / wall : 0;
    state.counters["sim_s"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HouseLevelOneAutopilot)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
