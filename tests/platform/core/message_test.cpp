// Calls by method name: invoke / invokeRepeating / cancelInvoke on scaled time, and
// sendMessage / sendMessageUpwards / broadcastMessage over the hierarchy.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace duskfall::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// ---------------------------------------------------------------------------------
// Invokes

struct InvokeCase {
    const char* name;
    // Scaled seconds that pass per real second; 0 stops scaled time altogether.
    double timeScale;
    // Counted in scaled seconds, so the number of frames it takes grows as the scale shrinks.
    double delay;
    std::optional<int> frames;  ///< frame of the call; nullopt: never (within 1000)
};

class InvokeTiming : public ::testing::TestWithParam<InvokeCase> {};

TEST_P(InvokeTiming, CallsOnceTheDelayHasPassedInScaledTime) {
    const InvokeCase& c = GetParam();
    TestWorld w;
    Recorder* r = w.recorder("R");
    // Set before the invoke, so the whole delay passes at this scale.
    w->time().setTimeScale(c.timeScale);
    r->invoke("Ping", c.delay);
    std::optional<int> calledAt;
    // Counts from 1 to match the table's frame numbers. The loop runs on after the call, so that a
    // second one would be caught by the size check below.
    for (int i = 1; i <= 1000; ++i) {
        w.frames(1);
        if (!calledAt && !w.events("R:Ping").empty()) calledAt = i;
    }
    EXPECT_EQ(calledAt, c.frames);
    EXPECT_LE(w.events("R:Ping").size(), 1u);
    // A call that was made must no longer be pending. With a scale of 0 nothing was called, and
    // the invoke may still be waiting.
    EXPECT_FALSE(r->isInvoking("Ping") && calledAt);
}

