// A trace streams its events and keeps none unless asked; a replay reads the recording
// as it goes and finds the same first differences a comparison of the whole traces
// would: the first event that differs or that only one trace has, and the first frame
// whose state differs or that only one run hashed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/replay_compare.h"
#include "app/trace.h"
#include "platform/core/json.h"
#include "tests/support/temp_dir.h"

namespace duskfall {
namespace {

using ::testing::HasSubstr;

// A file that cannot be opened gives back an empty string here, so a missing trace shows up as a
// failed comparison in the caller.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Trace, StreamsEveryEventAndKeepsThemOnlyWhenAsked) {
    test::TempDir dir("duskfall-trace");
    const std::string file = (dir.path() / "t.jsonl").string();
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        // Declared outside the inner block so that it outlives the trace. The file is read only
        // after the trace is destroyed, so the check does not depend on when the trace flushes.
        std::vector<std::string> seen;
        {
            // Both passes use the same path, so the exact comparison below also needs the second
            // trace to replace the first one's lines, not append to them.
            Trace trace({false, false, file, keep});
            trace.open();
            trace.setObserver([&](const Value& e) { seen.push_back(toJson(e)); });
            trace.event("scene", Value::object({{"name", "Demo"}}));
            // JSON writes the line break inside the string as an escape. A raw one would split
            // this event over two lines and break the rule of one event per line.
            trace.event("log", Value::object({{"text", "two\nlines"}}));
            // The count is 2 in both passes although the list stays empty when events are not
            // kept, so it cannot be taken from the size of that list.
            EXPECT_EQ(trace.eventCount(), 2u);
            EXPECT_EQ(trace.events().size(), keep ? 2u : 0u);
        }
        EXPECT_EQ(readAll(file), seen[0] + "\n" + seen[1] + "\n");
        EXPECT_EQ(seen[0], R"({"event":"scene","name":"Demo"})");
    }
}

// Copies of the comparer's results, so that a test can look at them after the comparer, the trace
// and its temporary folder are gone.
struct Compared {
    std::optional<StateMismatch> state;
    std::optional<EventMismatch> event;
    std::size_t recorded = 0, replayed = 0;
};

/// Lines of JSON events; "run" stands for a run header.
Compared compare(const std::vector<std::string>& recorded, const std::vector<std::string>& replayed) {
    // Declared first and so destroyed last: the folder outlives the trace that reads a file in it.
    test::TempDir dir("duskfall-replay");
    const std::string file = (dir.path() / "r.jsonl").string();
    {
        // The inner block closes the stream, which flushes the lines to disk before the recording
        // is opened for reading.
        std::ofstream out(file);
        for (const std::string& line : recorded) out << line << "\n\n";  // empty lines are skipped
    }
    RecordedTrace trace(file);
    // The header is taken from the trace before the comparer gets it, while the replayed list
    // still passes its own header in. Both counts include the header. EXPECT is used because
    // ASSERT cannot return from a function that has a result.
    EXPECT_TRUE(trace.next().has_value());  // the run header
    ReplayComparer c(trace);
    for (const std::string& line : replayed) c.replayed(parseJson(line));
    // Recorded events that the replay never reached can only be found once it is known to be over,
    // so this must come before the mismatches are read.
    c.finish();
    return {c.stateMismatch(), c.eventMismatch(), c.recordedCount(), c.replayedCount()};
}

const std::string kRun = R"({"event":"run"})";
// The value is written even when it is 0, so two events made with the same arguments have the same
// text.
std::string ev(int frame, const char* kind, int value = 0) {
    return R"({"frame":)" + std::to_string(frame) + R"(,"event":")" + kind + R"(","value":)" + std::to_string(value) +
           "}";
}
// The hash is just text to be compared, so single letters are enough to tell states apart.
std::string state(int frame, const char* hash) {
    return R"({"frame":)" + std::to_string(frame) + R"(,"event":"state","hash":")" + hash + "\"}";
}

