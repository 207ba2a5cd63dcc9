// The engine's structure generation and the searches kept by it, the moved marks of
// transforms, and the per-frame hook lists components leave when they lack a hook.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/support/test_world.h"

namespace duskfall::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Overrides no hook: it gives the searches a component type to look for and stands for a component
// that has nothing to be called for.
class Marker : public Component {};

TEST(StructureGeneration, MovesWithEveryChangeTheSearchesSee) {
    TestWorld w;
    Engine& e = w.engine();
    GameObject* crate = w.make("Crate");
    GameObject* shelf = w.make("Shelf");
    Marker* marker = w.add<Marker>(crate);
    w.frames(1);
    // The order matters, since each change works on the state the earlier ones left: the crate is
    // switched off before it can be switched on, and it is moved under the shelf before the shelf
    // is destroyed.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"object made", [&] { w.make("Lamp"); }},
        {"component added", [&] { w.add<Marker>(shelf); }},
        {"object switched off", [&] { crate->setActive(false); }},
        {"object switched on", [&] { crate->setActive(true); }},
        {"renamed", [&] { crate->setName("Box"); }},
        {"retagged", [&] { crate->setTag("Loot"); }},
        {"reparented", [&] { crate->transform().setParent(&shelf->transform()); }},
        {"component destroyed", [&] { e.destroy(marker); }},
        {"object destroyed", [&] { e.destroy(shelf); }},
    };
    for (const auto& [what, change] : changes) {
        const std::uint64_t before = e.structureGeneration();
        change();
        // Only a difference is asked for, not a step of one, so a single change may move the
        // number several times. The text names the change that failed.
        EXPECT_NE(e.structureGeneration(), before) << what;
    }
    // A frame that changes nothing leaves it alone, and so does a move (of an object
    // made for it: the crate went with the shelf it was moved under).
    GameObject* mover = w.make("Mover");
    // Making the mover has itself changed the structure, so a frame is stepped before the value is
    // sampled.
    w.frames(1);
    const std::uint64_t settled = e.structureGeneration();
    mover->transform().setPosition({1, 2, 3});
    w.frames(3);
    EXPECT_EQ(e.structureGeneration(), settled);
}

TEST(StructureGeneration, KeptSearchesAnswerAsFreshOnesAfterEachChange) {
    TestWorld w;
    Engine& e = w.engine();
    GameObject* a = w.make("Camera");
    GameObject* b = w.make("Other");
    w.add<Marker>(b);
    // Asks both searches once, so there are kept answers that the changes below could leave out of
    // date.
    EXPECT_EQ(e.cachedFind("Camera"), a);
    EXPECT_THAT(e.cachedAll<Marker>(), ElementsAre(b->getComponent<Marker>()));

    // Each change shows at once in the kept answers, as a new search would give it.
    Marker* onA = w.add<Marker>(a);
    // Compared with a fresh search as whole lists, so a difference in order fails as well as a
    // missing or extra entry.
    EXPECT_EQ(e.cachedAll<Marker>(), e.findAll<Marker>());
    EXPECT_EQ(e.cachedFirst<Marker>(), onA);  // scene order: "Camera" comes first
    a->setActive(false);
    // An object that is switched off is not found by name. The component searches leave it out
    // too, unless the argument true asks for inactive ones as below.
    EXPECT_EQ(e.cachedFind("Camera"), nullptr);
    EXPECT_THAT(e.cachedAll<Marker>(), ElementsAre(b->getComponent<Marker>()));
    EXPECT_EQ(e.cachedAll<Marker>(true), e.findAll<Marker>(true));
    a->setActive(true);
    // The name passes from one live object to another, so an answer kept by name has to follow the
    // name and not the object that first held it.
    a->setName("Old Camera");
    b->setName("Camera");
    EXPECT_EQ(e.cachedFind("Camera"), b);
}

TEST(StructureGeneration, ADestroyedObjectLeavesTheKeptAnswers) {
    TestWorld w;
    Engine& e = w.engine();
    GameObject* camera = w.make("Main Camera");
    w.add<Marker>(camera);
    // Puts the camera into the kept answer. Without this there would be nothing stale for the
    // destroy to clear.
    ASSERT_EQ(e.cachedFind("Main Camera"), camera);
    e.destroy(camera);
    // Being destroyed is enough: searches skip it from the request on.
    EXPECT_EQ(e.cachedFind("Main Camera"), nullptr);
    EXPECT_THAT(e.cachedAll<Marker>(), IsEmpty());
    // Lets the destruction be carried out. The new object then reuses the name, so the kept answer
    // of "nothing found" must not last either.
    w.frames(1);
    GameObject* next = w.make("Main Camera");
    EXPECT_EQ(e.cachedFind("Main Camera"), next);
}

