// When components get awake, onEnable, start, update, onDisable, onDestroy and the
// focus events, and in which order the phases of a frame run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace duskfall::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Events without the per-frame noise of fixed steps.
std::vector<std::string> withoutFixed(const std::vector<std::string>& events) {
    // How many fixed steps fall into a frame depends on the two durations, so exact event lists
    // are compared without them.
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.find(":fixedUpdate") == std::string::npos) out.push_back(e);
    return out;
}

TEST(Lifecycle, SceneLoadWakesEachComponentInOrderThenStartsBeforeFirstUpdate) {
    TestWorld w;
    w.defineScene("Level", [](SceneBuild& s) {
        GameObject* door = s.make("Door");
        // Two recorders on one object would be hard to tell apart by the object's name, so each
        // gets its own label.
        s.add<Recorder>(door)->label = "A";
        s.add<Recorder>(door)->label = "B";
        s.recorder("Hinge", door);
    });
    w.loadScene("Level");
    // Nothing runs while the scene is built; then awake + onEnable per component,
    // in component order, parents before children.
    EXPECT_THAT(w.events(),
                ElementsAre("A:awake", "A:onEnable", "B:awake", "B:onEnable", "Hinge:awake", "Hinge:onEnable"));
    w.clearEvents();
    // Two frames show that start comes once, and that a phase finishes for all three components
    // before the next phase begins.
    w.frames(2);
    EXPECT_THAT(
        withoutFixed(w.events()),
        ElementsAre("A:start", "B:start", "Hinge:start", "A:update", "B:update", "Hinge:update", "A:lateUpdate",
                    "B:lateUpdate", "Hinge:lateUpdate",  //
                    "A:update", "B:update", "Hinge:update", "A:lateUpdate", "B:lateUpdate", "Hinge:lateUpdate"));
}

TEST(Lifecycle, AddingAComponentToAnActiveObjectWakesItAtOnce) {
    TestWorld w;
    w.recorder("Crate");
    EXPECT_THAT(w.events(), ElementsAre("Crate:awake", "Crate:onEnable"));
    w.frames(1);
    EXPECT_THAT(withoutFixed(w.events()),
                ElementsAre("Crate:awake", "Crate:onEnable", "Crate:start", "Crate:update", "Crate:lateUpdate"));
}

TEST(Lifecycle, ComponentOnInactiveObjectAwakesOnFirstActivation) {
    TestWorld w;
    GameObject* parent = w.make("Parent");
    // The parent goes off before the child exists. The child's own flag stays on, which is why
    // activeSelf is true below while activeInHierarchy is false.
    parent->setActive(false);
    GameObject* child = w.make("Child", parent);
    w.add<Recorder>(parent);
    w.add<Recorder>(child);
    w.frames(3);
    // The list is not filtered here: a sleeping component must not get even a fixedUpdate.
    EXPECT_THAT(w.events(), IsEmpty());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    parent->setActive(true);
    // Waking happens inside setActive, with no frame run in between; start waits for the next
    // frame.
    EXPECT_THAT(w.events(), ElementsAre("Parent:awake", "Parent:onEnable", "Child:awake", "Child:onEnable"));
    w.clearEvents();
    w.frames(1);
    EXPECT_THAT(withoutFixed(w.events()), ElementsAre("Parent:start", "Child:start", "Parent:update", "Child:update",
                                                      "Parent:lateUpdate", "Child:lateUpdate"));
}

// Waits before it first records, so starting it adds no event at once. It has no end of its own
// and runs until something stops it, which lets the tests tell a stopped routine from a finished
// one.
Routine tickEveryFrame(Recorder* r) {
    for (;;) {
        co_await nextFrame();
        r->record("tick");
    }
}

TEST(Lifecycle, DeactivatingCallsOnDisableAndStopsRoutinesReactivatingCallsOnlyOnEnable) {
    TestWorld w;
    Recorder* r = w.recorder("Guard");
    r->startRoutine("Tick", tickEveryFrame(r));
    w.frames(1);
    ASSERT_TRUE(r->isRoutineRunning("Tick"));
    w.clearEvents();

    r->gameObject().setActive(false);
    EXPECT_THAT(w.events(), ElementsAre("Guard:onDisable"));
    // The routine is already gone when setActive returns, before another frame runs.
    EXPECT_FALSE(r->isRoutineRunning("Tick"));
    w.frames(2);
    EXPECT_THAT(w.events(), ElementsAre("Guard:onDisable"));  // no update, no tick

    r->gameObject().setActive(true);
    w.frames(1);
    // No second awake or start, and the stopped routine stays stopped.
    EXPECT_THAT(withoutFixed(w.events()),
                ElementsAre("Guard:onDisable", "Guard:onEnable", "Guard:update", "Guard:lateUpdate"));
}