TEST(ReplayComparer, FindsTheFirstEventThatDiffersOrThatOneTraceLacks) {
    // Positions count from the header: run 0, scene 1, state 2, store 3, end 4. A changed store is
    // therefore reported at 3 and a missing end at 4. State lines take up a position but are not
    // matched as events: the replay that goes on has no state line, yet its extra event is
    // reported at 5, just past the recording.
    const std::vector<std::string> recorded{kRun, ev(0, "scene"), state(2, "a"), ev(3, "store", 1), ev(5, "end")};
    const struct {
        const char* name;
        std::vector<std::string> replayed;
        int index;  ///< -1: no difference
        bool expected, actual;
    } cases[] = {
        {"the same", {kRun, ev(0, "scene"), state(2, "a"), ev(3, "store", 1), ev(5, "end")}, -1, false, false},
        {"a value differs", {kRun, ev(0, "scene"), state(2, "a"), ev(3, "store", 2), ev(5, "end")}, 3, true, true},
        {"the replay stops early", {kRun, ev(0, "scene"), state(2, "a"), ev(3, "store", 1)}, 4, true, false},
        {"the replay goes on", {kRun, ev(0, "scene"), ev(3, "store", 1), ev(5, "end"), ev(6, "end")}, 5, false, true},
        {"an event comes a frame late",
         {kRun, ev(0, "scene"), state(2, "a"), ev(4, "store", 1), ev(5, "end")},
         3,
         true,
         true},
        {"wall time aside",
         {kRun, ev(0, "scene"), state(2, "a"), ev(3, "store", 1), R"({"frame":5,"event":"end","value":0,"wall":9})"},
         -1,
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Compared r = compare(recorded, c.replayed);
        // Both counts cover the whole traces even when an early event differs, so finding a
        // difference must not stop the reading.
        EXPECT_EQ(r.recorded, recorded.size());
        EXPECT_EQ(r.replayed, c.replayed.size());
        // ASSERT ends the test here on a wrong answer, so the lines below do not read an empty
        // optional.
        ASSERT_EQ(r.event.has_value(), c.index >= 0);
        if (!r.event) continue;
        EXPECT_EQ(r.event->index, static_cast<std::size_t>(c.index));
        EXPECT_EQ(r.event->expected.has_value(), c.expected);
        EXPECT_EQ(r.event->actual.has_value(), c.actual);
    }
}

TEST(ReplayComparer, FindsTheFirstFrameWhoseStateDiffersOrThatOneRunLacks) {
    // States are paired by frame, not by position. When the replay hashes frames 2 and 6 only, the
    // difference is at frame 4, where the recording has "b", and not a comparison of "b" with the
    // "c" of frame 6. When frames 4 and 6 both differ, 4 is the one reported.
    const std::vector<std::string> recorded{kRun,          state(2, "a"), ev(3, "x"),
                                            state(4, "b"), state(6, "c"), ev(7, "end")};
    const struct {
        const char* name;
        std::vector<std::string> replayed;
        int frame;  ///< -1: every state matches
        const char *expected, *actual;
    } cases[] = {
        {"the same", {kRun, state(2, "a"), ev(3, "x"), state(4, "b"), state(6, "c"), ev(7, "end")}, -1, "", ""},
        {"a hash differs", {kRun, state(2, "a"), ev(3, "x"), state(4, "B"), state(6, "C"), ev(7, "end")}, 4, "b", "B"},
        {"the replay hashes one less", {kRun, state(2, "a"), ev(3, "x"), state(6, "c"), ev(7, "end")}, 4, "b", ""},
        {"the replay hashes one more",
         {kRun, state(2, "a"), ev(3, "x"), state(4, "b"), state(5, "x"), state(6, "c"), ev(7, "end")},
         5,
         "",
         "x"},
        {"the last one lacks", {kRun, state(2, "a"), ev(3, "x"), state(4, "b"), ev(7, "end")}, 6, "c", ""},
        {"events differ, states do not",
         {kRun, state(2, "a"), ev(3, "y"), state(4, "b"), state(6, "c"), ev(7, "z")},
         -1,
         "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Compared r = compare(recorded, c.replayed);
        // The case with changed events "y" and "z" expects no state mismatch: the two searches do
        // not influence each other.
        ASSERT_EQ(r.state.has_value(), c.frame >= 0);
        if (!r.state) continue;
        // The cast is reached only for frames of 0 or more, as the -1 cases have left the loop
        // body by now.
        EXPECT_EQ(r.state->frame, static_cast<std::uint64_t>(c.frame));
        EXPECT_EQ(r.state->expected, c.expected);
        EXPECT_EQ(r.state->actual, c.actual);
    }
}

TEST(ReplayComparer, ADamagedLineAnywhereInTheRecordingFailsNamingIt) {
    test::TempDir dir("duskfall-replay");
    const std::string file = (dir.path() / "r.jsonl").string();
    {
        std::ofstream out(file);
        // The broken text is the fourth line, with a good event after it, so the damage is in the
        // middle and not at a cut-off end.
        out << kRun << "\n" << ev(0, "scene") << "\n" << ev(1, "store") << "\n{not json\n" << ev(9, "end") << "\n";
    }
    RecordedTrace trace(file);
    ASSERT_TRUE(trace.next().has_value());
    ReplayComparer c(trace);
    // The replay sees the events up to the damage; reading on from there is refused
    // once the run is over, never inside it.
    for (const std::string& line : {kRun, ev(0, "scene"), ev(1, "store"), ev(9, "end")})
        EXPECT_NO_THROW(c.replayed(parseJson(line)));
    try {
        c.finish();
        // FAIL returns from the test and throws nothing, so the handler below sees only what
        // finish() threw.
        FAIL() << "a damaged line passed";
    } catch (const CommandError& e) {
        // Lines count from 1 and include the header: run, scene, store, then the damaged one as 4.
        EXPECT_THAT(e.what(), HasSubstr(file + ":4: not a trace event"));
    }
}

TEST(RecordedTrace, AFileThatCannotBeReadIsNamed) {
    test::TempDir dir("duskfall-replay");
    try {
        RecordedTrace trace((dir.path() / "missing.jsonl").string());
        FAIL() << "a missing file opened";
    } catch (const CommandError& e) {
        EXPECT_THAT(e.what(), HasSubstr("missing.jsonl"));
        EXPECT_THAT(e.what(), HasSubstr("cannot be read"));
    }
    // On Linux a stream can open a folder and fail only at the first read, so a folder needs its
    // own check to be refused in the constructor with a clear reason.
    try {
        RecordedTrace trace(dir.path().string());
        FAIL() << "a folder opened";
    } catch (const CommandError& e) {
        EXPECT_THAT(e.what(), HasSubstr("it is a folder"));
    }
}

}  // namespace
}  // namespace duskfall
