#pragma once
// `duskfall scenes check [DIR]`: validates every scene file of a content folder
// without running it: build list, JSON, components and fields, references.

#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace duskfall {

struct ScenesOptions {
    std::string content;
};

void addScenesCommand(CLI::App& app, ScenesOptions& options);
/// Prints one line per fault ("file: path: message") to `errors`; returns the count.
int checkScenes(const std::string& contentDir, std::ostream& errors, std::ostream& report);
int runScenesCheck(const ScenesOptions& options);

}  // namespace duskfall