TEST(Lifecycle, DisablingAComponentAloneKeepsItsRoutinesAndStopsItsUpdates) {
    TestWorld w;
    Recorder* r = w.recorder("Lamp");
    r->startRoutine("Tick", tickEveryFrame(r));
    w.frames(1);
    w.clearEvents();

    r->setEnabled(false);
    w.frames(2);
    // Two frames give two ticks and no update: switching off the component leaves the routine
    // alone, unlike switching off its object.
    EXPECT_THAT(withoutFixed(w.events()), ElementsAre("Lamp:onDisable", "Lamp:tick", "Lamp:tick"));
    EXPECT_TRUE(r->isRoutineRunning("Tick"));

    w.clearEvents();
    r->setEnabled(true);
    w.frames(1);
    // The tick falls between update and lateUpdate, the place where routines waiting for the next
    // frame resume.
    EXPECT_THAT(withoutFixed(w.events()), ElementsAre("Lamp:onEnable", "Lamp:update", "Lamp:tick", "Lamp:lateUpdate"));
}

TEST(Lifecycle, ComponentDisabledBeforeItsFirstFrameStartsWhenFirstEnabled) {
    TestWorld w;
    GameObject* o = w.make("Switch");
    // The order of these steps matters. On an active object the component would wake on being
    // added, so the object is off first, the component is disabled while asleep, and only then is
    // the object switched on.
    o->setActive(false);
    Recorder* r = w.add<Recorder>(o);
    r->setEnabled(false);
    o->setActive(true);
    w.frames(2);
    // awake comes with the object's activation even for a disabled component.
    EXPECT_THAT(w.events(), ElementsAre("Switch:awake"));

    r->setEnabled(true);
    w.frames(1);
    EXPECT_THAT(withoutFixed(w.events()),
                ElementsAre("Switch:awake", "Switch:onEnable", "Switch:start", "Switch:update", "Switch:lateUpdate"));
}

TEST(Lifecycle, ComponentAddedDuringUpdateWakesAtOnceAndStartsNextFrame) {
    TestWorld w;
    Recorder* spawner = w.recorder("Spawner");
    w.frames(1);
    w.clearEvents();
    spawner->on("update", [&w](Recorder& self) {
        // The hook removes itself first, so the second frame's update does not spawn another
        // object.
        self.on("update", nullptr);
        w.recorder("Spawned");
    });
    w.frames(1);
    // A marker put into the recorded events by hand, to show in one list which events belong to
    // which frame.
    w.events().push_back("--");
    w.frames(1);
    EXPECT_THAT(withoutFixed(w.events()), ElementsAre("Spawner:update", "Spawned:awake", "Spawned:onEnable",
                                                      "Spawner:lateUpdate", "--", "Spawned:start", "Spawner:update",
                                                      "Spawned:update", "Spawner:lateUpdate", "Spawned:lateUpdate"));
}

TEST(Lifecycle, OnDestroyOnlyForComponentsThatWokeUp) {
    TestWorld w;
    GameObject* asleep = w.make("Asleep");
    // Off before the component is added, so that component never wakes and must leave no trace
    // when it is destroyed.
    asleep->setActive(false);
    w.add<Recorder>(asleep);
    GameObject* awake = w.make("Awake");
    w.add<Recorder>(awake);
    Recorder* disabled = w.add<Recorder>(awake);
    disabled->label = "Disabled";
    // The object is active, so this component woke on being added and is switched off afterwards.
    // Clearing the events below leaves just those of the destruction.
    disabled->setEnabled(false);
    w.frames(1);
    w.clearEvents();

    w->destroy(asleep);
    w->destroy(awake);
    // Awake gets no update in this frame although it was enabled when destroy was called; the
    // unfiltered list below would show one.
    w.frames(1);
    // The disabled one woke up (awake) but was never enabled: onDestroy, no onDisable.
    EXPECT_THAT(w.events(), ElementsAre("Awake:onDisable", "Awake:onDestroy", "Disabled:onDestroy"));
}

TEST(Lifecycle, FocusEventsReachActiveEnabledComponentsOnly) {
    TestWorld w;
    w.recorder("On");
    // Three receivers differ in one respect each: enabled, disabled, and on an inactive object.
    // Clearing the events drops those of the setup.
    w.recorder("Off")->setEnabled(false);
    GameObject* hidden = w.make("Hidden");
    hidden->setActive(false);
    w.add<Recorder>(hidden);
    w.clearEvents();

    w->setApplicationFocus(false);
    w->setApplicationFocus(true);
    EXPECT_THAT(w.events(), ElementsAre("On:onApplicationFocus(false)", "On:onApplicationFocus(true)"));
    EXPECT_TRUE(w->applicationFocused());
}

