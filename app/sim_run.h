#pragma once
// One headless run: an engine booted on a scene, store keys written first, a script
// of timed actions, a stop condition, and the trace of what happened.
//
// A run is reproducible from its first trace event ("run"), which records the
// scene, the seed, the --set writes, the script, the stop condition and the store as
// it was before the run; `--replay` rebuilds the run from it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_summary.h"
#include "app/sim_script.h"
#include "app/trace.h"
#include "platform/core/value.h"
#include "platform/prefs/preference_store.h"

namespace duskfall {

class Engine;

/// The device clock of a run that sets none: fixed, so that equal runs trace alike.
inline constexpr const char* kDefaultSimClock = "2024-06-11T20:00:00+08:00";
/// This machine's clock and zone now, as a --set-clock text.
std::string clockNow();

struct RunPlan {
    std::string scene;
    std::uint64_t seed = 1;
    int frames = -1;                 ///< frames to run, or
    double seconds = -1;             ///< real seconds to run (default 10)
    std::string until;               ///< result | scene:NAME | seconds:S
    std::vector<ScriptAction> sets;  ///< store writes before the run
    std::string scriptText;          ///< the script file's text
    std::string scriptName = "script";
    std::string content;         ///< content folder
    bool autopilot = false;      ///< the bot plays
    double autopilotPause = -1;  ///< the bot pauses this many real seconds into each level; < 0 never
    int traceStateEvery = 0;     ///< a "state" event (world hash) every this many frames; 0: none
    bool traceAi = false;        ///< NPC decisions as "ai" events
    std::string dumpNavFile;     ///< not recorded: an output of this run only
    std::string hostScriptText;  ///< how the host answers; empty: it never does
    std::string hostScriptName = "host script";
    std::string clock;         ///< the device clock at the start; empty: kDefaultSimClock
    std::string lookupHost;    ///< the public-IP lookup's host (--lookup-host)
    bool desktopHost = false;  ///< without a host script the desktop host answers

    Value toValue(const PreferenceStore& initialStore) const;
    /// The plan a "run" event describes, with the store it started on.
    static RunPlan fromValue(const Value& run, PreferenceStore& storeToFill);
};

struct RunResult {
    std::string scene;  ///< active scene at the end
    std::uint64_t frames = 0;
    double simulatedSeconds = 0;  ///< scaled time
    double runSeconds = 0;        ///< unscaled time
    double wallSeconds = 0;
    std::string stopReason;  ///< "frames", "seconds", "until"
    GameSummary game;        ///< the last level's end, or the state at the stop
};

/// A seed as written on the command line or in a trace: decimal digits only, 0 to
/// 2^64-1 (no sign, no rounding); nullopt for anything else.
std::optional<std::uint64_t> parseSeed(std::string_view text);

/// Throws CommandError unless `until` is empty, "result", "scene:NAME" or "seconds:S".
void checkUntil(const std::string& until);

/// What a run's frames are shown on. Headless there is none; the desktop window of
/// `duskfall play` draws, reads the keyboard and mouse and keeps the pace between
/// frames, without changing what the frames do.
class FrameHost {
public:
    virtual ~FrameHost() = default;
    /// The engine exists with its modules, before the first scene loads.
    virtual void engineReady(Engine& engine) { (void)engine; }
    /// Before each frame, after the script's actions due then. False ends the run
    /// (stop reason "closed").
    virtual bool beforeFrame(Engine& engine) {
        (void)engine;
        return true;
    }
    /// Script actions to carry out before the next frame, as the script's are.
    virtual std::vector<ScriptAction> takeActions() { return {}; }
    /// After each frame.
    virtual void afterFrame(Engine& engine) { (void)engine; }
    /// The run stops, before its end event.
    virtual void runEnded(Engine& engine) { (void)engine; }
};

/// Runs `plan` on `store`, writing events to `trace`, its frames shown on `host`
/// when given. Throws CommandError.
RunResult runOnce(const RunPlan& plan, const std::shared_ptr<PreferenceStore>& store, Trace& trace,
                  const std::string& notice = {}, FrameHost* host = nullptr);

}  // namespace duskfall
