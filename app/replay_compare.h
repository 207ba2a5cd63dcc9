#pragma once
// `sim --replay` compares as it goes: the recorded trace is read line by line while
// the replay runs, each replayed event checked against the recorded one, so that
// neither trace is ever held whole. What is kept is what is not matched yet (the
// recorded events of the frame the replay is at) and, once found, the first
// difference of each kind.

#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "app/replay_divergence.h"
#include "platform/core/value.h"

namespace duskfall {

/// A trace file read one event (JSON line) at a time; empty lines are skipped.
class RecordedTrace {
public:
    /// Throws CommandError when the file cannot be read or is not a regular file.
    explicit RecordedTrace(const std::string& file);
    ~RecordedTrace();
    RecordedTrace(const RecordedTrace&) = delete;
    RecordedTrace& operator=(const RecordedTrace&) = delete;

    /// The next event, or nothing at the end. Throws CommandError for a line that is
    /// not JSON, naming the file and the line.
    std::optional<Value> next();
    /// Events read so far.
    std::size_t count() const { return count_; }

private:
    std::string name_;
    std::FILE* file_ = nullptr;
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    int lineNo_ = 0;
    std::size_t count_ = 0;
};

struct EventMismatch {
    std::size_t index = 0;          ///< in the recorded trace
    std::optional<Value> expected;  ///< nothing past the end of the recording
    std::optional<Value> actual;    ///< nothing past the end of the replay
};

/// Compares a replay's events, as they come, with a recording whose run event has
/// been read. States ("state" events) are matched by frame, everything else in order,
/// the run headers (the input, not the output) and wall-clock facts aside.
class ReplayComparer {
public:
    explicit ReplayComparer(RecordedTrace& recorded) : recorded_(recorded) {}

    /// One event of the replay, the run header first. Never throws: a damaged
    /// recording is reported by finish().
    void replayed(const Value& event);
    /// The replay has ended: reads the rest of the recording. Throws CommandError for
    /// a damaged line anywhere in it.
    void finish();

    /// The first frame whose state differs (or that only one run has).
    const std::optional<StateMismatch>& stateMismatch() const { return stateMismatch_; }
    /// The first event other than a state that differs, or the first one only one
    /// trace has.
    const std::optional<EventMismatch>& eventMismatch() const { return eventMismatch_; }
    std::size_t recordedCount() const { return recorded_.count(); }
    std::size_t replayedCount() const { return replayedCount_; }

private:
    struct Pending {
        std::size_t index;
        Value event;
    };
    using State = std::pair<std::uint64_t, std::string>;

    /// Reads the recording up to and including `frame`.
    void readThrough(std::int64_t frame);
    /// Reads until a non-state event waits, or to the end.
    void readNextEvent();
    bool readOne();
    void place(Value event, std::size_t index);
    void compareEvent(const Value& event);
    /// Settles the states both runs are past: the replay at `frame`, the recording
    /// read through the frame of its look-ahead (or to its end).
    void settleStates(std::int64_t frame);

    RecordedTrace& recorded_;
    std::optional<Value> lookahead_;
    std::size_t lookaheadIndex_ = 0;
    bool recordedEnded_ = false;
    std::string failure_;
    std::deque<Pending> pending_;
    std::deque<State> recordedStates_, replayedStates_;
    std::size_t replayedCount_ = 0;
    std::optional<StateMismatch> stateMismatch_;
    std::optional<EventMismatch> eventMismatch_;
};

}  // namespace duskfall
