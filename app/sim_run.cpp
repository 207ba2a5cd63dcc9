/*
 * Boots an engine on one scene, steps it frame by frame until a stop condition holds, and writes
 * what happened as trace events. runOnce is the centre: it parses the plan's texts, builds the
 * engine, records the "run" event before the scene loads, then repeats a cycle of stop test, due
 * actions, host calls and step. ScriptRunner carries actions into the engine, and those a
 * FrameHost supplies take the same path as the script's. RunPlan::toValue and fromValue are the
 * two ends of a replay, so a member added to one has to be added to the other.
 */
#include "app/sim_run.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>

#include "app/ai_trace.h"
#include "app/app_options.h"
#include "app/autopilot.h"
#include "app/nav_dump.h"
#include "app/script_field.h"
#include "app/state_hash.h"
#include "game/common/scene_names.h"
#include "game/common/store_keys.h"
#include "game/game_registry.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/fpskit/npc_trace.h"
#include "platform/host/desktop_host.h"
#include "platform/host/host.h"
#include "platform/host/scripted_host.h"
#include "platform/net/net.h"
#include "platform/platform_registry.h"
#include "platform/scene/scene_manager.h"
#include "platform/touch/touch_driver.h"

namespace duskfall {

namespace {

// A parsed --until text. `scene` has a meaning only for Kind::Scene and `seconds` only for
// Kind::Seconds; None leaves the run to its frame count or time limit.
struct StopCondition {
    enum class Kind { None, Result, Scene, Seconds } kind = Kind::None;
    std::string scene;
    double seconds = 0;
};

// An empty text gives Kind::None, and a form not listed here throws CommandError. checkUntil calls
// this for the throw alone, so a check ahead of a run and the run itself accept the same texts.
StopCondition parseUntil(const std::string& until) {
    StopCondition c;
    if (until.empty()) return c;
    if (until == "result") {
        c.kind = StopCondition::Kind::Result;
    } else if (until.rfind("scene:", 0) == 0 && until.size() > 6) {
        c.kind = StopCondition::Kind::Scene;
        // Skips the six characters of "scene:". The size test makes sure a name follows, so a bare
        // "scene:" falls through to the error at the end.
        c.scene = until.substr(6);
    } else if (until.rfind("seconds:", 0) == 0) {
        c.kind = StopCondition::Kind::Seconds;
        // Skips the eight characters of "seconds:", so "seconds:2.5" gives 2.5, while "seconds:"
        // and "seconds:-1" give nullopt and the error below.
        const auto seconds = parseSeconds(std::string_view(until).substr(8));
        if (!seconds) throw CommandError("--until " + until + ": expected seconds:S with S a number >= 0");
        c.seconds = *seconds;
    } else {
        throw CommandError("--until " + until + ": expected result, scene:NAME or seconds:S");
    }
    return c;
}

/// The seed as a run event holds it: an integer, or past the largest one a trace's
/// integers hold, its decimal text, so that every seed reads back exactly.
Value seedValue(std::uint64_t seed) {
    // 9223372036854775807 is the last seed kept as an integer; 9223372036854775808 becomes text.
    // fromValue reads both forms.
    if (seed <= static_cast<std::uint64_t>(INT64_MAX)) return Value(static_cast<std::int64_t>(seed));
    return Value(std::to_string(seed));
}

// As this never returns, callers can dereference the pointer or optional they tested right after
// the call, without an else.
[[noreturn]] void damagedRunEvent(const std::string& what) {
    throw CommandError("the trace's run event has a damaged " + what);
}

/// An integer member within [low, high]; throws naming it otherwise.
std::int64_t intIn(const Value* v, std::int64_t low, std::int64_t high, const std::string& what) {
    // The null and kind tests must stay ahead of asInt(): a missing member is then reported like
    // one out of range. Both bounds are inclusive.
    if (!v || !v->isInt() || v->asInt() < low || v->asInt() > high) damagedRunEvent(what);
    return v->asInt();
}

// isString selects the member that counts: `text` when it is set, `number` otherwise. The plan's
// --set writes and the script's "set" action both go through here.
void writeKey(Engine& engine, const ScriptAction& a) {
    if (a.isString) engine.prefs().setString(a.target, a.text);
    else engine.prefs().setInt(a.target, a.number);
}

/// Carries out a script's actions the way a player would: inputs and buttons through
/// the touch driver, the view turned toward an aimed-at object frame by frame.
class ScriptRunner {
public:
    ScriptRunner(Engine& engine, SimulatedClock& clock, Trace& trace)
        : engine_(engine), clock_(clock), trace_(trace), input_(engine) {}

