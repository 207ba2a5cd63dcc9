/*
 * Declares the scenes subcommands and runs the one that was given. Parsing fills a ScenesOptions;
 * runScenes reads it afterwards, goes to showScene when the show flag is set, and otherwise runs
 * checkScenes and turns a count above zero into a CommandError.
 */
#include "app/scenes_command.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/app_options.h"
#include "app/scenes_show.h"
#include "game/game_registry.h"
#include "platform/core/engine.h"
#include "platform/scene/content.h"
#include "platform/scene/content_check.h"

namespace duskfall {

void addScenesCommand(CLI::App& app, ScenesOptions& o) {
    CLI::App* scenes = app.add_subcommand("scenes", "Work with scene and prefab files");
    scenes->require_subcommand(1);
    CLI::App* check = scenes->add_subcommand("check", "Validate every scene and prefab of a content folder");
    check->add_option("dir", o.content, "Content folder (default: the game's)");
    check->add_flag("--strict", o.strict, "Count warnings (content not written yet) as faults");
    CLI::App* show = scenes->add_subcommand("show", "Print the expanded object tree of a scene or prefab");
    show->add_option("name", o.name, "Scene (or prefab) name")->required();
    show->add_option("--path", o.path, "Only the subtree at this object path (or template name)");
    show->add_flag("--json", o.json, "One JSON document instead of text");
    show->add_option("--content", o.content, "Content folder (default: the game's)");
    // Both subcommands write into the same options, and this flag is how runScenes tells them
    // apart. The callback keeps a reference to o, so o must outlive parsing.
    show->callback([&o] { o.show = true; });
}

// Content that cannot be loaded counts as one fault and ends the check, as there is nothing
// further to look at. Otherwise 2 faults and 3 warnings return 2, or 5 when strict.
int checkScenes(const std::string& dir, std::ostream& errors, std::ostream& report, bool strict) {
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
    // The engine serves the check and runs no frames here; its log is off so that its messages do
    // not mix with the findings.
    engine.log().setEnabled(false);
    const CheckReport result = checkContent(engine, content);
    for (const std::string& file : result.passed) report << "ok " << file << "\n";
    for (const CheckFinding& f : result.findings)
        errors << (f.severity == CheckFinding::Severity::Warning ? "warning: " : "") << f.text << "\n";
    return result.faults() + (strict ? result.warnings() : 0);
}

int runScenes(const ScenesOptions& o) {
    const std::string dir = contentDir(o.content).string();
    if (o.show) return showScene(dir, o.name, o.path, o.json, std::cout, std::cerr);
    const int faults = checkScenes(dir, std::cerr, std::cout, o.strict);
    if (faults > 0) throw CommandError(std::to_string(faults) + " fault(s) in the scenes of " + dir);
    return 0;
}

}  // namespace duskfall
