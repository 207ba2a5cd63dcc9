// Routines: when their first step runs, when each wait is over (scaled, real, next
// frame, condition), nesting, stopping, and what happens when they fail or pull the
// ground from under their own feet.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "tests/support/test_world.h"

namespace duskfall::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

/// Sets a flag when the coroutine frame that owns it is freed.
struct FrameGuard {
    // Points at a flag in the test, which has to outlive the frame. The guard is a local of the
    // coroutine body, so it exists only once the body has begun; a frame dropped before its first
    // step would leave the flag false.
    bool* freed;
    explicit FrameGuard(bool* f) : freed(f) {}
    // Not copyable, because the end of a temporary copy would set the flag while the coroutine
    // frame is still alive.
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;
    ~FrameGuard() { *freed = true; }
};

// The arguments are taken by value and so live in the coroutine frame; the caller's temporaries
// may be gone by the time the wait is over. The recorder is a plain pointer and must still exist
// then.
Routine waitThenRecord(Recorder* r, RoutineWait w, std::string what) {
    co_await std::move(w);
    r->record(what);
}

// Never ends by itself: it records once per frame, starting with the first resume after the start,
// until it is stopped from outside.
Routine ticks(Recorder* r, std::string what) {
    for (;;) {
        co_await nextFrame();
        r->record(what);
    }
}

