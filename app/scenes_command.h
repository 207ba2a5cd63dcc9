#pragma once
// `duskfall scenes check [DIR] [--strict]`: validates every scene and prefab of a
// content folder without running it (platform/scene/content_check.h): build list,
// JSON, components and fields, references, prefab instances and overrides, and the
// names the components look up at run time.
// `duskfall scenes show NAME [--path P] [--json]`: prints the expanded object tree of a
// scene or prefab (scenes_show.h).

#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace duskfall {

struct ScenesOptions {
    std::string content;  ///< check: the folder argument; show: --content
    bool strict = false;  ///< check: warnings count as faults
    bool show = false;    ///< the show subcommand was given
    std::string name;     ///< show: scene or prefab name
    std::string path;     ///< show: --path, one subtree
    bool json = false;    ///< show: --json
};

void addScenesCommand(CLI::App& app, ScenesOptions& options);
/// Prints one line per fault or warning ("file: path: message") to `errors` and one
/// "ok FILE" line per file that passed to `report`; returns the number of faults
/// (warnings included when `strict`).
int checkScenes(const std::string& contentDir, std::ostream& errors, std::ostream& report, bool strict = false);
int runScenes(const ScenesOptions& options);

}  // namespace duskfall