    // Verbs that need no touch input return early; the others go to the touch driver and share the
    // result check at the end. A reported failure is only a warning, so the script goes on with
    // its next action.
    void apply(const ScriptAction& a) {
        if (a.verb == "set") return writeKey(engine_, a);
        if (a.verb == "clock") return setClock(a);
        if (a.verb == "aim") return aimAt(a);
        if (a.verb == "field") {
            // An empty string means the field was set; otherwise it holds the reason for the
            // warning.
            if (const std::string why = setComponentField(engine_, a); !why.empty()) failed(a, why);
            return;
        }
        if (a.verb == "focus") return engine_.setApplicationFocus(a.number == 1);
        if (a.verb == "load") {
            // Tested first, so an unknown scene name ends as a warning and never reaches
            // loadScene.
            if (!engine_.scenes().hasScene(a.target)) return failed(a, "not in the build list");
            return engine_.scenes().loadScene(a.target);
        }
        // Starting from NotFound means that a verb matching none of the branches below is reported
        // as a failure instead of passing unnoticed.
        DriveResult r = DriveResult::NotFound;
        if (a.verb == "hold") r = input_.hold(a.target, a.duration);
        else if (a.verb == "tap") r = input_.tap(a.target);
        else if (a.verb == "click") r = input_.click(a.target);
        else if (a.verb == "drag")
            r = input_.drag(a.target, {static_cast<float>(a.dx), static_cast<float>(a.dy)}, a.duration);
        if (r != DriveResult::Done) failed(a, driveResultText(r));
    }

    /// Once before every frame.
    void beforeStep() {
        // Stays ahead of the early return, so that the touch driver ticks before every frame even
        // when nothing is aimed at.
        input_.tick();
        if (!aimTarget_) return;
        PlayerRig rig;
        // With no player rig found the aim is kept and tried again before the next frame.
        if (findPlayerRig(engine_, rig))
            steerViewToward(rig, engine_.frameDeltaTime(), aimTarget_->transform().position());
    }

private:
    // The target stays until another "aim" replaces it, and a name that is not found leaves the
    // earlier target in place.
    void aimAt(const ScriptAction& a) {
        GameObject* target = engine_.find(a.target);
        if (!target) return failed(a, "not found");
        aimTarget_ = target;
    }
    // Moves the simulated clock and records the move. The event holds the parsed setting formatted
    // again, not the script's own text.
    void setClock(const ScriptAction& a) {
        const std::optional<ClockSetting> to = parseClockSetting(a.target);
        if (!to) return;  // checked when the script was read
        clock_.set(to->utcMillis, to->zone);
        trace_.event("clock", Value::object({{"to", formatClockSetting(*to)}}));
    }
    void failed(const ScriptAction& a, std::string_view why) {
        engine_.log().warning("script line " + std::to_string(a.line) + ": " + a.verb + " \"" + a.target +
                              "\": " + std::string(why));
    }

