// Deferred destruction and weak references: what stays readable until the end of the
// frame, what takes no more calls, and when a Ref reads empty.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace duskfall::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Destroy, ObjectStaysReadableUntilTheEndOfTheFrameAndTakesNoFurtherCalls) {
    TestWorld w(noFixedSteps());
    Recorder* killer = w.recorder("Killer");
    Recorder* victim = w.recorder("Victim");
    // The ref can be asked whether the object still exists after the frame, when the plain victim
    // pointer may no longer be used.
    Ref<GameObject> victimRef = &victim->gameObject();
    w.frames(1);
    w.clearEvents();

    std::string seenInLateUpdate;
    killer->on("update", [&](Recorder& self) {
        // Removes its own handler first, so the destroy is requested a single time.
        self.on("update", nullptr);
        self.destroy(victimRef.get());
        EXPECT_TRUE(victimRef->isDestroying());
    });
    // Runs later in the same frame, after the request but before the teardown, so name and path
    // must still be readable. A root object's path is just its name, which gives Victim:Victim.
    killer->on("lateUpdate", [&](Recorder&) {
        if (victimRef) seenInLateUpdate = victimRef->name() + ":" + victimRef->transform().path();
    });
    w.frames(1);
    EXPECT_EQ(seenInLateUpdate, "Victim:Victim");
    // Victim comes after Killer in update order: once asked to go it gets no update,
    // no lateUpdate; only its teardown at the end of the frame.
    EXPECT_THAT(w.events("Victim:"), ElementsAre("Victim:onDisable", "Victim:onDestroy"));
    EXPECT_FALSE(victimRef);
    EXPECT_EQ(w.find("Victim"), nullptr);
}

TEST(Destroy, ChildrenGoWithTheirParent) {
    TestWorld w;
    GameObject* root = &w.recorder("Root")->gameObject();
    Recorder* arm = w.recorder("Arm", root);
    Recorder* hand = w.recorder("Hand", &arm->gameObject());
    Ref<GameObject> handObject = &hand->gameObject();
    Ref<Transform> handTransform = &hand->transform();
    Ref<Component> handComponent = hand;
    w.frames(1);
    w.clearEvents();

    w->destroy(root);
    // The mark reaches the grandchild and its component at once, before any frame runs; the refs
    // below expire only with the teardown.
    EXPECT_TRUE(handObject->isDestroying());
    EXPECT_TRUE(hand->isDestroying());
    w.frames(1);
    // Teardown takes two passes over the tree, parents before children: every onDisable comes
    // before the first onDestroy, so no object is destroyed while another in the tree is still
    // enabled.
    EXPECT_THAT(w.events(), ElementsAre("Root:onDisable", "Arm:onDisable", "Hand:onDisable", "Root:onDestroy",
                                        "Arm:onDestroy", "Hand:onDestroy"));
    EXPECT_FALSE(handObject);
    EXPECT_FALSE(handTransform);
    EXPECT_FALSE(handComponent);
    EXPECT_EQ(w.objectCount(), 0);
}

TEST(Destroy, DestroyingAChildDetachesItFromItsParent) {
    TestWorld w;
    GameObject* parent = w.make("Parent");
    GameObject* child = w.make("Child", parent);
    w.make("Sibling", parent);
    w->destroy(child);
    EXPECT_EQ(parent->children().size(), 2u);  // still there this frame
    w.frames(1);
    ASSERT_EQ(parent->children().size(), 1u);
    EXPECT_EQ(parent->children()[0]->name(), "Sibling");
    EXPECT_EQ(parent->transform().find("Child"), nullptr);
}

struct DelayCase {
    // Becomes the suffix of the generated test name, so it must be unique and use letters, digits
    // and underscores only.
    const char* name;
    double timeScale;
    double delay;
    std::optional<int> frames;  ///< frames until gone; nullopt: never (within 1000)
};

class DestroyDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DestroyDelay, GoesOnceTheDelayHasPassedInScaledTime) {
    const DelayCase& c = GetParam();
    TestWorld w;
    Recorder* r = w.recorder("Shell");
    Ref<GameObject> shell = &r->gameObject();
    w->time().setTimeScale(c.timeScale);
    w->destroy(shell.get(), c.delay);
    std::optional<int> gone;
    // Stops at the first frame after which the ref reads empty. In every frame before that the
    // object must not even be marked, so a timed destroy marks and removes it within one frame.
    for (int i = 1; i <= 1000 && !gone; ++i) {
        w.frames(1);
        if (!shell) gone = i;
        else EXPECT_FALSE(shell->isDestroying()) << "a timed destroy only marks the object when it is due";
    }
    EXPECT_EQ(gone, c.frames);
}

