#include "app/scenes_command.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <set>

#include "app/app_options.h"
#include "game/game_registry.h"
#include "platform/core/engine.h"
#include "platform/scene/content.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"

namespace duskfall {

void addScenesCommand(CLI::App& app, ScenesOptions& o) {
    CLI::App* scenes = app.add_subcommand("scenes", "Work with scene files");
    scenes->require_subcommand(1);
    CLI::App* check = scenes->add_subcommand("check", "Validate every scene file of a content folder");
    check->add_option("dir", o.content, "Content folder (default: the game's)");
}

int checkScenes(const std::string& dir, std::ostream& errors, std::ostream& report) {
    std::shared_ptr<const Content> content;
    try {
        content = std::make_shared<const Content>(Content::load(dir));
    } catch (const ContentError& e) {
        errors << e.what() << "\n";
        return 1;
    }
    EngineOptions options;
    options.registry = gameRegistry();
    Engine engine(std::move(options));
    engine.log().setEnabled(false);
    int faults = 0;
    try {
        engine.scenes().setContent(content);
    } catch (const ContentError& e) {
        errors << e.what() << "\n";
        ++faults;
    }
    std::set<std::string> checked;
    auto check = [&](const std::string& name) {
        checked.insert(name);
        const auto file = content->sceneFile(name);
        // Built into a scene that never finishes loading: nothing wakes up or runs.
        Scene& scene = engine.createScene(name);
        try {
            buildScene(engine, scene, readSceneDocument(file), file.string());
            report << "ok " << file.string() << "\n";
        } catch (const ContentError& e) {
            errors << e.what() << "\n";
            ++faults;
        }
        engine.unloadScene(scene);
    };
    for (const std::string& name : content->buildList()) check(name);
    // Files in scenes/ that the build list forgot are faults too: nothing could load them.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(content->dir() / "scenes", ec)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        if (checked.count(name)) continue;
        errors << entry.path().string() << ": scene \"" << name << "\" is not in build.json\n";
        ++faults;
    }
    return faults;
}

int runScenesCheck(const ScenesOptions& o) {
    const std::string dir = contentDir(o.content).string();
    const int faults = checkScenes(dir, std::cerr, std::cout);
    if (faults > 0) throw CommandError(std::to_string(faults) + " fault(s) in the scenes of " + dir);
    return 0;
}

}  // namespace duskfall