    // References, not owned: engine, clock and trace must outlive the runner, as they do in
    // runOnce.
    Engine& engine_;
    SimulatedClock& clock_;
    Trace& trace_;
    TouchDriver input_;
    Ref<GameObject> aimTarget_;
};

// Keeps each key's kind, integer or string, because fromValue chooses setInt or setString by the
// kind it finds.
Value storeDump(const PreferenceStore& store) {
    Value out = Value::object();
    for (const std::string& key : store.keys())
        if (auto v = store.get(key))
            out.set(key, v->kind == PrefValue::Kind::Int ? Value(v->intValue) : Value(v->stringValue));
    return out;
}

// An empty plan.clock stands for kDefaultSimClock. toValue records the same substitution, so a
// replay starts at the same instant.
ClockSetting startClock(const RunPlan& plan) {
    const std::string text = plan.clock.empty() ? kDefaultSimClock : plan.clock;
    std::string why;
    const std::optional<ClockSetting> start = parseClockSetting(text, &why);
    if (!start) throw CommandError("--set-clock " + text + ": " + why);
    return *start;
}

/// The host answers by the run's host script, else as the desktop build's when the
/// plan says so, else never. Headless runs reach this machine only on the network.
void installHostServices(Engine& engine, const RunPlan& plan, bool headless) {
    std::unique_ptr<HostBackend> host;
    try {
        if (!plan.hostScriptText.empty()) host = ScriptedHost::fromText(plan.hostScriptText, plan.hostScriptName);
        else if (plan.desktopHost) host = std::make_unique<DesktopHost>(engine.prefs());
    } catch (const HostScriptError& e) {
        // Turned into CommandError, the type runOnce promises its callers.
        throw CommandError(e.what());
    }
    Host::install(engine, std::move(host));
    NetSettings net;
    net.lookupHost = plan.lookupHost;
    net.loopbackOnly = headless;
    Net::install(engine, net);
}

}  // namespace

// Reads the real date, which a run itself does not do: it gets its start time as text in the plan,
// and that text is recorded and can be replayed.
std::string clockNow() {
    const SystemClock system;
    return formatClockSetting({system.utcMillis(), system.zone()});
}

// Call it before the run writes to the store, since the dump of `initialStore` is what a replay
// starts from.
Value RunPlan::toValue(const PreferenceStore& initialStore) const {
    Value::Array setList;
    for (const auto& s : sets)
        setList.push_back(Value::object({{"key", s.target}, {"value", s.isString ? Value(s.text) : Value(s.number)}}));
    Value run = Value::object({{"scene", scene},
                               {"seed", seedValue(seed)},
                               {"frames", frames},
                               {"seconds", seconds},
                               {"until", until},
                               {"set", Value(std::move(setList))},
                               {"script", scriptText},
                               {"content", content},
                               {"autopilot", autopilot},
                               {"host", hostScriptText},
                               {"clock", clock.empty() ? std::string(kDefaultSimClock) : clock},
                               {"lookupHost", lookupHost},
                               {"desktopHost", desktopHost},
                               {"store", storeDump(initialStore)}});
    // These three are left out when they are off; fromValue then keeps the RunPlan defaults 0,
    // false and -1.
    if (traceStateEvery > 0) run.set("traceState", traceStateEvery);
    if (traceAi) run.set("traceAi", true);
    if (autopilotPause >= 0) run.set("autopilotPause", autopilotPause);
    return run;
}

// Scene, seed, frames, seconds, until, script and content are required, and a missing one throws
// CommandError; the rest keep their defaults when absent. `store` is not cleared first, so keys it
// already holds and the event does not name remain.
RunPlan RunPlan::fromValue(const Value& run, PreferenceStore& store) {
    auto str = [&](const char* k) -> std::string {
        const Value* v = run.find(k);
        if (!v || !v->isString()) throw CommandError(std::string("the trace's run event has no ") + k);
        return v->asString();
    };
    RunPlan plan;
    plan.scene = str("scene");
    const Value* seed = run.find("seed");
    // Text is how seedValue writes seeds past INT64_MAX, though parseSeed takes smaller ones in
    // this form too: "7" reads as 7.
    if (seed && seed->isString()) {
        const auto parsed = parseSeed(seed->asString());
        if (!parsed) damagedRunEvent("seed");
        plan.seed = *parsed;
    } else {
        // A missing seed arrives as a null pointer, which intIn rejects along with negative
        // numbers.
        plan.seed = static_cast<std::uint64_t>(intIn(seed, 0, INT64_MAX, "seed"));
    }
    // -1 is let through because it means that no frame count was given.
    plan.frames = static_cast<int>(intIn(run.find("frames"), -1, INT32_MAX, "frame count"));
    const Value* seconds = run.find("seconds");
    if (!seconds || !seconds->isNumber()) damagedRunEvent("length in seconds");
    plan.seconds = seconds->asNumber();
    // Only -1 (not given) and values >= 0 pass. The form !(x >= 0) matters: NaN fails every
    // ordered comparison, so it is rejected here, while a test for x < 0 would let it through.
    if (plan.seconds != -1 && !(plan.seconds >= 0)) damagedRunEvent("length in seconds");
    plan.until = str("until");
    plan.scriptText = str("script");
    plan.content = str("content");
    if (const Value* a = run.find("autopilot"); a && a->isBool()) plan.autopilot = a->asBool();
    if (const Value* d = run.find("desktopHost"); d && d->isBool()) plan.desktopHost = d->asBool();
    // Each key is paired with a pointer to the plan's member, so a text that is found goes
    // straight into its field.
    for (auto [key, field] :
         {std::pair{"host", &plan.hostScriptText}, {"clock", &plan.clock}, {"lookupHost", &plan.lookupHost}})
        if (const Value* v = run.find(key); v && v->isString()) *field = v->asString();
    if (const Value* k = run.find("traceState"))
        plan.traceStateEvery = static_cast<int>(intIn(k, 1, INT32_MAX, "state hash interval"));
    if (const Value* a = run.find("traceAi"); a && a->isBool()) plan.traceAi = a->asBool();
    if (const Value* p = run.find("autopilotPause"); p && p->isNumber() && p->asNumber() >= 0)
        plan.autopilotPause = p->asNumber();
    if (const Value* sets = run.find("set"); sets && sets->isArray())
        for (const Value& s : sets->asArray()) {
            ScriptAction a;
            a.verb = "set";
            const Value* k = s.find("key");
            const Value* v = s.find("value");
            if (!k || !k->isString() || !v || !(v->isString() || v->isInt())) damagedRunEvent("set entry");
            a.target = k->asString();
            // The recorded kind decides how the key is written again: "5" goes back as text, 5 as
            // an integer.
            if (v->isString()) {
                a.isString = true;
                a.text = v->asString();
            } else {
                // The range is checked before the cast, so 3000000000 throws instead of being cut
                // to 32 bits.
                a.number = static_cast<int>(intIn(v, INT32_MIN, INT32_MAX, "set entry \"" + a.target + "\""));
            }
            plan.sets.push_back(a);
        }
    // Only the starting store is filled here. The plan's sets are written later by runOnce, in the
    // same order as in the recorded run.
    if (const Value* initial = run.find("store"); initial && initial->isObject())
        for (const auto& [key, v] : initial->members()) {
            if (v.isString()) store.setString(key, v.asString());
            else
                store.setInt(key,
                             static_cast<std::int32_t>(intIn(&v, INT32_MIN, INT32_MAX, "store entry \"" + key + "\"")));
        }
    return plan;
}

// from_chars into an unsigned type takes no sign or leading space and reports overflow, so
// 18446744073709551615 is the largest seed accepted. The end test rejects a tail, as in "12x", and
// empty text fails too.
std::optional<std::uint64_t> parseSeed(std::string_view text) {
    std::uint64_t seed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return seed;
}

void checkUntil(const std::string& until) { parseUntil(until); }

namespace {

// An empty text means no actions. A ScriptError already names the script and line, so its message
// is passed on unchanged.
std::vector<ScriptAction> scriptOf(const RunPlan& plan) {
    std::vector<ScriptAction> script;
    try {
        if (!plan.scriptText.empty()) script = parseScript(plan.scriptText, plan.scriptName);
    } catch (const ScriptError& e) {
        throw CommandError(e.what());
    }
    return script;
}

// The store and clock are shared, not copied: the caller's store is the one the run writes to, and
// runOnce keeps its own handle on the clock for the script.
EngineOptions engineOptions(const RunPlan& plan, const std::shared_ptr<PreferenceStore>& store,
                            const std::shared_ptr<SimulatedClock>& clock) {
    EngineOptions options;
    options.seed = plan.seed;
    options.registry = gameRegistry();
    options.store = store;
    options.clock = clock;
    return options;
}

/// Loads the content and names the scene to boot: the plan's, else the first of the
/// build list.
std::string bootScene(Engine& engine, const RunPlan& plan) {
    try {
        engine.scenes().setContent(std::make_shared<const Content>(Content::load(contentDir(plan.content))));
    } catch (const ContentError& e) {
        throw CommandError(e.what());
    }
    const Content& content = *engine.scenes().content();
    const auto firstScene = content.sceneAt(0);
    // Needed even when the plan names a scene, because firstScene is also the fallback for the
    // title scene below.
    if (!firstScene) throw CommandError("the build list is empty: no scene to boot");
    std::string scene = plan.scene.empty() ? *firstScene : plan.scene;
    if (!engine.scenes().hasScene(scene)) throw CommandError("scene \"" + scene + "\" is not in the build list");
    // The app has the focus as the run starts. Booted at the title screen (the scene
    // "Title", else the first of the build list) the title's start-up records the focus
    // itself, on the store as it is; booted anywhere else, the publisher's screens
    // before the title included, that start-up does not hear it, so the run writes it.
    // --set may say otherwise.
    const std::string titleScene =
        content.buildIndex(std::string(scenes::Title)) >= 0 ? std::string(scenes::Title) : *firstScene;
    if (scene != titleScene) engine.prefs().setInt(keys::focus, 1);
    return scene;
}

// Returns the limit in unscaled seconds, or -1 for none. A frame count wins over a length: 60
// frames with 5 seconds gives -1. A given length also caps a wait: "result" with 30 seconds gives
// 30, without a length 3600.
double runLimit(const RunPlan& plan, const StopCondition& until) {
    // Without a length a run lasts 10 s, or, waiting for a result or a scene, at most an
    // hour of run time (a free-mode level never ends by itself); waiting for a time, until
    // then.
    const double defaultLength = until.kind == StopCondition::Kind::None      ? 10.0
                                 : until.kind == StopCondition::Kind::Seconds ? -1.0
                                                                              : 3600.0;
    return plan.frames >= 0 ? -1 : (plan.seconds >= 0 ? plan.seconds : defaultLength);
}

/// Why the run stops before the next frame ("frames", "seconds", "until"), or nullptr.
const char* stopReason(const RunPlan& plan, const StopCondition& until, double limit, bool resultSeen, Engine& engine) {
    const Time& t = engine.time();
    // A count of 0 stops the run before its first step. The sign test guards the cast, which would
    // turn -1 into a huge count.
    if (plan.frames >= 0 && t.frameCount() >= static_cast<std::uint64_t>(plan.frames)) return "frames";
    // The 1e-9 of slack absorbs rounding in the run time: 9.9999999999 counts as 10, where an
    // exact test would run one more frame.
    if (limit >= 0 && t.unscaledTime() + 1e-9 >= limit) return "seconds";
    // If the awaited scene is already active, the run stops before its first step.
    if ((until.kind == StopCondition::Kind::Result && resultSeen) ||
        (until.kind == StopCondition::Kind::Scene && engine.scenes().activeSceneName() == until.scene) ||
        (until.kind == StopCondition::Kind::Seconds && t.unscaledTime() + 1e-9 >= until.seconds))
        return "until";
    return nullptr;
}

// Fills everything but stopReason and game, which the loop and the preference observer provide.
// Wall time counts from just before the loop, so booting and loading are not in it.
void recordTotals(RunResult& result, Engine& engine, std::chrono::steady_clock::time_point wallStart) {
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    result.scene = engine.scenes().activeSceneName();
    result.frames = engine.time().frameCount();
    result.simulatedSeconds = engine.time().time();
    result.runSeconds = engine.time().unscaledTime();
}

// Wall time is not recorded: it varies between equal runs and would make their traces differ.
void traceEnd(Trace& trace, const RunResult& result) {
    Value end = Value::object(
        {{"scene", result.scene}, {"frames", static_cast<std::int64_t>(result.frames)}, {"reason", result.stopReason}});
    end.set("game", result.game.toValue());
    trace.event("end", std::move(end));
}

}  // namespace

// The script, stop condition and start clock are parsed first, so a bad one throws before an
// engine exists or an event is written. A null `host` makes the run headless.
RunResult runOnce(const RunPlan& plan, const std::shared_ptr<PreferenceStore>& store, Trace& trace,
                  const std::string& notice, FrameHost* host) {
    const std::vector<ScriptAction> script = scriptOf(plan);
    const StopCondition until = parseUntil(plan.until);
    const ClockSetting start = startClock(plan);
    auto clock = std::make_shared<SimulatedClock>(start.utcMillis, start.zone);

    std::unique_ptr<AiTraceSink> aiTrace;  // outlives the engine that reports to it
    Engine engine(engineOptions(plan, store, clock));
    // The engine's options need the clock and the clock needs the engine's time, so the two are
    // linked once both exist.
    clock->follow(engine.time());

    installPlatformModules(engine);
    installHostServices(engine, plan, host == nullptr);
    // Has to precede the focus and --set writes below, or the recorded store would not be the one
    // the run began with.
    trace.event("run", plan.toValue(*store));
    trace.attach(engine);
    if (plan.traceAi) {
        aiTrace = std::make_unique<AiTraceSink>(engine, trace, !plan.dumpNavFile.empty());
        NpcTrace::of(engine).setSink(aiTrace.get());
    }
    if (!notice.empty()) engine.log().warning(notice);
    if (host) host->engineReady(engine);

    const std::string scene = bootScene(engine, plan);
    // After bootScene, so that a --set of the focus key wins over the value written there, and
    // before loadNow, so that the scene starts on these values.
    for (const ScriptAction& s : plan.sets) writeKey(engine, s);
    if (plan.autopilot) Autopilot::install(engine).pauseAfter = plan.autopilotPause;
    try {
        engine.scenes().loadNow(scene);
    } catch (const ContentError& e) {
        throw CommandError(std::string("scene \"") + scene + "\" cannot be loaded: " + e.what());
    }
    // As an app's first frame does, the booted scene hears that the app has the focus.
    engine.setApplicationFocus(true);

    // The max keeps a negative interval from becoming huge in the cast. 0 turns the events off,
    // and testing everyK first keeps the modulo in the loop from dividing by zero.
    const auto everyK = static_cast<std::uint64_t>(std::max(plan.traceStateEvery, 0));
    // Hashed before the loop's first frame, so a difference that comes from loading alone shows up
    // here.
    if (everyK) trace.event("state", stateEventFields(engine));

    RunResult result;
    bool resultSeen = false;
    // Added after the --set writes and the scene load, so an end-level key written by those does
    // not count as a result. When several levels end in one run, each overwrites the summary and
    // the last one stays.
    engine.prefs().addObserver([&](const std::string& key, const PrefValue& v) {
        if (key != keys::EndLevel || v.kind != PrefValue::Kind::Int || v.intValue != 1) return;
        // The level just ended: what it ended with, before a next level resets the keys.
        resultSeen = true;
        result.game = readGameSummary(engine);
    });

    const double limit = runLimit(plan, until);
    const auto wallStart = std::chrono::steady_clock::now();
    std::size_t nextAction = 0;
    ScriptRunner runner(engine, *clock, trace);
    for (;;) {
        const Time& t = engine.time();
        // The stop test precedes the actions and uses the same slack, so with a limit of 10 s an
        // action at 10 is not carried out.
        if (const char* reason = stopReason(plan, until, limit, resultSeen, engine)) {
            result.stopReason = reason;
            break;
        }
        // The script is sorted by time, so one index is enough. An action at 0.05 with frames of
        // 0.02 s is applied before the step that starts at 0.06.
        while (nextAction < script.size() && script[nextAction].at <= t.unscaledTime() + 1e-9)
            runner.apply(script[nextAction++]);
        if (host && !host->beforeFrame(engine)) {
            result.stopReason = "closed";
            break;
        }
        // Taken after beforeFrame, so actions a host gathers there still act on this frame.
        if (host)
            for (const ScriptAction& a : host->takeActions()) runner.apply(a);
        // Follows all of this frame's actions, so an aim set just above already turns the view for
        // the coming step.
        runner.beforeStep();
        engine.step();
        // Counted after the step: an interval of 10 gives hashes at frame counts 10, 20, 30.
        if (everyK && engine.time().frameCount() % everyK == 0) trace.event("state", stateEventFields(engine));
        if (host) host->afterFrame(engine);
    }
    if (host) host->runEnded(engine);
    recordTotals(result, engine, wallStart);
    // With no level ended, the summary is what the game holds at the stop. Otherwise the
    // observer's copy must not be overwritten.
    if (!resultSeen) result.game = readGameSummary(engine);
    // With the NPC decisions traced the dump shows every path they asked for, else
    // the level's layout with the paths walked at the end.
    if (!plan.dumpNavFile.empty() &&
        !(aiTrace ? aiTrace->writeNavSvg(plan.dumpNavFile) : writeNavDump(engine, plan.dumpNavFile)))
        throw CommandError("cannot write the navigation dump " + plan.dumpNavFile);
    // Comes after the dump, so a run whose dump cannot be written throws without an "end" event.
    traceEnd(trace, result);
    return result;
}

}  // namespace duskfall
