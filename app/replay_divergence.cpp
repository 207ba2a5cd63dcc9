/*
 * Replays a recorded run up to one frame and turns the differences found there into a text report.
 * replayPlan reads the plan and its starting store from the run event and lays the change over
 * both. worldStateAtFrame plays such a plan silently on a fresh in-memory store and keeps the
 * world captured at its end. stateDivergenceReport does this without the change and then with it,
 * and lists where the two worlds differ.
 */
#include "app/replay_divergence.h"

#include "app/app_options.h"

namespace duskfall {

namespace {

/// Sees the world once the run stops (after its last frame, before its end event).
class StateCapture final : public FrameHost {
public:
    void runEnded(Engine& engine) override { state = captureWorldState(engine); }
    WorldState state;
};

}  // namespace

RunPlan replayPlan(const Value& runEvent, const ReplayChange& change, const std::string& content,
                   PreferenceStore& store) {
    RunPlan plan = RunPlan::fromValue(runEvent, store);
    if (!content.empty()) plan.content = content;
    // These writes come after fromValue has been given the store, so a changed key ends with the
    // value from the change.
    for (const ScriptAction& s : change.sets) {
        if (s.isString) store.setString(s.target, s.text);
        else store.setInt(s.target, s.number);
    }
    if (!change.scriptText.empty()) {
        // Script actions stand one a line; without the newline the first added action would run
        // into the last recorded one.
        if (!plan.scriptText.empty() && plan.scriptText.back() != '\n') plan.scriptText += "\n";
        plan.scriptText += change.scriptText;
    }
    return plan;
}

WorldState worldStateAtFrame(const Value& runEvent, const ReplayChange& change, const std::string& content,
                             std::uint64_t frame) {
    auto store = std::make_shared<MemoryPreferenceStore>();
    RunPlan plan = replayPlan(runEvent, change, content, *store);
    // The recorded time limit and stop condition are dropped so that the frame count decides where
    // the run ends. State hashes and the navigation dump are switched off because this run serves
    // for its final state alone.
    plan.frames = static_cast<int>(frame);
    plan.seconds = -1;
    plan.until.clear();
    plan.traceStateEvery = 0;
    plan.dumpNavFile.clear();
    Trace quiet({false, false, {}});
    StateCapture capture;
    runOnce(plan, store, quiet, {}, &capture);
    return capture.state;
}

std::string stateDivergenceReport(const StateMismatch& m, const Value& runEvent, const ReplayChange& change,
                                  const std::string& content) {
    std::string out = "state differs first at frame " + std::to_string(m.frame) + " (hash " +
                      (m.expected.empty() ? "none" : m.expected) + " recorded, " +
                      (m.actual.empty() ? "none" : m.actual) + " replayed)\n";
    if (m.expected.empty() || m.actual.empty()) return out + "  one of the runs has no state at that frame\n";
    const WorldState recorded = worldStateAtFrame(runEvent, {}, content, m.frame);
    const WorldState replayed = worldStateAtFrame(runEvent, change, content, m.frame);
    // Hashing the rerun shows whether it reproduces the recording. If not, the list below still
    // compares two runs of this build, and the reader has to know that first.
    if (hashText(hashWorldState(recorded)) != m.expected)
        out += "  (the recorded plan does not play the same in this build: its state at that frame hashes " +
               hashText(hashWorldState(recorded)) + "; below, this build's run of it against the replay)\n";
    const std::vector<StateDifference> differences = diffWorldStates(recorded, replayed);
    if (differences.empty()) return out + "  no entry differs between this build's two runs to that frame\n";
    return out + "  " + std::to_string(differences.size()) +
           " entries differ (object component.field: recorded -> replayed):\n" + describeDifferences(differences);
}

}  // namespace duskfall