TEST(Lifecycle, FramePhasesRunInOrder) {
    // A fixed step as long as the frame, so every frame has exactly one.
    TestWorldOptions options;
    options.fixedDeltaTime = 1.0 / 60.0;
    TestWorld w(options);
    Recorder* r = w.recorder("R");
    w.frames(1);  // started
    r->startRoutine("Tick", tickEveryFrame(r));
    // With no delay the call is due in the next frame, where it runs after lateUpdate.
    r->invoke("Ping", 0);
    // The object is destroyed from the invoke, so its onDisable and onDestroy show that
    // destruction comes after the invoke phase of the same frame.
    r->on("Ping", [](Recorder& self) { self.destroy(&self.gameObject()); });
    w.clearEvents();
    w.frames(1);
    EXPECT_THAT(w.events(), ElementsAre("R:fixedUpdate", "R:update", "R:tick", "R:lateUpdate", "R:Ping", "R:onDisable",
                                        "R:onDestroy"));
}

TEST(Lifecycle, StartEnablingAnotherComponentStartsItInTheSamePhase) {
    TestWorld w;
    Recorder* first = w.recorder("First");
    GameObject* o = w.make("Second");
    Recorder* second = w.add<Recorder>(o);
    second->setEnabled(false);
    // Second has been awake since it was added but has not started. Enabling it from First's start
    // must still get it started before any update of this frame, so it does not miss one.
    first->on("start", [second](Recorder&) { second->setEnabled(true); });
    w.clearEvents();
    w.frames(1);
    EXPECT_THAT(withoutFixed(w.events()), ElementsAre("First:start", "Second:onEnable", "Second:start", "First:update",
                                                      "Second:update", "First:lateUpdate", "Second:lateUpdate"));
}

TEST(Lifecycle, AFailingHookIsLoggedAndTheFrameGoesOn) {
    TestWorld w;
    // The hook throws on every update, so the second frame also shows that one failure does not
    // switch the component off.
    w.recorder("Broken")->on("update", [](Recorder&) { throw std::runtime_error("out of ammo"); });
    w.recorder("Fine");
    w.frames(2);
    // The log line names the class, the hook, the object and the text of the exception.
    EXPECT_TRUE(w.logged("Recorder.update on 'Broken' failed: out of ammo"));
    EXPECT_EQ(w.events("Fine:update").size(), 2u);
    // The event is recorded even though the hook throws, so both calls can be counted.
    EXPECT_EQ(w.events("Broken:update").size(), 2u);
}

TEST(Lifecycle, ActivationObserversSeeFlagSwitchesDuringPlayOnly) {
    TestWorld w;
    std::vector<std::string> seen;
    w->addActivationObserver([&](GameObject& o, bool active) { seen.push_back(o.name() + (active ? "+" : "-")); });
    w.defineScene("Level", [](SceneBuild& s) {
        // Switched off while the scene is built: not an event of play.
        s.make("Panel")->setActive(false);
    });
    w.loadScene("Level");
    EXPECT_THAT(seen, IsEmpty());
    GameObject* panel = w->findIncludingInactive("Panel");
    panel->setActive(true);
    panel->setActive(true);  // no change, no event
    // Making an active object is not a flag switch, so Label gives no event of its own.
    GameObject* child = w.make("Label", panel);
    panel->setActive(false);  // the child's own flag does not change: one event
    EXPECT_TRUE(child->activeSelf());
    EXPECT_THAT(seen, ElementsAre("Panel+", "Panel-"));
}

TEST(Lifecycle, OnActivationAParentsHooksAlreadySeeItsChildrenActive) {
    TestWorld w;
    GameObject* panel = w.make("Panel");
    w.add<Marker>(w.make("Row", panel))->value = 7;
    // The panel is off before the recorder is added; otherwise onEnable would run before its hook
    // is set.
    panel->setActive(false);
    // The value -1 tells a hook that never ran from one that found no markers.
    int seenOnEnable = -1, seenOnDisable = -1;
    auto* hooks = w.add<Recorder>(panel);
    hooks->on("onEnable", [&](Recorder& r) {
        // The count takes in active objects only, so it shows whether Row was already on at the
        // moment the hook ran.
        seenOnEnable = static_cast<int>(r.gameObject().getComponentsInChildren<Marker>().size());
    });
    hooks->on("onDisable", [&](Recorder& r) {
        seenOnDisable = static_cast<int>(r.gameObject().getComponentsInChildren<Marker>().size());
    });
    panel->setActive(true);
    EXPECT_EQ(seenOnEnable, 1);
    panel->setActive(false);
    EXPECT_EQ(seenOnDisable, 0);  // the whole subtree is off before the hooks run
}

}  // namespace
}  // namespace duskfall::test
