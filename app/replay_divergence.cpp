#include "app/replay_divergence.h"

#include <map>

#include "app/app_options.h"

namespace duskfall {

namespace {

bool isEvent(const Value& e, const char* kind) {
    const Value* k = e.find("event");
    return k && k->isString() && k->asString() == kind;
}

// Wall-clock facts differ between equal runs; everything else must match.
Value comparable(Value e) {
    if (e.isObject()) std::erase_if(e.members(), [](const auto& m) { return m.first == "wall"; });
    return e;
}

std::map<std::uint64_t, std::string> stateHashes(const std::vector<Value>& events) {
    std::map<std::uint64_t, std::string> out;
    for (const Value& e : events) {
        if (!isEvent(e, "state")) continue;
        const Value* frame = e.find("frame");
        const Value* hash = e.find("hash");
        if (frame && frame->isInt() && hash && hash->isString())
            out.emplace(static_cast<std::uint64_t>(frame->asInt()), hash->asString());
    }
    return out;
}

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
    for (const ScriptAction& s : change.sets) {
        if (s.isString) store.setString(s.target, s.text);
        else store.setInt(s.target, s.number);
    }
    if (!change.scriptText.empty()) {
        if (!plan.scriptText.empty() && plan.scriptText.back() != '\n') plan.scriptText += "\n";
        plan.scriptText += change.scriptText;
    }
    return plan;
}

WorldState worldStateAtFrame(const Value& runEvent, const ReplayChange& change, const std::string& content,
                             std::uint64_t frame) {
    auto store = std::make_shared<MemoryPreferenceStore>();
    RunPlan plan = replayPlan(runEvent, change, content, *store);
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

std::optional<StateMismatch> firstStateMismatch(const std::vector<Value>& recorded,
                                                const std::vector<Value>& replayed) {
    const auto expected = stateHashes(recorded);
    const auto actual = stateHashes(replayed);
    std::optional<StateMismatch> first;
    auto consider = [&](std::uint64_t frame, const std::string& e, const std::string& a) {
        if (e == a || (first && first->frame <= frame)) return;
        first = StateMismatch{frame, e, a};
    };
    for (const auto& [frame, hash] : expected) {
        const auto it = actual.find(frame);
        consider(frame, hash, it == actual.end() ? "" : it->second);
    }
    for (const auto& [frame, hash] : actual)
        if (!expected.count(frame)) consider(frame, "", hash);
    return first;
}

std::optional<EventMismatch> firstEventMismatch(const std::vector<Value>& recorded,
                                                const std::vector<Value>& replayed) {
    std::size_t i = 1, j = 1;  // the run headers are the input, not the output
    for (;;) {
        while (i < recorded.size() && isEvent(recorded[i], "state")) ++i;
        while (j < replayed.size() && isEvent(replayed[j], "state")) ++j;
        const bool endRecorded = i >= recorded.size(), endReplayed = j >= replayed.size();
        if (endRecorded && endReplayed) return std::nullopt;
        if (endRecorded || endReplayed || !(comparable(recorded[i]) == comparable(replayed[j])))
            return EventMismatch{i, endRecorded ? nullptr : &recorded[i], endReplayed ? nullptr : &replayed[j]};
        ++i;
        ++j;
    }
}

std::string stateDivergenceReport(const StateMismatch& m, const Value& runEvent, const ReplayChange& change,
                                  const std::string& content) {
    std::string out = "state differs first at frame " + std::to_string(m.frame) + " (hash " +
                      (m.expected.empty() ? "none" : m.expected) + " recorded, " +
                      (m.actual.empty() ? "none" : m.actual) + " replayed)\n";
    if (m.expected.empty() || m.actual.empty()) return out + "  one of the runs has no state at that frame\n";
    const WorldState recorded = worldStateAtFrame(runEvent, {}, content, m.frame);
    const WorldState replayed = worldStateAtFrame(runEvent, change, content, m.frame);
    if (hashText(hashWorldState(recorded)) != m.expected)
        out += "  (the recorded plan does not play the same in this build: its state at that frame hashes " +
               hashText(hashWorldState(recorded)) + "; below, this build's run of it against the replay)\n";
    const std::vector<StateDifference> differences = diffWorldStates(recorded, replayed);
    if (differences.empty()) return out + "  no entry differs between this build's two runs to that frame\n";
    return out + "  " + std::to_string(differences.size()) +
           " entries differ (object component.field: recorded -> replayed):\n" + describeDifferences(differences);
}

}  // namespace duskfall