TEST(StructureGeneration, ASlotKeepsItsNamesSearchLikeTheTableOfNames) {
    TestWorld w;
    Engine& e = w.engine();
    const std::size_t slot = Engine::newNameSlot();
    EXPECT_NE(Engine::newNameSlot(), slot);
    EXPECT_EQ(e.cachedFindComponent<Marker>(slot, "Main Camera"), nullptr);
    GameObject* camera = w.make("Main Camera");
    EXPECT_EQ(e.cachedFindComponent<Marker>(slot, "Main Camera"), nullptr);  // no Marker yet
    Marker* marker = w.add<Marker>(camera);
    EXPECT_EQ(e.cachedFindComponent<Marker>(slot, "Main Camera"), marker);
    camera->setName("Old Camera");
    EXPECT_EQ(e.cachedFindComponent<Marker>(slot, "Main Camera"), nullptr);
    camera->setName("Main Camera");
    EXPECT_EQ(e.cachedFindComponent<Marker>(slot, "Main Camera"), marker);
    e.destroy(camera);
    EXPECT_EQ(e.cachedFindComponent<Marker>(slot, "Main Camera"), nullptr);
    EXPECT_EQ(e.cachedFindComponent<Marker>("Main Camera"), nullptr);
}

class Other : public Component {};
class Third : public Component {};
class Fourth : public Component {};
class Fifth : public Component {};
class Base : public Component {};
class Derived final : public Base {};

TEST(ComponentLookup, KeptAnswersFollowEveryAddAndDestroy) {
    // getComponent keeps its last answers per object: each must still be the answer a
    // fresh scan gives after each change, for more types than it keeps at once.
    TestWorld w;
    Engine& e = w.engine();
    GameObject* o = w.make("Crate");
    EXPECT_EQ(o->getComponent<Marker>(), nullptr);
    Marker* first = w.add<Marker>(o);
    EXPECT_EQ(o->getComponent<Marker>(), first);  // asked for before it was there
    Other* other = w.add<Other>(o);
    Derived* derived = w.add<Derived>(o);
    for (int round = 0; round < 3; ++round) {  // more types than kept: answers are evicted
        EXPECT_EQ(o->getComponent<Marker>(), first);
        EXPECT_EQ(o->getComponent<Other>(), other);
        EXPECT_EQ(o->getComponent<Base>(), derived);  // found through its base
        EXPECT_EQ(o->getComponent<Derived>(), derived);
        EXPECT_EQ(o->getComponent<Third>(), nullptr);
        EXPECT_EQ(o->getComponent<Fourth>(), nullptr);
        EXPECT_EQ(o->getComponent<Fifth>(), nullptr);
    }
    Marker* second = w.add<Marker>(o);
    e.destroy(first);  // skipped from the request on: the next one answers
    EXPECT_EQ(o->getComponent<Marker>(), second);
    w.frames(1);
    EXPECT_EQ(o->getComponent<Marker>(), second);
    e.destroy(second);
    EXPECT_EQ(o->getComponent<Marker>(), nullptr);
    // Another object's answers are its own.
    GameObject* shelf = w.make("Shelf");
    EXPECT_EQ(shelf->getComponent<Other>(), nullptr);
    EXPECT_EQ(o->getComponent<Other>(), other);
}

TEST(ObjectSearch, StopsAtTheFirstMatchInSceneOrder) {
    TestWorld w;
    GameObject* first = w.make("Door");
    // A second match, nested and made later. If the search went on after the first door, Room and
    // this one would be visited too and the count would exceed 1.
    GameObject* inside = w.make("Door", w.make("Room"));
    (void)inside;
    int visited = 0;
    GameObject* found = w.engine().findObject(
        [&](GameObject& o) {
            ++visited;
            return o.name() == "Door";
        },
        false);
    EXPECT_EQ(found, first);
    EXPECT_EQ(visited, 1);
    EXPECT_EQ(w.engine().find("Door"), first);
}

