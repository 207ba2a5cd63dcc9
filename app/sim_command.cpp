/*
 * Declares the options of the sim command, turns them into a RunPlan and runs it, either afresh or
 * as the replay of a recorded trace. Parsing fills a SimOptions; runSim then hands over to replay
 * if a trace file was named, and otherwise builds the plan, opens the store and runs it. A replay
 * takes its plan from the recording and uses just the store writes and the script text of the
 * options' plan. Bad input found after parsing is thrown as CommandError.
 */
#include "app/sim_command.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>

#include "app/cli.h"
#include "app/replay_compare.h"
#include "app/replay_divergence.h"
#include "app/sim_run.h"
#include "platform/core/json.h"
#include "platform/scene/content.h"

namespace duskfall {

// The option callbacks keep a reference to o, so it must stay alive until parsing is done. Returns
// the --frames option, which already excludes --seconds.
CLI::Option* addRunLengthOptions(CLI::App& command, SimOptions& o, const std::string& secondsHelp) {
    // Numbers are read whole and checked here, so that a bad one is a usage error that
    // says what was expected, never a run with some other value.
    auto* frames = command.add_option_function<std::string>(
        "--frames",
        [&o](const std::string& text) {
            int n = -1;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            // from_chars stops at the first character it cannot use, so the end has to be compared
            // too: "12x" reads 12 but leaves the "x". Empty text and 2147483648 give an error
            // code, and "-5" is read but fails the last test.
            if (ec != std::errc() || end != text.data() + text.size() || n < 0)
                throw CLI::ValidationError("--frames",
                                           "expected a whole number from 0 to 2147483647, got \"" + text + "\"");
            o.frames = n;
        },
        "Frames to run (1/60 s each)");
    auto* seconds = command.add_option_function<std::string>(
        "--seconds",
        [&o](const std::string& text) {
            const auto s = parseSeconds(text);
            if (!s) throw CLI::ValidationError("--seconds", "expected a number of seconds >= 0, got \"" + text + "\"");
            o.seconds = *s;
        },
        secondsHelp);
    // Both set the length of the run, so giving the two together is a usage error.
    frames->excludes(seconds);
    command.add_option("--until", o.until, "Stop early: result, scene:NAME or seconds:S")
        ->check([](const std::string& until) {
            // CLI11 takes an empty string as valid and any other as the error message. checkUntil
            // reports by throwing, so the exception is turned into that form here.
            try {
                checkUntil(until);
                return std::string();
            } catch (const CommandError&) {
                return "expected result, scene:NAME or seconds:S (S a number >= 0), got \"" + until + "\"";
            }
        });
    command.add_option_function<std::string>(
        "--seed",
        [&o](const std::string& text) {
            const auto seed = parseSeed(text);
            if (!seed)
                throw CLI::ValidationError(
                    "--seed", "expected a whole number from 0 to 18446744073709551615, got \"" + text + "\"");
            o.seed = *seed;
        },
        "Random seed (0 to 2^64-1)");
    return frames;
}

void addSimCommand(CLI::App& app, SimOptions& o) {
    CLI::App* sim = app.add_subcommand("sim", "Run a scene headless and print its trace");
    sim->add_option("--scene", o.scene, "Scene to boot (default: the first of the build list)");
    addRunLengthOptions(*sim, o, "Real seconds to run (default 10; with --until result or scene:NAME at most 3600)");
    sim->add_option("--set", o.sets, "KEY=VALUE store write before the run (repeatable; quote string values)");
    sim->add_option("--script", o.scriptFile, "Timed actions, one a line");
    auto* prefs =
        sim->add_option("--prefs", o.store.path, "Store file (default: $DUSKFALL_PREFS or the user data folder)");
    // A store in memory has no file, so it cannot be combined with --prefs.
    sim->add_flag("--memory", o.store.memory, "Use an empty store kept in memory")->excludes(prefs);
    sim->add_flag("--reset-damaged-store", o.store.resetDamaged, "Move a damaged store aside and start empty");
    sim->add_option("--content", o.content, "Content folder (build.json, scenes/, prefabs/, assets.json)");
    sim->add_option("--trace", o.traceFile, "Write the trace as JSON lines to this file");
    sim->add_option("--replay", o.replayFile, "Run the run a trace file records and compare");
    sim->add_flag("--json", o.json, "Print the trace as JSON lines");
    sim->add_flag("--quiet", o.quiet, "Print only the summary");
    sim->add_option("--dump-nav", o.dumpNavFile,
                    "At the end, write the navigation mesh and the agents' paths as SVG (top view)");
    sim->add_option("--host", o.hostFile, "Host script: how the host activity answers calls, one rule a line");
    sim->add_option("--set-clock", o.setClock,
                    "Device clock and zone at the start, as 2024-02-04T10:00:00+08:00 (default " +
                        std::string(kDefaultSimClock) + "), or now");
    sim->add_option(
        "--lookup-host", o.lookupHost,
        "host[:port] of the public-IP lookup (else $DUSKFALL_LOOKUP_HOST, else the store's duskfall.lookupHost)");
    sim->add_option("--trace-state", o.traceStateEvery,
                    "Every K frames, a hash of the whole world state in the trace (--replay names what differs)")
        ->check(CLI::PositiveNumber);
    sim->add_flag("--trace-ai", o.traceAi,
                  "The NPCs' behaviour changes, targets, sight and hearing, paths and deaths in the trace");
    sim->add_flag(
        "--autopilot", o.autopilot,
        "A bot plays: walks to the nearest hostile NPC, aims, fires, presses the result panel's first button");
    sim->add_option("--autopilot-pause", o.autopilotPause,
                    "The bot opens the pause menu this many seconds into each level and continues 2 s later")
        ->check(CLI::NonNegativeNumber);
}

// The plan holds the text of the script files, not just their names, so they are read here and an
// unreadable one stops the command before any frame is run. Script and content errors are rethrown
// as CommandError, those from reading files with a prefix that tells which of the two scripts
// failed.
RunPlan planFromOptions(const SimOptions& o) {
    RunPlan plan;
    plan.scene = o.scene;
    plan.seed = o.seed;
    plan.frames = o.frames;
    plan.seconds = o.seconds;
    plan.until = o.until;
    plan.content = o.content;
    plan.autopilot = o.autopilot;
    plan.autopilotPause = o.autopilotPause;
    plan.dumpNavFile = o.dumpNavFile;
    plan.traceStateEvery = o.traceStateEvery;
    plan.traceAi = o.traceAi;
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
    // "now" is replaced by the current time at this point, so the plan carries a definite clock
    // value.
    plan.clock = o.setClock == "now" ? clockNow() : o.setClock;
    plan.lookupHost = o.lookupHost;
    return plan;
}

void printSummary(const RunResult& r) {
    std::fflush(stdout);  // after the trace, not inside it
    // The rate is worked out only for a positive wall time, which avoids a division by zero: 600
    // frames in 0.5 s print as 1200 frames/s, and a wall time of 0 prints 0.
    std::fprintf(stderr,
                 "summary: %s; scene %s, %llu frames, simulated %.2f s (run %.2f s) in %.3f s wall (%.0f frames/s), "
                 "stopped by %s\n",
                 r.game.text().c_str(), r.scene.c_str(), static_cast<unsigned long long>(r.frames), r.simulatedSeconds,
                 r.runSeconds, r.wallSeconds, r.wallSeconds > 0 ? static_cast<double>(r.frames) / r.wallSeconds : 0.0,
                 r.stopReason.c_str());
}

namespace {

/// 0 for a won level or a run without a result, 3 for a lost level.
int outcomeExitCode(const RunResult& r) { return r.game.outcome == "loss" ? kExitLoss : kExitOk; }

// Returns 0 when the replay matches and 1 when it differs. Unlike a plain run, a lost level does
// not change the exit code, which here answers only whether the two runs agree.
int replay(const SimOptions& o) {
    // The recording is read as the replay goes, never whole: an hour's trace is large.
    RecordedTrace recorded(o.replayFile);
    // Takes the run event off the recording; the comparer below is given the same reader for the
    // events after it. An empty trace yields no event and ends in the same error as a wrong first
    // event.
    const std::optional<Value> runEvent = recorded.next();
    const Value* first = runEvent && runEvent->isObject() ? runEvent->find("event") : nullptr;
    if (!first || !first->isString() || first->asString() != "run")
        throw CommandError(o.replayFile + ": the first event is not a run event");
    // --set and --script change the recorded run: where does the change lead?
    const RunPlan changes = planFromOptions(o);
    const ReplayChange change{changes.sets, changes.scriptText};
    // The replay runs on a store in memory, filled from the run event, so the store that --prefs
    // names is not opened.
    auto store = std::make_shared<MemoryPreferenceStore>();
    const RunPlan plan = replayPlan(*runEvent, change, o.content, *store);
    ReplayComparer compare(recorded);
    // With both flags off the trace prints nothing to the console; its events still reach the
    // comparer and, if one is named, the trace file. The observer is set before the trace is
    // opened so that it is in place for the first event.
    Trace trace({false, false, o.traceFile});
    trace.setObserver([&compare](const Value& e) { compare.replayed(e); });
    trace.open();
    const RunResult result = runOnce(plan, store, trace);
    // Called once the run is over and before the mismatches are read, because only then is it
    // known that no more replayed events will come.
    compare.finish();
    bool differs = false;
    // States and events are judged apart, and both reports are printed if both differ. A changed
    // store value, for example, may show in the hashes while every event still matches.
    if (const auto& state = compare.stateMismatch()) {
        std::printf("%s", stateDivergenceReport(*state, *runEvent, change, o.content).c_str());
        differs = true;
    }
    if (const auto& event = compare.eventMismatch()) {
        // With both events at hand they are printed side by side; -1 and "?" stand for a missing
        // frame or event name. If one is absent, one run has more events than the other, so the
        // counts are printed, such as 120 expected and 100 got.
        if (event->expected && event->actual) {
            const Value* frame = event->actual->find("frame");
            const Value* kind = event->expected->isObject() ? event->expected->find("event") : nullptr;
            std::printf("replay differs at event %zu (frame %lld, %s)\n  expected: %s\n  got:      %s\n", event->index,
                        frame ? static_cast<long long>(frame->asInt()) : -1LL,
                        kind && kind->isString() ? kind->asString().c_str() : "?", toJson(*event->expected).c_str(),
                        toJson(*event->actual).c_str());
        } else {
            std::printf("replay differs at event %zu: expected %zu events, got %zu\n", event->index,
                        compare.recordedCount(), compare.replayedCount());
        }
        differs = true;
    }
    if (differs) return 1;
    std::printf("replay matches: %zu events\n", compare.replayedCount());
    printSummary(result);
    return 0;
}

}  // namespace

int runSim(const SimOptions& o) {
    if (!o.replayFile.empty()) return replay(o);
    RunPlan plan = planFromOptions(o);
    std::string notice;
    // The notice tells what became of the store. It is passed to the run below as well, and it
    // stays empty when there is nothing to tell.
    auto store = openStore(o.store, &notice);
    // The trace logs it too; a quiet run still tells what became of the store.
    if (!notice.empty() && o.quiet) std::fprintf(stderr, "duskfall: %s\n", notice.c_str());
    // At most one console form is on: text by default, JSON lines with --json, and neither with
    // --quiet, even if --json is given too. The trace file does not depend on these flags.
    Trace trace({!o.quiet && !o.json, !o.quiet && o.json, o.traceFile});
    trace.open();
    const RunResult result = runOnce(plan, store, trace, notice);
    printSummary(result);
    // Comes after the summary, so a lost level still prints its figures before it shows in the
    // exit code.
    return outcomeExitCode(result);
}

}  // namespace duskfall
