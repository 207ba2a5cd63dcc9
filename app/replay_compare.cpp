/*
 * Checks a replay against a recorded trace while both advance. RecordedTrace yields the recording
 * one JSON event at a time; ReplayComparer takes each replayed event, reads the recording up to
 * the same frame and sorts what it reads into two kinds of queue. States wait to be paired by
 * frame, other events are compared strictly in order, and for each kind only the first difference
 * is kept. finish() must be called after the last event, as it reads the remainder, reports a read
 * failure and settles what is still waiting.
 */
#include "app/replay_compare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "app/app_options.h"
#include "platform/core/file_kind.h"
#include "platform/core/json.h"
#include "platform/scene/content.h"

namespace duskfall {

namespace {

// Sentinels at the two ends of the range, so that plain comparisons order them: no frame comes
// before each real frame, every frame after.
constexpr std::int64_t kNoFrame = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kEveryFrame = std::numeric_limits<std::int64_t>::max();

bool isEvent(const Value& e, const char* kind) {
    const Value* k = e.isObject() ? e.find("event") : nullptr;
    return k && k->isString() && k->asString() == kind;
}

/// The frame an event happened at; events without one (the run header) come first.
std::int64_t frameOf(const Value& e) {
    const Value* f = e.isObject() ? e.find("frame") : nullptr;
    return f && f->isInt() ? f->asInt() : kNoFrame;
}

// Wall-clock facts differ between equal runs; everything else must match.
Value comparable(Value e) {
    // The event is taken by value, so the member is removed from a copy. Only a "wall" at the top
    // level is dropped; one nested deeper is still compared.
    if (e.isObject()) std::erase_if(e.members(), [](const auto& m) { return m.first == "wall"; });
    return e;
}

bool sameEvent(const Value& recorded, const Value& replayed) { return comparable(recorded) == comparable(replayed); }

}  // namespace

// A constructor that throws gets no destructor call, so each failure path closes the descriptor
// itself. The file kind is checked on the open descriptor, which makes it the kind of the very
// file that will be read.
RecordedTrace::RecordedTrace(const std::string& file) : name_(file) {
    auto fail = [&](const std::string& why) {
        return CommandError(std::string("trace ") + ContentError(file, "", why).what());
    };
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw fail(std::string("cannot be read: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved before close(), which may overwrite errno.
        const std::string why = std::strerror(errno);
        ::close(fd);
        throw fail("cannot be read: " + why);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw fail(std::string("cannot be read: it is ") + fileKindName(st.st_mode));
    }
    // From here the stream owns the descriptor, and fclose() in the destructor closes both.
    file_ = ::fdopen(fd, "r");
    if (!file_) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        throw fail("cannot be read: " + why);
    }
}

RecordedTrace::~RecordedTrace() {
    if (file_) std::fclose(file_);
    std::free(buffer_);  // NOLINT(cppcoreguidelines-no-malloc): getline's buffer
}

std::optional<Value> RecordedTrace::next() {
    for (;;) {
        // Cleared so that an old error is not reported for this read; if the failure leaves it at
        // zero, EIO is named instead.
        errno = 0;
        ssize_t n = ::getline(&buffer_, &capacity_, file_);
        if (n < 0) {
            if (std::ferror(file_))
                throw CommandError("trace " + name_ + ": cannot be read: " + std::strerror(errno ? errno : EIO));
            return std::nullopt;
        }
        // Counts empty lines too, so messages match what an editor shows, while count_ counts only
        // parsed events.
        ++lineNo_;
        if (n > 0 && buffer_[n - 1] == '\n') --n;
        if (n == 0) continue;
        try {
            Value event = parseJson(std::string_view(buffer_, static_cast<std::size_t>(n)));
            ++count_;
            return event;
        } catch (const JsonError& e) {
            throw CommandError(name_ + ":" + std::to_string(lineNo_) + ": not a trace event: " + e.what());
        }
    }
}

void ReplayComparer::replayed(const Value& event) {
    if (replayedCount_++ == 0) return;  // the run headers are the input, not the output
    try {
        const std::int64_t frame = frameOf(event);
        // The recording has to catch up with this frame first, so that its states and events are
        // queued before anything is compared.
        readThrough(frame);
        if (isEvent(event, "state")) {
            const Value* hash = event.find("hash");
            if (!stateMismatch_ && frame != kNoFrame && hash && hash->isString())
                replayedStates_.emplace_back(static_cast<std::uint64_t>(frame), hash->asString());
        } else {
            compareEvent(event);
        }
        // More events of this frame may still come, so only earlier frames are finished: an event
        // at frame 10 settles states through 9.
        settleStates(frame == kNoFrame ? kNoFrame : frame - 1);
    } catch (const CommandError& e) {
        // Reported once the run is over: an exception must not cross the engine.
        if (failure_.empty()) failure_ = e.what();
        // Marks the recording as ended so that nothing more is read after the failure; finish()
        // throws the kept message.
        recordedEnded_ = true;
        lookahead_.reset();
    }
}

void ReplayComparer::finish() {
    if (failure_.empty()) {
        try {
            readThrough(kEveryFrame);
        } catch (const CommandError& e) {
            failure_ = e.what();
        }
    }
    if (!failure_.empty()) throw CommandError(failure_);
    // Recorded events still waiting were not produced by the replay, and the first of them is the
    // difference.
    if (!eventMismatch_ && !pending_.empty())
        eventMismatch_ = EventMismatch{pending_.front().index, std::move(pending_.front().event), std::nullopt};
    pending_.clear();
    settleStates(kEveryFrame);
}

// Makes sure one recorded event is held back, and returns false at the end. The index is
// zero-based over all events read, states and the run event included.
bool ReplayComparer::readOne() {
    if (!lookahead_ && !recordedEnded_) {
        lookahead_ = recorded_.next();
        if (!lookahead_) recordedEnded_ = true;
        else lookaheadIndex_ = recorded_.count() - 1;
    }
    return lookahead_.has_value();
}

// The first event beyond `frame` stays in the look-ahead for a later call. Events without a frame
// sort lowest, so they are taken along.
void ReplayComparer::readThrough(std::int64_t frame) {
    while (readOne() && frameOf(*lookahead_) <= frame) {
        place(std::move(*lookahead_), lookaheadIndex_);
        lookahead_.reset();
    }
}

// May read beyond the replay's current frame. When the recording has no further event in that
// frame, the next later one is what the replayed event is compared with, and the two show up as a
// difference.
void ReplayComparer::readNextEvent() {
    while (pending_.empty() && readOne()) {
        place(std::move(*lookahead_), lookaheadIndex_);
        lookahead_.reset();
    }
}

// Once a kind has its first difference, further events of that kind are dropped here, which keeps
// the queues from growing for the rest of the run. A state without an integer frame and a string
// hash is ignored.
void ReplayComparer::place(Value event, std::size_t index) {
    if (isEvent(event, "state")) {
        const Value* frame = event.find("frame");
        const Value* hash = event.find("hash");
        if (!stateMismatch_ && frame && frame->isInt() && hash && hash->isString())
            recordedStates_.emplace_back(static_cast<std::uint64_t>(frame->asInt()), hash->asString());
        return;
    }
    if (!eventMismatch_) pending_.push_back({index, std::move(event)});
}

void ReplayComparer::compareEvent(const Value& event) {
    if (eventMismatch_) return;
    readNextEvent();
    if (pending_.empty()) {
        // The recording ran out first. The index is one past its last event: after 5 recorded
        // events (0 to 4) it is 5.
        eventMismatch_ = EventMismatch{recorded_.count(), std::nullopt, event};
        return;
    }
    Pending& expected = pending_.front();
    if (!sameEvent(expected.event, event)) {
        eventMismatch_ = EventMismatch{expected.index, std::move(expected.event), event};
        pending_.clear();
        return;
    }
    pending_.pop_front();
}

void ReplayComparer::settleStates(std::int64_t replayedThrough) {
    // The recording is read through the frame before its look-ahead's, or to its end.
    const std::int64_t recordedThrough =
        recordedEnded_ && !lookahead_ ? kEveryFrame : (lookahead_ ? frameOf(*lookahead_) - 1 : kNoFrame);
    // Tells whether a run can no longer bring a state for `frame`. With kNoFrame nothing is known
    // yet, so the answer is no.
    auto past = [](std::uint64_t frame, std::int64_t through) {
        return through == kEveryFrame || (through >= 0 && frame <= static_cast<std::uint64_t>(through));
    };
    // Compares the fronts of both queues, which relies on states arriving in rising frame order.
    // If the recording is at 10 and the replay at 12, frame 10 exists only in the recording. When
    // one queue is empty, its run may just be behind: a recorded state at 10 waits while the
    // replay is done through 9 and is reported as missing once it is done through 10.
    while (!stateMismatch_) {
        const bool haveRecorded = !recordedStates_.empty(), haveReplayed = !replayedStates_.empty();
        if (haveRecorded && haveReplayed) {
            const State& e = recordedStates_.front();
            const State& a = replayedStates_.front();
            if (e.first == a.first) {
                if (e.second != a.second) stateMismatch_ = StateMismatch{e.first, e.second, a.second};
                recordedStates_.pop_front();
                replayedStates_.pop_front();
            } else if (e.first < a.first) {
                stateMismatch_ = StateMismatch{e.first, e.second, ""};
            } else {
                stateMismatch_ = StateMismatch{a.first, "", a.second};
            }
        } else if (haveRecorded && past(recordedStates_.front().first, replayedThrough)) {
            stateMismatch_ = StateMismatch{recordedStates_.front().first, recordedStates_.front().second, ""};
        } else if (haveReplayed && past(replayedStates_.front().first, recordedThrough)) {
            stateMismatch_ = StateMismatch{replayedStates_.front().first, "", replayedStates_.front().second};
        } else {
            break;
        }
    }
    // Only the first difference is reported, so the states still waiting are of no more use.
    if (stateMismatch_) {
        recordedStates_.clear();
        replayedStates_.clear();
    }
}

}  // namespace duskfall