// A frame lasts 1/60 s. At scale 0.35 one scaled second takes 60 / 0.35 = 171.4 frames, so the
// call comes in frame 172, the first by which the delay has fully passed. No delay still means the
// next frame, not at once.
INSTANTIATE_TEST_SUITE_P(Cases, InvokeTiming,
                         ::testing::Values(InvokeCase{"scale_1", 1.0, 0.5, 30}, InvokeCase{"scale_half", 0.5, 0.5, 60},
                                           InvokeCase{"scale_035", 0.35, 1.0, 172},
                                           InvokeCase{"scale_0", 0.0, 0.5, std::nullopt},
                                           InvokeCase{"no_delay", 1.0, 0.0, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Invoke, RepeatingCallsAtTheRateUntilCancelled) {
    TestWorld w;
    Recorder* r = w.recorder("R");
    std::vector<std::uint64_t> frames;
    // frameCount does not yet include the running frame when the invoke is called, so 1 is added
    // to get frame numbers that start at 1.
    r->on("Ping", [&](Recorder& self) { frames.push_back(self.time().frameCount() + 1); });
    r->invokeRepeating("Ping", 0.5, 0.25);
    w.seconds(1.5);
    // The first call comes after 0.5 s, at frame 30, and then one every 0.25 s, or 15 frames;
    // frame 90 is the end of the 1.5 s.
    EXPECT_THAT(frames, ElementsAre(30u, 45u, 60u, 75u, 90u));
    EXPECT_TRUE(r->isInvoking("Ping"));
    r->cancelInvoke("Ping");
    EXPECT_FALSE(r->isInvoking("Ping"));
    // Long enough for four more calls if the cancel had not worked.
    w.seconds(1);
    EXPECT_EQ(frames.size(), 5u);
}

TEST(Invoke, CancelByNameLeavesOtherMethodsCancelAllStopsEverything) {
    TestWorld w;
    Recorder* r = w.recorder("R");
    Recorder* other = w.recorder("Other");
    r->invokeRepeating("Ping", 0.1, 0.1);
    r->invokeRepeating("Blink", 0.1, 0.1);
    // The same method name on another component: cancelling goes by component and name together.
    other->invokeRepeating("Ping", 0.1, 0.1);
    r->cancelInvoke("Ping");
    EXPECT_FALSE(r->isInvoking("Ping"));
    EXPECT_TRUE(r->isInvoking("Blink"));
    EXPECT_TRUE(other->isInvoking("Ping"));
    w.frames(6);
    EXPECT_THAT(w.events("R:Ping"), IsEmpty());
    // Blink is a routine method, so each call by name shows as a begin event.
    EXPECT_EQ(w.events("R:Blink:begin").size(), 1u);
    r->cancelInvoke();
    EXPECT_FALSE(r->isInvoking("Blink"));
    w.frames(12);
    EXPECT_EQ(w.events("R:Blink:begin").size(), 1u);
    // 6 + 12 frames make 0.3 s, and a call every 0.1 s gives three, so the other component was not
    // touched by either cancel.
    EXPECT_EQ(w.events("Other:Ping").size(), 3u);
}

TEST(Invoke, FiresOnADisabledComponent) {
    TestWorld w;
    Recorder* r = w.recorder("R");
    r->setEnabled(false);
    r->invoke("Ping", 0.1);
    w.frames(6);
    EXPECT_THAT(w.events("R:Ping"), ElementsAre("R:Ping"));
}

TEST(Invoke, AMethodNeedingAnArgumentLogsAnError) {
    TestWorld w;
    Recorder* r = w.recorder("R");
    r->invoke("Hit", 0);
    // The due time has to come before the failure can be looked for, since the call is made in the
    // frame's invoke phase.
    w.frames(1);
    EXPECT_THAT(w.events("Hit"), IsEmpty());
    EXPECT_TRUE(w.logged("cannot call Recorder.Hit: needs one argument"));
}

TEST(Invoke, InvokesAddedFromAnInvokeRunFromTheirOwnDueTime) {
    TestWorld w;
    Recorder* r = w.recorder("R");
    int calls = 0;
    r->on("Ping", [&](Recorder& self) {
        // The first and second calls each add another and the third does not, so the count ends at
        // 3 however many frames follow.
        if (++calls < 3) self.invoke("Ping", 0);
    });
    r->invoke("Ping", 0);
    w.frames(1);
    EXPECT_EQ(calls, 1);  // the one it adds waits for the next frame's invoke phase
    w.frames(5);
    EXPECT_EQ(calls, 3);
}

// ---------------------------------------------------------------------------------
// Messages

TEST(Message, SendMessageCallsEveryComponentWithTheMethodNoReceiverNeeded) {
    TestWorld w;
    GameObject* o = w.make("Target");
    w.add<Recorder>(o)->label = "First";
    w.add<Marker>(o);  // has no such method: skipped
    Recorder* second = w.add<Recorder>(o);
    second->label = "Second";
    second->setEnabled(false);  // disabled components still get messages
    w.clearEvents();

    o->sendMessage("Ping");
    EXPECT_THAT(w.events(), ElementsAre("First:Ping", "Second:Ping"));
    // An unknown name is not an error for a message, with or without an argument.
    o->sendMessage("NobodyHasThis");
    o->sendMessage("NobodyHasThis", 3);
    EXPECT_EQ(w.errorCount(), 0u);
}

struct ArgCase {
    const char* name;
    const char* method;
    // An empty MessageArg stands for a message sent without an argument.
    MessageArg arg;
    const char* expected;  ///< the event; nullptr: an error is logged instead
};

class MessageArgument : public ::testing::TestWithParam<ArgCase> {};

TEST_P(MessageArgument, ConvertsOrLogsAnError) {
    const ArgCase& c = GetParam();
    TestWorld w;
    Recorder* r = w.recorder("R");
    w.clearEvents();
    r->gameObject().sendMessage(c.method, c.arg);
    if (c.expected) {
        EXPECT_THAT(w.events(), ElementsAre(std::string("R:") + c.expected));
        EXPECT_EQ(w.errorCount(), 0u);
    } else {
        EXPECT_THAT(w.events(), IsEmpty());
        // Only the start of the message is compared, so the reason after the colon may differ from
        // case to case.
        EXPECT_TRUE(w.logged(std::string("cannot call Recorder.") + c.method + ": "));
    }
}

// Numbers convert between int and float, as 4.0 to 4, but nothing converts between numbers and
// text, and a vector does not become a number. A method that takes an argument does not run
// without one.
INSTANTIATE_TEST_SUITE_P(Cases, MessageArgument,
                         ::testing::Values(ArgCase{"float", "Hit", MessageArg{2.5f}, "Hit(2.5)"},
                                           ArgCase{"int_to_float", "Hit", MessageArg{3}, "Hit(3)"},
                                           ArgCase{"float_to_int", "Count", MessageArg{4.0f}, "Count(4)"},
                                           ArgCase{"string", "Say", MessageArg{std::string("boo")}, "Say(boo)"},
                                           ArgCase{"none_for_none", "Ping", MessageArg{}, "Ping"},
                                           ArgCase{"string_for_float", "Hit", MessageArg{std::string("lots")}, nullptr},
                                           ArgCase{"vector_for_int", "Count", MessageArg{Vec3{1, 2, 3}}, nullptr},
                                           ArgCase{"int_for_string", "Say", MessageArg{7}, nullptr},
                                           ArgCase{"missing_argument", "Hit", MessageArg{}, nullptr}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Message, RoutineMethodsCalledByMessageStartARoutine) {
    TestWorld w;
    Recorder* r = w.recorder("R");
    r->gameObject().sendMessage("Blink");
    EXPECT_TRUE(r->isRoutineRunning("Blink"));
    // One frame is enough for the routine to get past its wait and record its end.
    w.frames(1);
    EXPECT_THAT(w.events("Blink"), ElementsAre("R:Blink:begin", "R:Blink:end"));
}

/// Root > Middle > Leaf, and Root > Side.
struct Tree {
    GameObject* root;
    GameObject* middle;
    GameObject* leaf;
    GameObject* side;
    // Side is made after Middle, and the broadcast test depends on that order of children. The
    // pointers refer to objects in the given world, so a Tree is of use only while that world
    // exists.
    explicit Tree(TestWorld& w) {
        root = &w.recorder("Root")->gameObject();
        middle = &w.recorder("Middle", root)->gameObject();
        leaf = &w.recorder("Leaf", middle)->gameObject();
        side = &w.recorder("Side", root)->gameObject();
        // Drops the awake and onEnable events, so a test sees messages alone.
        w.clearEvents();
    }
};

TEST(Message, UpwardsGoesFromTheObjectThroughEachParent) {
    TestWorld w;
    Tree t(w);
    // Hit takes a float, so the integer 1 is converted for each receiver on the way up. Side is
    // not on that way and gets nothing.
    t.leaf->sendMessageUpwards("Hit", 1);
    EXPECT_THAT(w.events(), ElementsAre("Leaf:Hit(1)", "Middle:Hit(1)", "Root:Hit(1)"));
}

TEST(Message, BroadcastGoesToTheObjectAndEveryActiveDescendant) {
    TestWorld w;
    Tree t(w);
    t.root->broadcastMessage("Ping");
    // Each branch is finished before the next begins: Leaf comes before Side although it lies
    // deeper.
    EXPECT_THAT(w.events(), ElementsAre("Root:Ping", "Middle:Ping", "Leaf:Ping", "Side:Ping"));

    w.clearEvents();
    t.middle->setActive(false);
    // Cleared again because switching Middle off records onDisable for it and for Leaf.
    w.clearEvents();
    t.root->broadcastMessage("Ping");
    EXPECT_THAT(w.events(), ElementsAre("Root:Ping", "Side:Ping"));
}

TEST(Message, InactiveObjectsReceiveNothing) {
    TestWorld w;
    Tree t(w);
    t.middle->setActive(false);
    w.clearEvents();
    // Leaf's own flag is still on; it is inactive only through Middle.
    t.leaf->sendMessage("Ping");
    t.middle->sendMessage("Ping");
    t.middle->broadcastMessage("Ping");
    t.leaf->sendMessageUpwards("Ping");  // Leaf and Middle are inactive; Root is not
    EXPECT_THAT(w.events(), ElementsAre("Root:Ping"));
}

TEST(Message, ReceiversAreFixedWhenTheMessageIsSent) {
    TestWorld w;
    GameObject* o = w.make("O");
    Recorder* first = w.add<Recorder>(o);
    first->label = "First";
    Recorder* second = w.add<Recorder>(o);
    second->label = "Second";
    // The first receiver adds a third and destroys the second mid-message.
    first->on("Ping", [&](Recorder& self) {
        // Added to an active object, Third wakes during the message. The check below filters for
        // ":Ping" to leave out such events.
        self.gameObject().addComponent<Recorder>()->label = "Third";
        self.destroy(second);
    });
    w.clearEvents();
    o->sendMessage("Ping");
    // Who receives is settled before the first call: the second, though now being
    // destroyed, still gets it; the third came too late.
    EXPECT_THAT(w.events(":Ping"), ElementsAre("First:Ping", "Second:Ping"));
}

}  // namespace
}  // namespace duskfall::test