// At 60 frames a second and scale 0.5 a frame adds 1/120 s of scaled time, so a delay of 1 s takes
// 120 frames. At scale 0 the delay never passes, and without a delay the object goes at the end of
// the first frame.
INSTANTIATE_TEST_SUITE_P(Cases, DestroyDelay,
                         ::testing::Values(DelayCase{"scale_1", 1.0, 1.0, 60}, DelayCase{"scale_half", 0.5, 1.0, 120},
                                           DelayCase{"scale_0", 0.0, 1.0, std::nullopt},
                                           DelayCase{"no_delay", 1.0, 0.0, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Destroy, TimedComponentDestroyLeavesTheObject) {
    TestWorld w;
    Recorder* r = w.recorder("Host");
    Marker* marker = w.add<Marker>(&r->gameObject());
    Ref<Component> markerRef = marker;
    w->destroy(marker, 0.5);
    // 29 frames make about 0.483 s, just short of the delay; the 30th reaches 0.5 s.
    w.frames(29);
    EXPECT_TRUE(markerRef);
    w.frames(1);
    EXPECT_FALSE(markerRef);
    EXPECT_NE(w.find("Host"), nullptr);
    EXPECT_EQ(r->gameObject().getComponent<Marker>(), nullptr);
}

TEST(Destroy, DestroyingOnlyAComponentExpiresItsRefAndNothingElse) {
    TestWorld w(noFixedSteps());
    Recorder* stays = w.recorder("Door");
    GameObject& door = stays->gameObject();
    Recorder* goes = w.add<Recorder>(&door);
    // Both recorders sit on the same object, so the label is what keeps their events apart in the
    // checks below.
    goes->label = "Lock";
    Ref<Component> goesRef = goes;
    Ref<Recorder> goesTyped = goes;
    Ref<Recorder> staysRef = stays;
    Ref<GameObject> doorRef = &door;
    Ref<Transform> doorTransform = &door.transform();
    w.frames(1);
    w.clearEvents();

    w->destroy(goes);
    // Being destroyed: no longer found on the object, though the pointer still reads.
    EXPECT_EQ(door.getComponents<Recorder>().size(), 1u);
    EXPECT_TRUE(goesRef);
    w.frames(1);
    EXPECT_THAT(w.events("Lock:"), ElementsAre("Lock:onDisable", "Lock:onDestroy"));
    EXPECT_FALSE(goesRef);
    EXPECT_FALSE(goesTyped);
    EXPECT_TRUE(staysRef);
    EXPECT_TRUE(doorRef);
    EXPECT_TRUE(doorTransform);
    EXPECT_EQ(door.components().size(), 1u);
    w.frames(1);
    // Two frames have run since the events were cleared, and the remaining recorder must have
    // updated in both, including the one in which its neighbour was torn down.
    EXPECT_THAT(w.events("Door:update").size(), 2u);
}

TEST(Destroy, ARefNeverReadsANewerObjectAtTheSameAddress) {
    TestWorld w;
    std::vector<Ref<GameObject>> old;
    std::vector<Ref<Component>> oldComponents;
    for (int i = 0; i < 50; ++i) {
        GameObject* o = w.make("Old");
        oldComponents.emplace_back(w.add<Marker>(o));
        old.emplace_back(o);
        w->destroy(o);
    }
    w.frames(1);
    // New objects are likely to land where the old ones were.
    for (int i = 0; i < 50; ++i) w.add<Marker>(w.make("New"));
    // Were a ref to go by address alone, one of these could now lead to a New object. Fifty
    // objects make such a reuse of memory likely enough to show.
    for (const auto& r : old) EXPECT_FALSE(r);
    for (const auto& r : oldComponents) EXPECT_FALSE(r);
}

TEST(Destroy, DestroyRequestedFromOnDestroyRunsInTheSameFrame) {
    TestWorld w;
    Recorder* first = w.recorder("First");
    Recorder* second = w.recorder("Second");
    Ref<GameObject> secondRef = &second->gameObject();
    // The request arrives while the teardown is already under way. The single frame below must
    // still finish it, so the teardown has to pick up requests made during its own run.
    first->on("onDestroy", [&](Recorder& self) { self.destroy(secondRef.get()); });
    w->destroy(&first->gameObject());
    w.frames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_THAT(w.events(":onDestroy"), ElementsAre("First:onDestroy", "Second:onDestroy"));
}

TEST(Destroy, SelfDestroyInUpdateWithARunningRoutine) {
    TestWorld w;
    Recorder* r = w.recorder("Bomb");
    bool freed = false;
    // The routine loops forever, so this destructor can run only when the suspended coroutine is
    // itself destroyed. The freed flag therefore shows that its frame was released.
    struct Guard {
        bool* f;
        ~Guard() { *f = true; }
    };
    // The recorder and the flag are passed as parameters because a coroutine keeps copies of its
    // parameters. Captures would live in the temporary lambda, which is gone before the routine
    // resumes.
    r->startRoutine("Fuse", [](Recorder* self, bool* f) -> Routine {
        Guard g{f};
        for (;;) {
            co_await nextFrame();
            self->record("tick");
        }
    }(r, &freed));
    r->on("update", [](Recorder& self) { self.destroy(&self.gameObject()); });
    // The second frame shows that neither the update nor the routine goes on after the frame of
    // the destroy.
    w.frames(2);
    EXPECT_TRUE(freed);
    EXPECT_EQ(w->routineCount(), 0u);
    EXPECT_EQ(w.events("Bomb:update").size(), 1u);
}

TEST(Destroy, InvokesOfADestroyedComponentNeverFire) {
    TestWorld w;
    Recorder* r = w.recorder("Mine");
    Ref<GameObject> mine = &r->gameObject();
    r->invoke("Ping", 0.5);
    r->invokeRepeating("Ping", 0.1, 0.1);
    w->destroy(mine.get());
    // One second covers the single call due at 0.5 s as well as many turns of the one repeating
    // every 0.1 s.
    w.frames(60);
    EXPECT_THAT(w.events("Mine:Ping"), IsEmpty());
}

TEST(Destroy, DestroyingTwiceOrNothingIsHarmless) {
    TestWorld w;
    Recorder* r = w.recorder("Twice");
    w->destroy(&r->gameObject());
    w->destroy(&r->gameObject());
    w->destroy(&r->gameObject(), 0.5);
    // The casts choose between the overloads for objects and components; a bare nullptr would fit
    // both.
    w->destroy(static_cast<GameObject*>(nullptr));
    w->destroy(static_cast<Component*>(nullptr));
    // 40 frames are about 0.67 s, enough for the 0.5 s request to fall due after the object has
    // gone. One onDestroy in total shows that it had no further effect.
    w.frames(40);
    EXPECT_EQ(w.events("Twice:onDestroy").size(), 1u);
}

TEST(Destroy, UnloadingASceneTearsDownEveryRootInOrderWhileTheLaterOnesStayFindable) {
    TestWorld w;
    w.defineScene("Level", [](SceneBuild& s) {
        for (const char* name : {"A", "B", "C", "D"}) s.recorder(name);
    });
    w.defineScene("Next", [](SceneBuild& s) { s.recorder("Fresh"); });
    w.loadScene("Level");
    w.frames(1);
    w.clearEvents();
    std::vector<std::string> seenFromB;
    w.find("B")->getComponent<Recorder>()->on("onDestroy", [&](Recorder& self) {
        // Roots go one after the other: when B is torn down, A can no longer be found, but C and D
        // still can.
        for (const char* name : {"A", "C", "D"}) seenFromB.push_back(self.find(name) ? name : "-");
        // Made while its scene goes: goes with it.
        self.engine().createObject("Straggler")->addComponent<Recorder>();
    });
    w.loadScene("Next");
    // The Straggler was created during B's teardown and joined the scene behind D, so it is torn
    // down last and does not leak into the next scene.
    EXPECT_THAT(w.events(":onDestroy"),
                ElementsAre("A:onDestroy", "B:onDestroy", "C:onDestroy", "D:onDestroy", "Straggler:onDestroy"));
    EXPECT_THAT(seenFromB, ElementsAre("-", "C", "D"));
    const Scene* next = w->activeScene();
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(next->roots.size(), 1u);
    EXPECT_EQ(next->roots[0]->name(), "Fresh");
    EXPECT_EQ(w->loadedScenes().size(), 2u) << "the new scene and the scene of kept objects";
}

}  // namespace
}  // namespace duskfall::test
