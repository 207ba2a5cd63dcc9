/*
 * Tests the registry of NPCs, which picks a target for an NPC and sends followers to a point. The
 * fixture registers a caller at the origin, and npc() adds further brains around it. A query
 * returns nothing to the test: the registry writes its choice into the caller's FakeBrain, and the
 * tests read it there. The player is a candidate too, reached through the camera rig, so it drops
 * out whenever no usable rig is found.
 */
#include <gtest/gtest.h>

#include "platform/fpskit/npc_registry.h"
#include "tests/platform/fpskit/kit_fixture.h"

namespace duskfall::test {
namespace {

class NpcRegistryTest : public KitWorld {
protected:
    NpcRegistry* registry = nullptr;
    FakeBrain* caller = nullptr;

    NpcRegistryTest() {
        registry = w.make("NPC Manager")->addComponent<NpcRegistry>();
        caller = npc("Caller", {0, 0, 0}, 2);
    }
    // The faction is set before the brain is registered, so the registry never sees an NPC without
    // its side.
    FakeBrain* npc(const std::string& name, const Vec3& at, int faction) {
        GameObject* o = w.make(name);
        o->transform().setPosition(at);
        auto* brain = o->addComponent<FakeBrain>();
        brain->faction = faction;
        registry->add(*brain);
        return brain;
    }
    // The outcome lands in the caller's target fields. They keep their values when nothing is
    // found, so a test has to clear them first.
    void query(float range = 10) {
        registry->findClosestTarget(caller->gameObject(), *caller, caller->transform().position(), range,
                                    caller->faction);
    }
};

// ---------------------------------------------------------------------------------
// The closest-target query.

struct Candidate {
    // The faction decides whether the caller may take this NPC at all; distance only matters among
    // those it may take.
    int faction;
    float distance;  // along +x from the caller
};
// Both markers are negative, so they cannot be mistaken for an index into the NPC list.
constexpr int kNone = -1;
constexpr int kPlayer = -2;

struct QueryCase {
    const char* name;
    int faction;
    bool hunts, heard, crouched, prone;
    // The player is on another axis than the NPCs, so their distances can be chosen freely without
    // the bodies meeting.
    float playerDistance;  // along -z from the caller
    std::vector<Candidate> npcs;
    int expected;  // index into npcs, kNone or kPlayer
};

TEST_F(NpcRegistryTest, ClosestTargetQueryFollowsTheFactionAndPlayerRules) {
    // With the query range of 10, the first case offers hostile NPCs at 5 and 3, so index 1 wins.
    // The hunter case takes a player at 50 over an NPC at 2, so neither range nor nearness counts
    // there. In the last case an NPC at exactly 10 is refused: the range itself is already too
    // far.
    const QueryCase cases[] = {
        {"nearest hostile NPC", 2, false, false, false, false, 20, {{1, 5}, {3, 3}}, 1},
        {"own faction never", 3, false, false, false, false, 20, {{3, 2}, {1, 8}}, 1},
        {"faction 1 takes 2 and 3, never the player", 1, false, false, false, false, 1, {{2, 4}, {3, 6}}, 0},
        {"unknown faction takes no NPC but the player", 5, false, false, false, false, 5, {{1, 2}}, kPlayer},
        {"player nearer than the NPCs", 2, false, false, false, false, 4, {{1, 6}}, kPlayer},
        {"NPC nearer than the player", 2, false, false, false, false, 6, {{1, 4}}, 0},
        {"crouching player inside the reduced range", 2, false, false, true, false, 4.5f, {}, kPlayer},
        {"crouching player outside the reduced range", 2, false, false, true, false, 6, {{1, 8}}, 0},
        {"prone player outside the prone range", 2, false, false, false, true, 4, {}, kNone},
        {"prone player heard: range not reduced", 2, false, true, false, true, 9, {}, kPlayer},
        {"hunter takes the player from afar", 3, true, false, false, false, 50, {{1, 2}}, kPlayer},
        {"everything beyond the range", 2, false, false, false, false, 11, {{1, 12}, {3, 10}}, kNone},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        caller->faction = c.faction;
        caller->hunts = c.hunts;
        caller->heard = c.heard;
        // Crouching halves the range of 10 to 5, and lying down cuts that to three quarters, 3.75.
        // So a crouched player at 4.5 is found, while a prone one at 4 is not.
        caller->sneakRangeMod = 0.5f;  // crouched range 5, prone 3.75
        caller->target = nullptr;
        // Clears the previous case's answer; otherwise an old target could pass for a new one.
        caller->targetSet = false;
        motor->crouched = c.crouched;
        motor->prone = c.prone;
        player->transform().setPosition({0, 0, -c.playerDistance});
        std::vector<FakeBrain*> brains;
        for (std::size_t i = 0; i < c.npcs.size(); ++i)
            brains.push_back(npc("Npc" + std::to_string(i), {c.npcs[i].distance, 0, 0}, c.npcs[i].faction));

        query();
        if (c.expected == kNone) {
            EXPECT_FALSE(caller->targetSet);
        } else if (c.expected == kPlayer) {
            EXPECT_EQ(caller->target, &player->transform());
            // The player has no brain, so this pointer must be null when it is the target.
            EXPECT_EQ(caller->targetBrain, nullptr);
            // A quarter of the body's height: a height of 2.0 gives 0.5.
            EXPECT_FLOAT_EQ(caller->targetEyeHeight, motor->capsuleHeight() * 0.25f);
        } else {
            FakeBrain* chosen = brains[static_cast<std::size_t>(c.expected)];
            EXPECT_EQ(caller->target, &chosen->transform());
            EXPECT_EQ(caller->targetBrain, chosen);
            EXPECT_FLOAT_EQ(caller->targetEyeHeight, chosen->eyeHeight);
            // The last seen point is the target's eye and not its feet, so the eye height is added
            // to the position.
            const Vec3 eye = chosen->transform().position() + Vec3{0, chosen->eyeHeight, 0};
            EXPECT_EQ(caller->lastVisible, eye);
        }
        // NPCs left over would be candidates in the next case. The frame after this lets the
        // destruction take effect.
        for (FakeBrain* b : brains) w->destroy(&b->gameObject());
        w.frames(1);
    }
}

TEST_F(NpcRegistryTest, RemovedDestroyedAndInactiveNpcsAreNotCandidates) {
    // Far out of range, so that only NPCs compete.
    player->transform().setPosition({0, 0, -100});
    FakeBrain* removed = npc("Removed", {1, 0, 0}, 1);
    FakeBrain* destroyed = npc("Destroyed", {2, 0, 0}, 1);
    FakeBrain* hidden = npc("Hidden", {3, 0, 0}, 1);
    FakeBrain* far = npc("Far", {4, 0, 0}, 1);
    registry->remove(*removed);
    w->destroy(&destroyed->gameObject());
    hidden->gameObject().setActive(false);
    w.frames(1);
    // A hidden NPC stays registered and is merely passed over by the query, while the removed and
    // destroyed ones leave the list. The rest keep the order in which they were added.
    EXPECT_EQ(registry->npcs(), (std::vector<NpcBrainLink*>{caller, hidden, far}));
    query();
    // The three others were nearer, at 1, 2 and 3, so choosing the one at 4 shows that each of
    // them was skipped.
    EXPECT_EQ(caller->targetBrain, far);
}

TEST_F(NpcRegistryTest, ThePlayerIsFoundAgainWhenItsCameraGoesAndComes) {
    // The registry keeps the camera rig between queries: a rig destroyed, put out of
    // play or renamed must not be used, and a new "Main Camera" must be found.
    caller->faction = 2;
    // Twice as far away as the player, so the query picks it only when the player cannot be found.
    FakeBrain* enemy = npc("Enemy", {6, 0, 0}, 1);
    player->transform().setPosition({0, 0, -3});
    auto expectPlayer = [&](bool wanted) {
        caller->targetSet = false;
        query();
        EXPECT_EQ(caller->target, wanted ? &player->transform() : &enemy->transform());
    };
    expectPlayer(true);

    camera->setActive(false);
    expectPlayer(false);
    camera->setActive(true);
    expectPlayer(true);

    camera->setName("Old Camera");
    expectPlayer(false);
    camera->setName("Main Camera");
    expectPlayer(true);

    // Nothing in this test may use the camera pointer after this.
    w->destroy(camera);
    w.frames(1);
    expectPlayer(false);
    GameObject* second = w.make("Main Camera");
    // The new rig leads to the player only through this reference, so finding a camera by name
    // would not be enough.
    second->addComponent<CameraRig>()->playerObj = player;
    expectPlayer(true);
}

TEST_F(NpcRegistryTest, AddingTwiceRegistersOnce) {
    // The fixture has already registered the caller, so this is the second time.
    registry->add(*caller);
    EXPECT_EQ(registry->npcs().size(), 1u);
    EXPECT_TRUE(registry->contains(*caller));
}

// ---------------------------------------------------------------------------------
// The mover of following NPCs.

TEST_F(NpcRegistryTest, MoveCommandSendsFollowersAndOrderedMoversAndOneOfThemSpeaks) {
    caller->faction = 2;
    caller->follows = true;  // hostile: never sent
    FakeBrain* follower = npc("Follower", {1, 0, 0}, 1);
    follower->follows = true;
    // It comes first in the list but has no line to say, so the speaking must pass to the next one
    // sent.
    follower->hasMoveToLine = false;
    FakeBrain* mover = npc("Mover", {2, 0, 0}, 1);
    // This one does not follow, so the order flag alone has to be enough to send it.
    mover->orderedMove = true;
    FakeBrain* second = npc("Second", {3, 0, 0}, 1);
    second->follows = true;
    FakeBrain* leader = npc("Leader", {4, 0, 0}, 1);
    leader->follows = true;
    // Leading keeps it in place although it also follows.
    leader->leads = true;
    FakeBrain* idle = npc("Idle", {5, 0, 0}, 1);

    const Vec3 point{10, 0, 3};
    // The count covers follower, mover and second. The hostile caller, the leader and the idle NPC
    // are left out.
    EXPECT_EQ(registry->moveFollowingNpcs(point), 3);
    for (FakeBrain* sent : {follower, mover, second}) {
        EXPECT_EQ(sent->movedTo, std::vector<Vec3>{point});
        // Once sent, an NPC stops following, so it does not turn back to the player.
        EXPECT_FALSE(sent->follows);
    }
    for (FakeBrain* kept : {caller, leader, idle}) EXPECT_TRUE(kept->movedTo.empty());
    EXPECT_TRUE(leader->follows);
    EXPECT_EQ(follower->spoke + mover->spoke + second->spoke, 1);
    EXPECT_EQ(mover->spoke, 1) << "the first that has a line speaks";
}

}  // namespace
}  // namespace duskfall::test
