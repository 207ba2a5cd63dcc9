#pragma once
// `duskfall sim`: runs a scene headless for a number of frames or seconds and prints
// its trace.

#include <cstdint>
#include <string>

#include "app/app_options.h"

namespace CLI {
class App;
}

namespace duskfall {

struct SimOptions {
    std::string scene;           ///< empty: build index 0
    int frames = -1;
    double seconds = -1;
    std::uint64_t seed = 1;
    StoreOptions store;
    std::string content;
    std::string traceFile;
    bool json = false;
    bool quiet = false;
};

void addSimCommand(CLI::App& app, SimOptions& options);
/// Returns the exit code.
int runSim(const SimOptions& options);

}  // namespace duskfall
