#include "app/sim_command.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>

#include "app/trace.h"
#include "game/common/game_registry.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_manager.h"

namespace duskfall {

void addSimCommand(CLI::App& app, SimOptions& o) {
    CLI::App* sim = app.add_subcommand("sim", "Run a scene headless and print its trace");
    sim->add_option("--scene", o.scene, "Scene to boot (default: the first of the build list)");
    auto* frames = sim->add_option("--frames", o.frames, "Frames to run (1/60 s each)")->check(CLI::NonNegativeNumber);
    auto* seconds = sim->add_option("--seconds", o.seconds, "Real seconds to run")->check(CLI::NonNegativeNumber);
    frames->excludes(seconds);
    sim->add_option("--seed", o.seed, "Random seed");
    auto* prefs = sim->add_option("--prefs", o.store.path, "Store file (default: $DUSKFALL_PREFS or the user data folder)");
    sim->add_flag("--memory", o.store.memory, "Use an empty store kept in memory")->excludes(prefs);
    sim->add_flag("--reset-damaged-store", o.store.resetDamaged, "Move a damaged store aside and start empty");
    sim->add_option("--content", o.content, "Content folder (build.json, scenes/, assets.json)");
    sim->add_option("--trace", o.traceFile, "Write the trace as JSON lines to this file");
    sim->add_flag("--json", o.json, "Print the trace as JSON lines");
    sim->add_flag("--quiet", o.quiet, "Print only the summary");
}

int runSim(const SimOptions& o) {
    std::string notice;
    EngineOptions engineOptions;
    engineOptions.seed = o.seed;
    engineOptions.registry = gameRegistry();
    engineOptions.store = openStore(o.store, &notice);
    Engine engine(std::move(engineOptions));

    Trace trace({!o.quiet && !o.json, !o.quiet && o.json, o.traceFile});
    trace.open();
    trace.attach(engine);
    if (!notice.empty()) engine.log().warning(notice);

    try {
        engine.scenes().setContent(std::make_shared<const Content>(Content::load(contentDir(o.content))));
    } catch (const ContentError& e) {
        throw CommandError(e.what());
    }
    std::string scene = o.scene;
    if (scene.empty()) {
        auto first = engine.scenes().content()->sceneAt(0);
        if (!first) throw CommandError("the build list is empty: no scene to boot");
        scene = *first;
    }
    if (!engine.scenes().hasScene(scene)) throw CommandError("scene \"" + scene + "\" is not in the build list");
    try {
        engine.scenes().loadNow(scene);
    } catch (const ContentError& e) {
        throw CommandError(std::string("scene \"") + scene + "\" cannot be loaded: " + e.what());
    }

    const auto wallStart = std::chrono::steady_clock::now();
    if (o.frames >= 0) engine.runFrames(o.frames);
    else engine.runSeconds(o.seconds >= 0 ? o.seconds : 10.0);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    trace.event("end", Value::object({{"scene", engine.scenes().activeSceneName()},
                                      {"frames", static_cast<std::int64_t>(engine.time().frameCount())}}));
    std::fprintf(stderr, "simulated %.2f s (%llu frames) in %.3f s wall, scene %s\n", engine.time().unscaledTime(),
                 static_cast<unsigned long long>(engine.time().frameCount()), wall,
                 engine.scenes().activeSceneName().c_str());
    return 0;
}

}  // namespace duskfall
