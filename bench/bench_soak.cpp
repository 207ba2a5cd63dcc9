// A long survival run: House level 1 in survival with every enemy kind, the autopilot at
// the controls, for 30,000 run seconds (a level lost is retried from its result panel;
// a level won goes back to the level from the map selection, as a player would). Reports
// the resident set size and the heap in use at 300, 3,000 and 30,000 s, untraced and
// with everything traced to a file: a game that
// keeps nothing per event, per NPC or per wave stays flat from 3,000 s on.
// $DUSKFALL_SOAK_SECONDS plays another length, the checkpoints at 1%, 10% and 100% of
// it (a shorter look, e.g. under heaptrack).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/sim_run.h"
#include "app/trace.h"
#include "platform/core/engine.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene_manager.h"

namespace {

using namespace duskfall;

/// The run seconds memory is sampled at; the last ends the run.
std::array<double, 3> checkpoints() {
    double length = 30000;
    if (const char* env = std::getenv("DUSKFALL_SOAK_SECONDS"); env && std::strtod(env, nullptr) > 0)
        length = std::strtod(env, nullptr);
    return {length / 100, length / 10, length};
}

/// VmRSS of this process in megabytes, 0 where /proc cannot tell.
double residentMegabytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtod(line + 6, nullptr);
    std::fclose(status);
    return kb / 1024.0;
}

constexpr double kMegabyte = 1024.0 * 1024.0;
/// Heap bytes in use (allocated and not freed, mapped blocks included), in megabytes.
double heapMegabytes() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / kMegabyte;
}
/// Bytes the allocator holds free (freed, not given back), in megabytes.
double freeHeapMegabytes() { return static_cast<double>(mallinfo2().fordblks) / kMegabyte; }

/// Samples memory as the run passes each checkpoint, and takes a won level's map
/// selection back to the level.
class SoakHost final : public FrameHost {
public:
    explicit SoakHost(std::array<double, 3> at) : at_(at) {}
    std::vector<ScriptAction> takeActions() override {
        if (!backToLevel_) return {};
        backToLevel_ = false;
        ScriptAction level;
        level.verb = "set";
        level.target = "Level";
        level.number = 1;
        ScriptAction load;
        load.verb = "load";
        load.target = "Loading";
        return {level, load};
    }
    void afterFrame(Engine& engine) override {
        const bool atMapSelection = engine.scenes().activeSceneName() == "Menuselect";
        if (atMapSelection && !leaving_) {
            backToLevel_ = leaving_ = true;
            ++wins;
        }
        if (!atMapSelection) leaving_ = false;
        if (next < at_.size() && engine.time().unscaledTime() + 1e-9 >= at_[next]) {
            rss[next] = residentMegabytes();
            heap[next] = heapMegabytes();
            freeHeap[next] = freeHeapMegabytes();
            ++next;
        }
    }
    std::array<double, 3> rss{}, heap{}, freeHeap{};
    std::size_t next = 0;
    int wins = 0;

private:
    std::array<double, 3> at_;
    bool backToLevel_ = false;
    bool leaving_ = false;  ///< the map selection has been told to go
};

RunPlan survival(double seconds, bool traced) {
    RunPlan plan;
    plan.traceAi = traced;
    plan.traceStateEvery = traced ? 600 : 0;
    plan.scene = "Loading";
    plan.seed = 7;
    plan.seconds = seconds;
    plan.autopilot = true;
    for (const char* set : {"Map=0", "Level=1", "SurvivalMode=1", "Easy1=1", "Robot1=1", "Morva1=1", "Alien1=1"})
        plan.sets.push_back(parseSetOption(set));
    return plan;
}

void BM_SurvivalSoak(benchmark::State& state) {
    const std::array<double, 3> at = checkpoints();
    SoakHost host(at);
    RunResult result;
    // Traced: the NPCs' decisions and a state hash every 10 s too, streamed to a file.
    const bool traced = state.range(0) != 0;
    for (auto _ : state) {
        Trace trace({false, false, traced ? "/dev/null" : ""});
        trace.open();
        result = runOnce(survival(at.back(), traced), std::make_shared<MemoryPreferenceStore>(), trace, {}, &host);
    }
    state.SetLabel(traced ? "NPC decisions and states traced to a file" : "not traced");
    for (std::size_t i = 0; i < at.size(); ++i) {
        const std::string s = std::to_string(static_cast<long long>(at[i]));
        state.counters["rss_MB_" + s] = host.rss[i];
        state.counters["heap_MB_" + s] = host.heap[i];
        state.counters["heap_free_MB_" + s] = host.freeHeap[i];
    }
    state.counters["rss_growth_MB"] = host.rss[2] - host.rss[1];
    state.counters["heap_growth_MB"] = host.heap[2] - host.heap[1];
    state.counters["frames_per_s"] =
        result.wallSeconds > 0 ? static_cast<double>(result.frames) / result.wallSeconds : 0;
    state.counters["wins"] = host.wins;
}
BENCHMARK(BM_SurvivalSoak)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
