#include "app/sim_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>

#include "app/cli.h"
#include "app/sim_run.h"
#include "platform/core/json.h"
#include "platform/scene/content.h"

namespace duskfall {

void addSimCommand(CLI::App& app, SimOptions& o) {
    CLI::App* sim = app.add_subcommand("sim", "Run a scene headless and print its trace");
    sim->add_option("--scene", o.scene, "Scene to boot (default: the first of the build list)");
    auto* frames = sim->add_option("--frames", o.frames, "Frames to run (1/60 s each)")->check(CLI::NonNegativeNumber);
    auto* seconds = sim->add_option("--seconds", o.seconds, "Real seconds to run (default 10; with --until at most 3600)")->check(CLI::NonNegativeNumber);
    frames->excludes(seconds);
    sim->add_option("--until", o.until, "Stop early: result, scene:NAME or seconds:S");
    sim->add_option("--seed", o.seed, "Random seed");
    sim->add_option("--set", o.sets, "KEY=VALUE store write before the run (repeatable; quote string values)");
    sim->add_option("--script", o.scriptFile, "Timed actions, one a line");
    auto* prefs = sim->add_option("--prefs", o.store.path, "Store file (default: $DUSKFALL_PREFS or the user data folder)");
    sim->add_flag("--memory", o.store.memory, "Use an empty store kept in memory")->excludes(prefs);
    sim->add_flag("--reset-damaged-store", o.store.resetDamaged, "Move a damaged store aside and start empty");
    sim->add_option("--content", o.content, "Content folder (build.json, scenes/, prefabs/, assets.json)");
    sim->add_option("--trace", o.traceFile, "Write the trace as JSON lines to this file");
    sim->add_option("--replay", o.replayFile, "Run the run a trace file records and compare");
    sim->add_flag("--json", o.json, "Print the trace as JSON lines");
    sim->add_flag("--quiet", o.quiet, "Print only the summary");
    sim->add_option("--dump-nav", o.dumpNavFile, "At the end, write the navigation mesh and the agents' paths as SVG (top view)");
    sim->add_option("--host", o.hostFile, "Host script: how the host activity answers calls, one rule a line");
    sim->add_option("--set-clock", o.setClock, "Device clock and zone at the start, as 2024-02-04T10:00:00+08:00 (default " +
                                                   std::string(kDefaultSimClock) + "), or now");
    sim->add_option("--lookup-host", o.lookupHost, "host[:port] of the public-IP lookup (else $DUSKFALL_LOOKUP_HOST, else the store's duskfall.lookupHost)");
    sim->add_flag("--autopilot", o.autopilot, "A bot plays: walks to the nearest hostile NPC, aims, fires, presses the result panel's first button");
}

RunPlan planFromOptions(const SimOptions& o) {
    RunPlan plan;
    plan.scene = o.scene;
    plan.seed = o.seed;
    plan.frames = o.frames;
    plan.seconds = o.seconds;
    plan.until = o.until;
    plan.content = o.content;
    plan.autopilot = o.autopilot;
    plan.dumpNavFile = o.dumpNavFile;
    try {
        for (const std::string& s : o.sets) plan.sets.push_back(parseSetOption(s));
    } catch (const ScriptError& e) {
        throw CommandError(e.what());
    }
    if (!o.scriptFile.empty()) {
        try {
            plan.scriptText = readTextFile(o.scriptFile);
        } catch (const ContentError& e) {
            throw CommandError(std::string("script ") + e.what());
        }
        plan.scriptName = o.scriptFile;
    }
    if (!o.hostFile.empty()) {
        try {
            plan.hostScriptText = readTextFile(o.hostFile);
        } catch (const ContentError& e) {
            throw CommandError(std::string("host script ") + e.what());
        }
        plan.hostScriptName = o.hostFile;
    }
    plan.clock = o.setClock == "now" ? clockNow() : o.setClock;
    plan.lookupHost = o.lookupHost;
    return plan;
}

void printSummary(const RunResult& r) {
    std::fflush(stdout);  // after the trace, not inside it
    std::fprintf(stderr, "summary: %s; scene %s, %llu frames, simulated %.2f s (run %.2f s) in %.3f s wall, stopped by %s\n",
                 r.game.text().c_str(), r.scene.c_str(), static_cast<unsigned long long>(r.frames), r.simulatedSeconds,
                 r.runSeconds, r.wallSeconds, r.stopReason.c_str());
}

namespace {

/// 0 for a won level or a run without a result, 3 for a lost level.
int outcomeExitCode(const RunResult& r) { return r.game.outcome == "loss" ? kExitLoss : kExitOk; }

// Wall-clock facts differ between equal runs; everything else must match.
Value comparable(Value e) {
    if (e.isObject()) std::erase_if(e.members(), [](const auto& m) { return m.first == "wall"; });
    return e;
}

int replay(const SimOptions& o) {
    std::ifstream in(o.replayFile);
    if (!in) throw CommandError("cannot read trace " + o.replayFile);
    std::vector<Value> recorded;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        try {
            recorded.push_back(parseJson(line));
        } catch (const JsonError& e) {
            throw CommandError(o.replayFile + ":" + std::to_string(lineNo) + ": not a trace event: " + e.what());
        }
    }
    if (recorded.empty() || !recorded.front().find("event") || recorded.front().find("event")->asString() != "run")
        throw CommandError(o.replayFile + ": the first event is not a run event");
    auto store = std::make_shared<MemoryPreferenceStore>();
    RunPlan plan = RunPlan::fromValue(recorded.front(), *store);
    if (!o.content.empty()) plan.content = o.content;
    Trace trace({false, false, o.traceFile});
    trace.open();
    const RunResult result = runOnce(plan, store, trace);
    const auto& got = trace.events();
    const std::size_t n = std::min(got.size(), recorded.size());
    for (std::size_t i = 1; i < n; ++i) {
        const Value expected = comparable(recorded[i]);
        const Value actual = comparable(got[i]);
        if (expected == actual) continue;
        const Value* frame = actual.find("frame");
        const Value* kind = expected.find("event");
        std::printf("replay differs at event %zu (frame %lld, %s)\n  expected: %s\n  got:      %s\n", i,
                    frame ? static_cast<long long>(frame->asInt()) : -1LL,
                    kind && kind->isString() ? kind->asString().c_str() : "?", toJson(expected).c_str(),
                    toJson(actual).c_str());
        return 1;
    }
    if (got.size() != recorded.size()) {
        std::printf("replay differs at event %zu: expected %zu events, got %zu\n", n, recorded.size(), got.size());
        return 1;
    }
    std::printf("replay matches: %zu events\n", got.size());
    printSummary(result);
    return 0;
}

}  // namespace

int runSim(const SimOptions& o) {
    if (!o.replayFile.empty()) return replay(o);
    RunPlan plan = planFromOptions(o);
    std::string notice;
    auto store = openStore(o.store, &notice);
    Trace trace({!o.quiet && !o.json, !o.quiet && o.json, o.traceFile});
    trace.open();
    const RunResult result = runOnce(plan, store, trace, notice);
    printSummary(result);
    return outcomeExitCode(result);
}

}  // namespace duskfall
