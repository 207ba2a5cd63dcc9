#pragma once
// `duskfall sim`: runs a scene headless and prints its trace; `--replay TRACE` runs
// the run a trace file records again and reports the first event that differs.

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_options.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace duskfall {

struct SimOptions {
    std::string scene;  ///< empty: build index 0
    int frames = -1;
    double seconds = -1;
    std::string until;  ///< result | scene:NAME | seconds:S
    std::uint64_t seed = 1;
    std::vector<std::string> sets;  ///< KEY=VALUE written before the run
    std::string scriptFile;
    StoreOptions store;
    std::string content;
    std::string traceFile;
    std::string replayFile;
    bool json = false;
    bool quiet = false;
    bool autopilot = false;
    double autopilotPause = -1;  ///< --autopilot-pause S: the bot pauses S s into each level
    std::string dumpNavFile;     ///< SVG of the navigation mesh and agent paths at the end
    std::string hostFile;        ///< host script: how the host activity answers (scripted_host.h)
    std::string setClock;        ///< the device clock at the start ("2024-02-04T10:00:00+08:00" or "now")
    std::string lookupHost;      ///< host[:port] of the public-IP lookup
    int traceStateEvery = 0;     ///< --trace-state K: a world-state hash every K frames
    bool traceAi = false;        ///< --trace-ai: the NPCs' decisions in the trace
};

void addSimCommand(CLI::App& app, SimOptions& options);
/// --frames and --seconds (either), --until and --seed, for the commands that run a
/// scene: each read whole and checked, so a bad value is a usage error saying what
/// was expected. Returns the --frames option.
CLI::Option* addRunLengthOptions(CLI::App& command, SimOptions& options, const std::string& secondsHelp);
struct RunPlan;
/// The run the options describe (script read, --set parsed). Throws CommandError.
RunPlan planFromOptions(const SimOptions& options);
/// Prints the run's summary line to stderr.
struct RunResult;
void printSummary(const RunResult& result);
/// Returns the exit code.
int runSim(const SimOptions& options);

}  // namespace duskfall
