// The desktop window's cost: House level 1 with 30 NPCs drawn each frame into a
// 1280 x 720 window (under Mesa's software renderer where there is no GPU), and the
// simulated frame beside it. `render_ms` is one drawing with what precedes it (the
// gather of what to draw and the UI's layout) and the buffer swap; `step_ms` is one
// Engine::step. Needs a display (xvfb-run); skipped without one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/sim_run.h"
#include "app/trace.h"
#include "platform/core/engine.h"
#include "platform/fpskit/npc_brain_link.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/window/desktop_window.h"
#include "platform/window/scene_renderer.h"

namespace {

using namespace duskfall;
using WallClock = std::chrono::steady_clock;

constexpr int kNpcs = 30;
constexpr std::uint64_t kWarmFrames = 120;  // the loading scene, then the level settles

/// Brings House up to kNpcs NPCs once it runs, then times drawings and steps.
class TimedWindow : public FrameHost {
public:
    double renderSeconds = 0, stepSeconds = 0;
    int frames = 0, npcs = 0;
    std::string renderer;

    void engineReady(Engine& engine) override {
        WindowOptions o;
        o.visible = false;
        o.realTime = false;
        o.playerInput = false;
        window_ = std::make_unique<DesktopWindow>(engine, o);
        renderer = window_->renderer();
    }
    bool beforeFrame(Engine& engine) override {
        window_->beforeFrame();
        if (engine.time().frameCount() == kWarmFrames) fill(engine);
        stepStart_ = WallClock::now();
        return true;
    }
    void afterFrame(Engine& engine) override {
        const auto stepped = WallClock::now();
        window_->afterFrame();
        if (engine.time().frameCount() <= kWarmFrames + 1) return;
        stepSeconds += std::chrono::duration<double>(stepped - stepStart_).count();
        renderSeconds += std::chrono::duration<double>(WallClock::now() - stepped).count();
        ++frames;
        if (auto* registry = engine.findFirst<NpcRegistry>(); registry && frames % 100 == 0)
            npcs = static_cast<int>(registry->npcs().size());
    }

private:
    void fill(Engine& engine) {
        auto* registry = engine.findFirst<NpcRegistry>();
        Scene* scene = engine.activeScene();
        const GameObject* zombie = nullptr;
        for (const GameObject* t : scene ? scene->templates : std::vector<GameObject*>{})
            if (t->name() == "Zombie") zombie = t;
        if (!registry || !zombie) return;
        const auto existing = registry->npcs();
        for (int i = static_cast<int>(existing.size()); i < kNpcs && !existing.empty(); ++i) {
            const Vec3 near =
                existing[static_cast<std::size_t>(i) % existing.size()]->npcComponent().transform().position();
            engine.instantiate(*zombie,
                               near + Vec3{0.6f * static_cast<float>(i % 3), 0, 0.6f * static_cast<float>(i % 2)},
                               identityRotation());
        }
    }
    std::unique_ptr<DesktopWindow> window_;
    WallClock::time_point stepStart_;
};

void BM_HouseThirtyNpcsDrawnAndStepped(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    TimedWindow host;
    for (auto _ : state) {
        RunPlan plan;
        plan.scene = "Loading";
        plan.seed = 7;
        plan.frames = static_cast<int>(kWarmFrames) + 300;
        for (const char* set : {"Map=0", "Level=1", "Easy=1"}) plan.sets.push_back(parseSetOption(set));
        Trace trace({false, false, {}});
        runOnce(plan, std::make_shared<MemoryPreferenceStore>(), trace, {}, &host);
    }
    const double n = host.frames > 0 ? host.frames : 1;
    state.counters["render_ms"] = host.renderSeconds / n * 1000;
    state.counters["step_ms"] = host.stepSeconds / n * 1000;
    state.counters["npcs"] = host.npcs;
    state.SetLabel(host.renderer);
}
BENCHMARK(BM_HouseThirtyNpcsDrawnAndStepped)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