/// Steps until `done` or `limit` frames; the number of frames stepped, or nullopt.
std::optional<int> framesUntil(TestWorld& w, const std::function<bool()>& done, int limit) {
    // The condition is checked after each frame and not before the first, so the smallest result
    // is 1, even if it already held on entry.
    for (int i = 1; i <= limit; ++i) {
        w.frames(1);
        if (done()) return i;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------
// Timing

struct WaitCase {
    // Becomes the suffix of the generated test name, so it may hold only letters, digits and
    // underscores and must be unique among the cases.
    const char* name;
    double timeScale;
    bool realtime;
    double seconds;
    std::optional<int> frames;  ///< frames after which it resumes; nullopt: never (within 2000)
};

class RoutineWaitTiming : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaitTiming, ResumesAfterExactlyTheExpectedFrames) {
    const WaitCase& c = GetParam();
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    // Set before the routine starts, so the whole wait runs at this scale.
    w->time().setTimeScale(c.timeScale);
    r->startRoutine("Wait", waitThenRecord(r, c.realtime ? waitRealtime(c.seconds) : wait(c.seconds), "done"));
    const auto resumed = framesUntil(
        w, [&] { return !w.events("R:done").empty(); }, 2000);
    // Compares two optionals: an empty result equals an empty expectation, so the "never" case
    // passes only if all 2000 frames go by without a resume.
    EXPECT_EQ(resumed, c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineWaitTiming,
    ::testing::Values(WaitCase{"scaled_1", 1.0, false, 1.0, 60},
                      // 1 s of game time at 0.35 takes ceil(60 / 0.35) = 172 frames
                      WaitCase{"scaled_035", 0.35, false, 1.0, static_cast<int>(std::ceil(60 / 0.35))},
                      WaitCase{"scaled_2", 2.0, false, 1.0, 30},
                      WaitCase{"scaled_0_never", 0.0, false, 1.0, std::nullopt},
                      WaitCase{"scaled_zero_seconds", 1.0, false, 0.0, 1}, WaitCase{"realtime_1", 1.0, true, 1.0, 60},
                      WaitCase{"realtime_035", 0.35, true, 1.0, 60}, WaitCase{"realtime_0", 0.0, true, 0.5, 30}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Routine, TimeScaleChangedMidWaitStretchesTheRest) {
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    r->startRoutine("Wait", waitThenRecord(r, wait(1.0), "done"));
    w.frames(30);  // half a second of game time
    w->time().setTimeScale(0);
    // At scale 0 no game time passes, so these 500 frames must not use up any of the half second
    // still to wait.
    w.frames(500);
    EXPECT_THAT(w.events("R:done"), IsEmpty());
    w->time().setTimeScale(0.5);
    // The remaining 0.5 s of game time at scale 0.5 lasts 1 s of real time, which is 60 frames. A
    // wait that fixed its end in frames or real time at the start would give another number.
    EXPECT_EQ(framesUntil(
                  w, [&] { return !w.events("R:done").empty(); }, 200),
              60);
}

TEST(Routine, FirstStepRunsInsideStartRoutine) {
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    // The recorder is a parameter and not a capture: a coroutine lambda's captures stay in the
    // lambda object, whereas its parameters are copied into the frame.
    auto body = [](Recorder* self) -> Routine {
        self->record("step1");
        co_await nextFrame();
        self->record("step2");
    };
    const RoutineId id = r->startRoutine("Steps", body(r));
    EXPECT_NE(id, 0u);
    // No frame has been stepped yet, so step1 can only have come from startRoutine itself, and
    // step2 is still behind its wait.
    EXPECT_THAT(w.events(":step"), ElementsAre("R:step1"));
    EXPECT_TRUE(r->isRoutineRunning("Steps"));
}

TEST(Routine, NextFrameResumesInTheFollowingFrameWhereverItBegan) {
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    w.frames(1);
    w.clearEvents();
    // Begun between frames: over in the very next frame.
    r->startRoutine("Outside", waitThenRecord(r, nextFrame(), "outside"));
    // Begun inside a frame's update: over in the frame after it.
    r->on("update", [](Recorder& self) {
        // Clears the hook so that the routine is started in one frame only; the recorder goes on
        // logging its "R:update" entries without it.
        self.on("update", nullptr);
        self.startRoutine("Inside", waitThenRecord(&self, nextFrame(), "inside"));
    });
    w.frames(1);
    // A marker written into the event log by hand, so that the single expectation below can tell
    // the two frames apart. The expected order also pins the routine phase between update and
    // lateUpdate.
    w.events().push_back("--");
    w.frames(1);
    EXPECT_THAT(w.events(),
                ElementsAre("R:update", "R:outside", "R:lateUpdate", "--", "R:update", "R:inside", "R:lateUpdate"));
}

TEST(Routine, NeverResumesInTheFrameItBeganWaitingEvenWhenTheWaitIsAlreadyOver) {
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    w.frames(1);
    r->on("update", [](Recorder& self) {
        self.on("update", nullptr);
        // Both waits are over the moment they begin, and update runs before the routine phase of
        // the same frame. Without the rule under test they would resume in that very frame.
        self.startRoutine("Zero", waitThenRecord(&self, wait(0), "zero"));
        self.startRoutine("Cond", waitThenRecord(&self, waitUntil([] { return true; }), "cond"));
    });
    w.frames(1);
    EXPECT_THAT(w.events("R:zero"), IsEmpty());
    EXPECT_THAT(w.events("R:cond"), IsEmpty());
    w.frames(1);
    // The log also holds the update entries of both frames, so only the presence of the two
    // records is required, not their order.
    EXPECT_THAT(w.events(), ::testing::IsSupersetOf({"R:zero", "R:cond"}));
}

TEST(Routine, WaitUntilIsCheckedOncePerFrameInTheRoutinePhase) {
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    int checks = 0;
    bool open = false;
    r->startRoutine("Gate", waitThenRecord(r, waitUntil([&] {
                                               ++checks;
                                               return open;
                                           }),
                                           "open"));
    w.frames(5);
    // Five frames give five checks: startRoutine does not test the condition itself, or the count
    // would be six.
    EXPECT_EQ(checks, 5);
    // Opened during update, so the check later in the same frame already sees it and one more
    // frame is enough.
    r->on("update", [&](Recorder&) { open = true; });  // set before the routine phase
    w.frames(1);
    EXPECT_EQ(w.events("R:open").size(), 1u);
}

TEST(Routine, RoutinesResumeInTheOrderTheyWereStarted) {
    TestWorld w(noFixedSteps());
    Recorder* a = w.recorder("A");
    Recorder* b = w.recorder("B");
    // B starts first although A was created first, so the expected order can only come from the
    // order of starting, not from the order of the components.
    b->startRoutine("T", ticks(b, "t"));
    a->startRoutine("T", ticks(a, "t"));
    w.frames(2);
    EXPECT_THAT(w.events(":t"), ElementsAre("B:t", "A:t", "B:t", "A:t"));
}

// ---------------------------------------------------------------------------------
// Nesting

Routine inner(Recorder* r, bool* freed) {
    // Declared first, so the flag is set however the body is left: by finishing, or by the frame
    // being destroyed at one of the two waits.
    FrameGuard guard(freed);
    r->record("inner:begin");
    co_await nextFrame();
    co_await nextFrame();
    r->record("inner:end");
}

Routine outer(Recorder* r, bool* innerFreed, bool* outerFreed) {
    FrameGuard guard(outerFreed);
    r->record("outer:begin");
    // Runs inner up to its first wait within the same step. The outer routine stays suspended
    // through both of inner's frames and goes on in the frame in which inner returns.
    co_await inner(r, innerFreed);
    r->record("outer:after");
    co_await nextFrame();
    r->record("outer:end");
}

TEST(Routine, AwaitingASubRoutineRunsItAtOnceAndResumesWhenItEnds) {
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    bool innerFreed = false, outerFreed = false;
    r->startRoutine("Outer", outer(r, &innerFreed, &outerFreed));
    // The filter "er:" matches the records of both "outer:" and "inner:" and leaves out the
    // recorder's own update entries.
    EXPECT_THAT(w.events("er:"), ElementsAre("R:outer:begin", "R:inner:begin"));
    w.frames(1);
    EXPECT_THAT(w.events("er:"), ElementsAre("R:outer:begin", "R:inner:begin"));
    w.frames(1);
    // The inner end and the outer's next step come in the same frame.
    EXPECT_THAT(w.events("er:"), ElementsAre("R:outer:begin", "R:inner:begin", "R:inner:end", "R:outer:after"));
    EXPECT_TRUE(innerFreed);
    EXPECT_FALSE(outerFreed);
    // The outer routine began its own wait in frame 2, when inner ended, so this third frame is
    // the one that finishes it.
    w.frames(1);
    EXPECT_THAT(w.events("er:").back(), "R:outer:end");
    EXPECT_TRUE(outerFreed);
    EXPECT_FALSE(r->isRoutineRunning("Outer"));
}

TEST(Routine, StoppingTheOuterRoutineStopsAndFreesTheInnerOne) {
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    bool innerFreed = false, outerFreed = false;
    r->startRoutine("Outer", outer(r, &innerFreed, &outerFreed));
    w.frames(1);
    // At this point the inner routine is at its second wait and the outer one is suspended on it.
    // Both flags are checked without another frame, so stopping must free the whole chain at once
    // and not leave it to a later sweep.
    r->stopRoutine("Outer");
    EXPECT_TRUE(innerFreed);
    EXPECT_TRUE(outerFreed);
    w.frames(5);
    EXPECT_THAT(w.events("er:"), ElementsAre("R:outer:begin", "R:inner:begin"));
    EXPECT_EQ(w->routineCount(), 0u);
}

Routine throwsAfterAFrame(Recorder* r, bool* freed) {
    FrameGuard guard(freed);
    // Puts the throw into a later frame, where the engine resumes the routine, instead of into the
    // first step inside startRoutine.
    co_await nextFrame();
    r->record("before throw");
    throw std::runtime_error("jammed");
}

Routine awaitsAThrower(Recorder* r, bool* innerFreed) {
    co_await throwsAfterAFrame(r, innerFreed);
    r->record("outer went on");
}

TEST(Routine, AnExceptionIsLoggedAndEndsOnlyThatRoutine) {
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    bool freed = false;
    r->startRoutine("Ticks", ticks(r, "tick"));
    r->startRoutine("Thrower", throwsAfterAFrame(r, &freed));
    // The thrower fails in frame 1. The ticker and the component's update must still reach a count
    // of 3, which shows that the exception did not cut short this frame or the next ones.
    w.frames(3);
    EXPECT_TRUE(w.logged("routine Thrower stopped by an exception: jammed"));
    EXPECT_TRUE(freed);
    EXPECT_FALSE(r->isRoutineRunning("Thrower"));
    EXPECT_TRUE(r->isRoutineRunning("Ticks"));
    EXPECT_EQ(w.events("R:tick").size(), 3u);
    EXPECT_EQ(w.events("R:update").size(), 3u);  // the component goes on too
}

TEST(Routine, AnExceptionInASubRoutineEndsTheRoutineItBelongsTo) {
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    bool freed = false;
    r->startRoutine("Outer", awaitsAThrower(r, &freed));
    w.frames(3);
    // The message names Outer, since the inner coroutine was only awaited and never started under
    // a name of its own.
    EXPECT_TRUE(w.logged("routine Outer stopped by an exception: jammed"));
    EXPECT_THAT(w.events("R:outer went on"), IsEmpty());
    EXPECT_TRUE(freed);
    EXPECT_EQ(w->routineCount(), 0u);
}

TEST(Routine, AnExceptionInTheFirstStepIsLoggedInsideStartRoutine) {
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    auto body = [](Recorder*) -> Routine {
        throw std::runtime_error("misfire");
        // Never reached, but it is what makes the lambda a coroutine. Without it the lambda would
        // be a plain function that throws while the argument of startRoutine is evaluated, before
        // the engine is involved.
        co_return;
    };
    r->startRoutine("Early", body(r));
    EXPECT_TRUE(w.logged("routine Early stopped by an exception: misfire"));
    EXPECT_FALSE(r->isRoutineRunning("Early"));
    // Steps on after the failure, to show that the ended routine leaves nothing behind that would
    // break later frames.
    w.frames(2);
}

// ---------------------------------------------------------------------------------
// Stopping

TEST(Routine, StopByNameByIdAndAll) {
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    Recorder* other = w.recorder("Other");
    r->startRoutine("Patrol", ticks(r, "patrol1"));
    // Starting a second routine under a name already in use does not replace the first; both run
    // until the name is stopped.
    r->startRoutine("Patrol", ticks(r, "patrol2"));
    const RoutineId look = r->startRoutine("Look", ticks(r, "look"));
    const RoutineId listen = r->startRoutine("Listen", ticks(r, "listen"));
    other->startRoutine("Patrol", ticks(other, "patrol"));
    w.frames(1);

    r->stopRoutine("Patrol");  // every routine of that name on this component, only there
    EXPECT_FALSE(r->isRoutineRunning("Patrol"));
    EXPECT_TRUE(other->isRoutineRunning("Patrol"));
    r->stopRoutine(look);
    EXPECT_FALSE(w->isRoutineRunning(look));
    EXPECT_TRUE(w->isRoutineRunning(listen));
    w.clearEvents();
    w.frames(1);
    EXPECT_THAT(w.events(":patrol"), ElementsAre("Other:patrol"));
    // The filter ":l" would match "R:look" as well, so this also proves that the routine stopped
    // by id is silent. The lateUpdate entries come along because they share the letter.
    EXPECT_THAT(w.events(":l"), ElementsAre("R:listen", "R:lateUpdate", "Other:lateUpdate"));

    r->stopAllRoutines();
    EXPECT_EQ(w->routineCount(), 1u);  // Other's
    w.clearEvents();
    w.frames(1);
    // The filter is case-sensitive, so "R:" does not pick up "Other:". What is left shows that
    // stopping routines does not stop the component's own updates.
    EXPECT_THAT(w.events("R:"), ElementsAre("R:update", "R:lateUpdate"));
}

TEST(Routine, EndedRoutinesLeaveTheOthersTheirOrderTimingAndIds) {
    // Ended routines are dropped after the routine phase; the ones left keep their
    // start order, their waits and their ids, however many went from between them.
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    // Early and Late enclose the twelve routines started between them, so any reordering caused by
    // removing some of those shows up in the order of the two.
    r->startRoutine("Early", waitThenRecord(r, wait(0.5), "first timed"));
    std::vector<RoutineId> tickers;
    std::vector<RoutineId> oneShots;
    for (int i = 0; i < 6; ++i) {
        tickers.push_back(r->startRoutine("Tick", ticks(r, "t" + std::to_string(i))));
        // Alternates with the tickers, so sweeping the one-shots leaves gaps all through the list
        // instead of one block at its end.
        oneShots.push_back(r->startRoutine("Once", waitThenRecord(r, nextFrame(), "once")));
    }
    r->startRoutine("Late", waitThenRecord(r, wait(0.5), "last timed"));
    w.frames(2);  // the one-shots ended in the first frame and were swept
    for (RoutineId id : oneShots) EXPECT_FALSE(w->isRoutineRunning(id));
    // Stops one ticker from the middle and the last one. Of 14 routines started, 6 one-shots have
    // ended and 2 are stopped here, which leaves 6.
    r->stopRoutine(tickers[2]);
    r->stopRoutine(tickers[5]);
    EXPECT_FALSE(w->isRoutineRunning(tickers[2]));
    EXPECT_TRUE(w->isRoutineRunning(tickers[3]));
    EXPECT_EQ(w->routineCount(), 6u);  // Early, four tickers, Late

    w.clearEvents();
    w.frames(1);
    EXPECT_THAT(w.events("R:t"), ElementsAre("R:t0", "R:t1", "R:t3", "R:t4"));
    // Early and Late waited the same time from the same moment: they end in one frame,
    // in start order.
    const auto ended = framesUntil(
        w, [&] { return !w.events("R:last timed").empty(); }, 200);
    ASSERT_TRUE(ended.has_value());
    EXPECT_THAT(w.events("R:first timed"), ElementsAre("R:first timed"));
    const std::vector<std::string> order = w.events("R:");
    const auto early = std::find(order.begin(), order.end(), "R:first timed");
    const auto late = std::find(order.begin(), order.end(), "R:last timed");
    // An ASSERT, because the range built below is only valid if the early record comes before the
    // late one.
    ASSERT_LT(early, late);
    // Between them: this frame's ticks, and nothing of another frame.
    EXPECT_THAT(std::vector<std::string>(early + 1, late), ElementsAre("R:t0", "R:t1", "R:t3", "R:t4"));
}

TEST(Routine, StartingOnAnInactiveObjectWarnsAndFreesTheRoutine) {
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    r->gameObject().setActive(false);
    // The frame owns its parameters from the start, before the body ever runs.
    auto alive = std::make_shared<int>(0);
    // Watches the coroutine frame through its parameter. FrameGuard would not do here: the body
    // never runs, so a guard inside it would never be constructed.
    std::weak_ptr<int> frame = alive;
    auto body = [](Recorder* self, std::shared_ptr<int>) -> Routine {
        self->record("ran");
        co_return;
    };
    // The move leaves the frame as the only owner of the pointer, so an expired weak_ptr means the
    // frame was destroyed. An id of 0 stands for "not started".
    EXPECT_EQ(r->startRoutine("Sleepy", body(r, std::move(alive))), 0u);
    EXPECT_TRUE(frame.expired());
    EXPECT_THAT(w.events("R:ran"), IsEmpty());
    EXPECT_TRUE(w.logged("routine Sleepy not started"));
}

TEST(Routine, RoutineMethodsStartByName) {
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    // The explicit string_view picks the overload that looks the routine up by name on the
    // component, instead of taking a ready Routine.
    r->startRoutine(std::string_view("Blink"));
    EXPECT_THAT(w.events("Blink"), ElementsAre("R:Blink:begin"));
    EXPECT_TRUE(r->isRoutineRunning("Blink"));
    w.frames(1);
    EXPECT_THAT(w.events("Blink"), ElementsAre("R:Blink:begin", "R:Blink:end"));

    r->startRoutine(std::string_view("Ping"));  // not a routine
    EXPECT_TRUE(w.logged("no routine named Ping on Recorder"));
}

// A routine that tears itself down in the middle of a step finishes that step (up to
// its next wait) and never runs again; its frame is freed once the step is over.
struct SelfStopCase {
    const char* name;
    std::function<void(Recorder&)> stop;
    bool disables;  ///< the object is deactivated (onDisable expected)
};

// The callable is taken by value so that the frame owns it while it runs. The recorder is used
// again after stop(), so even in the destroy cases it has to stay alive until the step reaches its
// next wait.
Routine selfStopping(Recorder* r, std::function<void(Recorder&)> stop, bool* freed) {
    FrameGuard guard(freed);
    co_await nextFrame();
    r->record("stopping");
    stop(*r);
    r->record("after stop");
    co_await nextFrame();
    r->record("never");
}

// Lets the test framework print a case by its name in failure messages. It has to stay in the same
// namespace as SelfStopCase to be found.
void PrintTo(const SelfStopCase& c, std::ostream* os) { *os << c.name; }

class RoutineSelfStop : public ::testing::TestWithParam<SelfStopCase> {};

TEST_P(RoutineSelfStop, FinishesTheStepAndNeverResumes) {
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    bool freed = false;
    r->startRoutine("Self", selfStopping(r, GetParam().stop, &freed));
    // The stop happens in frame 1. A routine that was wrongly kept would record "never" in frame
    // 2, so four frames are enough to catch it.
    w.frames(4);
    EXPECT_THAT(w.events("stop"), ElementsAre("R:stopping", "R:after stop"));
    EXPECT_THAT(w.events("R:never"), IsEmpty());
    EXPECT_TRUE(freed);
    // The recorder itself is gone in the destroy cases: ask the engine instead.
    EXPECT_EQ(w->routineCount(), 0u);
    // Exactly one onDisable in the cases that deactivate or destroy, and none where only the
    // routine is stopped, since the component then stays enabled.
    EXPECT_EQ(w.events("R:onDisable").size(), GetParam().disables ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineSelfStop,
    ::testing::Values(SelfStopCase{"by_name", [](Recorder& r) { r.stopRoutine("Self"); }, false},
                      SelfStopCase{"all", [](Recorder& r) { r.stopAllRoutines(); }, false},
                      SelfStopCase{"deactivate_object", [](Recorder& r) { r.gameObject().setActive(false); }, true},
                      SelfStopCase{"deactivate_parent",
                                   [](Recorder& r) {
                                       // The recorder's own object is never switched off here; it
                                       // becomes inactive only through its new parent, and that
                                       // has to stop its routines as well.
                                       GameObject* p = r.engine().createObject("Parent");
                                       r.transform().setParent(&p->transform());
                                       p->setActive(false);
                                   },
                                   true},
                      SelfStopCase{"destroy_object", [](Recorder& r) { r.destroy(&r.gameObject()); }, true},
                      SelfStopCase{"destroy_component", [](Recorder& r) { r.destroy(&r); }, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Routine, StoppingItselfByIdFromTheFirstStep) {
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    RoutineId id = 0;
    bool freed = false;
    // Takes a pointer to the id, because the value does not exist yet when the routine is created.
    auto body = [](Recorder* self, RoutineId* myId, bool* f) -> Routine {
        FrameGuard guard(f);
        co_await nextFrame();
        // Read only after the first wait: startRoutine runs the first step before it returns, so
        // until then the test's variable still holds 0.
        self->stopRoutine(*myId);
        co_await nextFrame();
        self->record("never");
    };
    id = r->startRoutine("ById", body(r, &id, &freed));
    w.frames(3);
    EXPECT_TRUE(freed);
    EXPECT_THAT(w.events("never"), IsEmpty());
}

TEST(Routine, StoppingAnotherRoutineFromInsideOneIsSafe) {
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    bool victimFreed = false;
    // The lambda is a temporary that is gone after this statement, while the coroutine lives on.
    // Everything it needs is therefore passed as a parameter, not captured.
    r->startRoutine("Victim", [](Recorder* self, bool* f) -> Routine {
        FrameGuard guard(f);
        for (;;) {
            co_await nextFrame();
            self->record("victim");
        }
    }(r, &victimFreed));
    r->startRoutine("Killer", [](Recorder* self) -> Routine {
        co_await nextFrame();
        self->stopRoutine("Victim");
        // Adds a routine while the engine is in the middle of the routine phase. It must neither
        // upset that pass nor be resumed in it, which is why three frames give two records.
        self->startRoutine("Fresh", ticks(self, "fresh"));
    }(r));
    w.frames(3);
    EXPECT_TRUE(victimFreed);
    EXPECT_EQ(w.events("R:victim").size(), 1u);  // it ran before the killer in frame 1
    EXPECT_EQ(w.events("R:fresh").size(), 2u);   // started in frame 1, first resumes in frame 2
}

TEST(Routine, StopAllStillFindsEveryRoutineLeftAfterOthersEndedEachWay) {
    // However a component's routines end (finished, failed, stopped by id or name,
    // stopped from inside), stopping all of them later still finds every one left.
    TestWorld w(noFixedSteps());
    Recorder* r = w.recorder("R");
    bool thrownFreed = false;
    bool selfFreed = false;
    r->startRoutine("Once", waitThenRecord(r, nextFrame(), "once"));
    r->startRoutine("Thrower", throwsAfterAFrame(r, &thrownFreed));
    // Stops itself by name from within its own step, so its entry has to disappear although the
    // routine is still running at that moment.
    r->startRoutine("Self", selfStopping(
                                r, [](Recorder& rr) { rr.stopRoutine("Self"); }, &selfFreed));
    const RoutineId byId = r->startRoutine("ById", ticks(r, "by id"));
    r->startRoutine("ByName", ticks(r, "by name"));
    r->startRoutine("Left", ticks(r, "left"));
    // Shares its name with the ticker above, and its 100 s wait cannot end within this test, so
    // exactly two routines are left under "Left" for the count further down.
    r->startRoutine("Left", waitThenRecord(r, wait(100), "late"));
    // The one-shot, the thrower and the self-stopping routine all end in frame 1; the second frame
    // gives a leftover entry the chance to do harm.
    w.frames(2);
    r->stopRoutine(byId);
    r->stopRoutine(byId);  // stopping it again changes nothing
    r->stopRoutine("ByName");
    ASSERT_TRUE(thrownFreed && selfFreed);
    EXPECT_EQ(w->routineCount(), 2u);
    EXPECT_TRUE(r->isRoutineRunning("Left"));

    r->stopAllRoutines();
    EXPECT_EQ(w->routineCount(), 0u);
    EXPECT_FALSE(r->isRoutineRunning("Left"));
    // A component whose routines all ended starts afresh.
    r->startRoutine("Again", ticks(r, "again"));
    EXPECT_TRUE(r->isRoutineRunning("Again"));
    r->gameObject().setActive(false);  // deactivating stops all of them too
    EXPECT_EQ(w->routineCount(), 0u);
}

TEST(Routine, DestroyingTheEngineFreesSuspendedRoutines) {
    // Declared outside the inner scope because the guard writes to it while the world is being
    // destroyed.
    bool freed = false;
    {
        TestWorld w(noFixedSteps());
        Recorder* r = w.recorder("R");
        r->startRoutine("Forever", [](bool* f) -> Routine {
            FrameGuard guard(f);
            // Can never be satisfied, so the routine is certain to be suspended when the scope
            // ends and only the teardown can free its frame.
            co_await waitUntil([] { return false; });
        }(&freed));
        w.frames(1);
    }
    EXPECT_TRUE(freed);
}

}  // namespace
}  // namespace duskfall::test
