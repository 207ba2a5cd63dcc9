#pragma once
// What `sim --replay` reports: the first event that differs from the recorded trace
// and, when the trace has world-state hashes (`--trace-state K`), the first frame
// whose hash differs - even when no event shows it - with the objects, components and
// fields that differ at that frame. For the field list both runs are played again to
// that frame: the recorded plan as the trace gives it, and the plan the replay played.
//
// A replay may change the recorded run to see where a change leads: `--set KEY=VALUE`
// alters the store the run started on (no event records that), `--script FILE` adds
// its actions to the recorded script.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/sim_run.h"
#include "app/state_hash.h"

namespace duskfall {

/// Changes a replay makes to the recorded run.
struct ReplayChange {
    std::vector<ScriptAction> sets;  ///< written into the starting store
    std::string scriptText;          ///< added to the recorded script
    bool empty() const { return sets.empty() && scriptText.empty(); }
};

/// The recorded plan and its starting store from the trace's run event, with `change`
/// applied. Throws CommandError.
RunPlan replayPlan(const Value& runEvent, const ReplayChange& change, const std::string& content,
                   PreferenceStore& storeToFill);

/// The world after `frame` frames of the plan (the moment a "state" event of that
/// frame is recorded). Throws CommandError.
WorldState worldStateAtFrame(const Value& runEvent, const ReplayChange& change, const std::string& content,
                             std::uint64_t frame);

/// The first frame whose "state" event differs between two traces (replay_compare.h
/// finds it).
struct StateMismatch {
    std::uint64_t frame = 0;
    std::string expected;  ///< the recorded hash ("" when the replay has one the trace lacks)
    std::string actual;    ///< the replay's hash ("" when it has none for that frame)
};
/// The lines `--replay` prints for a state mismatch: the frame, both hashes, and the
/// differing entries of both runs at that frame.
std::string stateDivergenceReport(const StateMismatch& mismatch, const Value& runEvent, const ReplayChange& change,
                                  const std::string& content);

}  // namespace duskfall
