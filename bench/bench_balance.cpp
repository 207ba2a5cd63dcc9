// Balance runs: how many seeded autopilot runs of House a second, on one worker and on
// several, per core and as a speed-up over one worker; and what the divergence tools
// cost - a world-state hash of House in play, and a level run with the NPC decisions
// traced against one without.
//
// The plan is fixed (levels 1-3, normal and survival, 60 s cap) so figures compare
// between machines. On a shared machine the speed-up is bounded by the cores the
// others leave free: `load_1min` is the load average when the benchmark started.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "app/balance_runner.h"
#include "app/sim_run.h"
#include "app/state_hash.h"
#include "app/trace.h"
#include "platform/core/engine.h"
#include "platform/prefs/preference_store.h"

namespace {

using namespace duskfall;

double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

BalancePlan benchPlan(int seeds) {  // 6 cells x seeds
    BalancePlan plan;
    plan.levels = {1, 2, 3};
    plan.modes = {BalanceMode::Normal, BalanceMode::Survival};
    plan.seeds = seeds;
    plan.capSeconds = 60;
    return plan;
}

double oneWorkerRate = 0;

void BM_BalanceRuns(benchmark::State& state) {
    const int jobs = static_cast<int>(state.range(0));
    // One plan for every worker count: 60 runs, four or more per worker.
    const BalancePlan plan = benchPlan(10);
    const std::vector<std::size_t> runs = plan.runsOf(Shard{});
    const double load = loadAverage();
    double seconds = 0;
    std::size_t played = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(playBalanceRuns(plan, runs, jobs));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        played += runs.size();
    }
    const double rate = static_cast<double>(played) / seconds;
    if (jobs == 1) oneWorkerRate = rate;
    state.counters["runs_per_s"] = rate;
    state.counters["runs_per_s_per_core"] = rate / jobs;
    state.counters["speedup"] = oneWorkerRate > 0 ? rate / oneWorkerRate : 0;
    state.counters["load_1min"] = load;
}
BENCHMARK(BM_BalanceRuns)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

/// House, survival wave 1, after `frames` frames; the hash is taken where the run stops.
class AtFrame final : public FrameHost {
public:
    explicit AtFrame(benchmark::State& s) : state(s) {}
    void runEnded(Engine& engine) override {
        for (auto _ : state) benchmark::DoNotOptimize(hashWorldState(captureWorldState(engine)));
        entries = captureWorldState(engine).size();
    }
    benchmark::State& state;
    std::size_t entries = 0;
};

RunPlan survivalWave(int frames, bool traceAi) {
    RunPlan plan;
    plan.scene = "Loading";
    plan.seed = 3;
    plan.frames = frames;
    plan.autopilot = true;
    plan.traceAi = traceAi;
    for (const char* set : {"Map=0", "Level=1", "SurvivalMode=1", "Easy1=1", "Robot1=1", "Morva1=1", "Alien1=1"})
        plan.sets.push_back(parseSetOption(set));
    return plan;
}

void BM_WorldStateHash(benchmark::State& state) {
    Trace trace({false, false, {}});
    AtFrame host(state);
    runOnce(survivalWave(600, false), std::make_shared<MemoryPreferenceStore>(), trace, {}, &host);
    state.counters["entries"] = static_cast<double>(host.entries);
}
BENCHMARK(BM_WorldStateHash)->Unit(benchmark::kMicrosecond);

void BM_SurvivalWave(benchmark::State& state) {
    const bool traceAi = state.range(0) != 0;
    std::size_t events = 0;
    for (auto _ : state) {
        Trace trace({false, false, {}});
        runOnce(survivalWave(1800, traceAi), std::make_shared<MemoryPreferenceStore>(), trace);
        events = trace.eventCount();
    }
    state.SetLabel(traceAi ? "NPC decisions traced" : "not traced");
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_SurvivalWave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
