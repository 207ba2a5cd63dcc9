// One frame of the House level (normal mode, level 1) in steady state, headless: what a
// frame costs in microseconds and how many heap allocations it makes, counted by a
// counting allocator, and the share of frames that allocate at all. Three cases: the
// level idle (nobody at the controls), played by the autopilot, and its survival mode
// played by the autopilot (zombies come for the player and it fights them). The run
// boots from the loading scene; frames before `warm` real seconds are not counted
// (the load, the first lists and caches), the next `measured` seconds are. The
// autopilot wins the normal level after about 44 s, so its window ends before that.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/sim_run.h"
#include "app/trace.h"
#include "bench/allocation_counter.h"
#include "platform/core/engine.h"
#include "platform/prefs/preference_store.h"

namespace {

using namespace duskfall;
using Clock = std::chrono::steady_clock;

/// Times and counts each frame's step once the run is past `warm` seconds.
class FrameProbe final : public FrameHost {
public:
    explicit FrameProbe(double warm) : warm_(warm) {}

    bool beforeFrame(Engine& engine) override {
        counting_ = engine.time().unscaledTime() + 1e-9 >= warm_;
        if (counting_) {
            allocationsBefore_ = bench::allocationCount();
            start_ = Clock::now();
        }
        return true;
    }
    void afterFrame(Engine& engine) override {
        (void)engine;
        if (!counting_) return;
        seconds += std::chrono::duration<double>(Clock::now() - start_).count();
        const long long made = bench::allocationCount() - allocationsBefore_;
        allocations += made;
        allocatingFrames += made > 0 ? 1 : 0;
        ++frames;
    }

    double seconds = 0;
    long long allocations = 0;
    long long allocatingFrames = 0;
    long long frames = 0;

private:
    double warm_;
    bool counting_ = false;
    long long allocationsBefore_ = 0;
    Clock::time_point start_;
};

enum class Play { Idle, Autopilot, AutopilotSurvival };

RunPlan houseLevelOne(Play play, double seconds) {
    RunPlan plan;
    plan.scene = "Loading";
    plan.seed = 7;
    plan.seconds = seconds;
    plan.autopilot = play != Play::Idle;
    for (const char* set : {"Map=0", "Level=1"}) plan.sets.push_back(parseSetOption(set));
    if (play == Play::AutopilotSurvival) plan.sets.push_back(parseSetOption("SurvivalMode=1"));
    return plan;
}

void steadyFrames(benchmark::State& state, Play play, double warm, double measured) {
    double seconds = 0;
    long long allocations = 0, allocating = 0, frames = 0;
    for (auto _ : state) {
        Trace trace({false, false, {}});
        FrameProbe probe(warm);
        runOnce(houseLevelOne(play, warm + measured), std::make_shared<MemoryPreferenceStore>(), trace, {}, &probe);
        state.SetIterationTime(probe.seconds);
        seconds += probe.seconds;
        allocations += probe.allocations;
        allocating += probe.allocatingFrames;
        frames += probe.frames;
    }
    const double perFrame = frames > 0 ? 1.0 / static_cast<double>(frames) : 0;
    state.counters["us/frame"] = seconds * 1e6 * perFrame;
    state.counters["allocs/frame"] = static_cast<double>(allocations) * perFrame;
    state.counters["allocating_frames"] = static_cast<double>(allocating) * perFrame;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    // Simulated seconds per wall second over the counted frames (60 frames a second).
    state.counters["x_real_time"] = seconds > 0 ? static_cast<double>(frames) / 60.0 / seconds : 0;
}

void BM_IdleHouseFrame(benchmark::State& state) { steadyFrames(state, Play::Idle, 20, 120); }
BENCHMARK(BM_IdleHouseFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AutopilotHouseFrame(benchmark::State& state) { steadyFrames(state, Play::Autopilot, 10, 30); }
BENCHMARK(BM_AutopilotHouseFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AutopilotHouseSurvivalFrame(benchmark::State& state) { steadyFrames(state, Play::AutopilotSurvival, 30, 120); }
BENCHMARK(BM_AutopilotHouseSurvivalFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