TEST(MovedTransforms, EveryWriteMarksAndListsOnceUntilCleared) {
    TestWorld w;
    Engine& e = w.engine();
    GameObject* o = w.make("Crate");
    GameObject* parent = w.make("Shelf");
    // All of these run in order on the same object, and a write that changes nothing leaves no
    // mark. So each one has to give a value unlike what the earlier ones left, such as a yaw of 45
    // after one of 30.
    const std::vector<std::pair<const char*, std::function<void(Transform&)>>> writes = {
        {"localPosition",
         [](Transform& t) {
             t.setLocalPosition({1, 0, 0});
         }},
        {"localRotation",
         [](Transform& t) {
             t.setLocalRotation(eulerRotation({0, 30, 0}));
         }},
        {"localEulerAngles",
         [](Transform& t) {
             t.setLocalEulerAngles({0, 45, 0});
         }},
        {"localScale",
         [](Transform& t) {
             t.setLocalScale({2, 2, 2});
         }},
        {"position",
         [](Transform& t) {
             t.setPosition({0, 3, 0});
         }},
        {"rotation",
         [](Transform& t) {
             t.setRotation(eulerRotation({10, 0, 0}));
         }},
        {"eulerAngles",
         [](Transform& t) {
             t.setEulerAngles({0, 0, 5});
         }},
        {"translate",
         [](Transform& t) {
             t.translate({0, 1, 0});
         }},
        {"rotate (own axes)",
         [](Transform& t) {
             t.rotate({0, 5, 0});
         }},
        {"rotate (world axes)",
         [](Transform& t) {
             t.rotate({0, 5, 0}, false);
         }},
        {"lookAt",
         [](Transform& t) {
             t.lookAt({10, 0, 10});
         }},
        {"setParent", [&](Transform& t) { t.setParent(&parent->transform(), false); }},
        {"layer", [](Transform& t) { t.gameObject().setLayer(5); }},
    };
    for (const auto& [what, write] : writes) {
        e.clearMovedTransforms();
        // Confirms a clean start, so that a mark seen below comes from this write and not from the
        // one before it.
        ASSERT_FALSE(o->transform().moved());
        write(o->transform());
        // The second call either repeats a value or moves the object further. In both cases the
        // transform is already marked and must not be listed again.
        write(o->transform());
        EXPECT_TRUE(o->transform().moved()) << what;
        EXPECT_EQ(std::count(e.movedTransforms().begin(), e.movedTransforms().end(), &o->transform()), 1) << what;
    }
    e.clearMovedTransforms();
    EXPECT_FALSE(o->transform().moved());
    EXPECT_THAT(e.movedTransforms(), IsEmpty());
    // Writing what is already there moves nothing.
    o->transform().setLocalPosition(o->transform().localPosition());
    o->transform().setLocalRotation(o->transform().localRotation());
    // The layer belongs to the object and not to its transform, but it shares the mark, so it has
    // to keep the same rule for unchanged values.
    o->setLayer(o->layer());
    EXPECT_FALSE(o->transform().moved());
}

TEST(MovedTransforms, ADestroyedObjectLeavesTheList) {
    TestWorld w;
    Engine& e = w.engine();
    GameObject* o = w.make("Crate");
    w.make("Lid", o)->transform().setLocalPosition({0, 1, 0});
    e.clearMovedTransforms();
    o->transform().setPosition({1, 0, 0});
    // Marks the child as well, so that destroying the parent has two entries to take out. The list
    // holds plain pointers, and one left behind would point to a transform that no longer exists.
    o->transform().child(0)->setPosition({1, 1, 0});
    e.destroy(o);
    w.frames(1);
    EXPECT_THAT(e.movedTransforms(), IsEmpty());
}

/// Counts the update calls it gets; update only.
class Ticker : public Component {
public:
    int ticks = 0;
    void update() override { ++ticks; }
};

TEST(HookLists, AComponentWithoutAHookLeavesOnlyThatWalk) {
    TestWorld w;
    GameObject* o = w.make("Clock");
    auto* ticker = w.add<Ticker>(o);
    Marker* quiet = w.add<Marker>(o);
    Recorder* recorder = w.recorder("Bell");
    (void)quiet;
    w.frames(3);
    EXPECT_EQ(ticker->ticks, 3);
    EXPECT_EQ(w.events("Bell:update").size(), 3U);
    // Switched off and on again, the ticker is walked again; the recorder still gets
    // every hook in creation order with the others.
    o->setActive(false);
    // Adds a frame in which the object is off: the ticker stays at 3 and then gains 2, giving 5,
    // while the bell goes on through all 6 frames.
    w.frames(1);
    o->setActive(true);
    w.frames(2);
    EXPECT_EQ(ticker->ticks, 5);
    EXPECT_EQ(w.events("Bell:lateUpdate").size(), 6U);
    (void)recorder;
}

TEST(HookLists, AComponentSwitchedOnDuringAWalkIsReachedInItsTurn) {
    TestWorld w;
    // The order of creation is the order of the walk, which puts one component before the switcher
    // and one after it.
    Recorder* early = w.recorder("Early");
    Recorder* switcher = w.recorder("Switcher");
    Recorder* late = w.recorder("Late");
    w.frames(1);
    early->gameObject().setActive(false);
    late->gameObject().setActive(false);
    w.frames(2);  // both leave the walks
    w.clearEvents();
    // Runs in the middle of the update walk, so the list changes while the engine is going through
    // it.
    switcher->on("update", [&](Recorder&) {
        early->gameObject().setActive(true);
        late->gameObject().setActive(true);
    });
    w.frames(1);
    // The later one is updated in this very walk; the earlier one's turn had passed.
    EXPECT_THAT(w.events(":update"), ElementsAre("Switcher:update", "Late:update"));
    w.clearEvents();
    // Replaces the action, so nothing is switched in the next frame. The recorder still logs its
    // update.
    switcher->on("update", [](Recorder&) {});
    w.frames(1);
    // The early one is back in its first place: switching on restores a component's position by
    // creation and does not put it at the end.
    EXPECT_THAT(w.events(":update"), ElementsAre("Early:update", "Switcher:update", "Late:update"));
}

}  // namespace
}  // namespace duskfall::test
