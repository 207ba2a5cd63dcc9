// ExplosiveObject: blast damage by distance and obstruction, the push, chain
// reactions, what each kind of target takes, cars, rockets and the clean-up.

#include "game/world/explosive_object.h"

#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/enemies/character_damage.h"
#include "game/enemies/location_damage.h"
#include "game/level/fps_player.h"
#include "game/world/breakable_object.h"
#include "platform/core/engine.h"
#include "platform/fpskit/decal_fader.h"
#include "platform/fpskit/land_mine.h"
#include "platform/fpskit/object_pool.h"
#include "platform/fpskit/projectile.h"
#include "platform/media/audio_clip.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "tests/game/world/world_fixture.h"

namespace duskfall::test {
namespace {

// Targets are placed as offsets from this point, so the length of an offset is the distance that
// the falloff works with.
constexpr Vec3 kBlast{0, 0.5f, 30};

/// A target explosive that cannot go off: what it loses is what the blast dealt.
ExplosiveObject* sturdyTarget(WorldLevel& l, const std::string& name, const Vec3& at) {
    ExplosiveObject* t = l.barrel(name, at);
    // At a million a float moves in steps of 0.0625, so losses such as 100 or 150 come out exact
    // and can be compared with equality, while a loss below about 0.03 would vanish.
    t->hitPoints = 1e6f;
    return t;
}

// Deals exactly the hit points that are left, which is enough to set it off. The blast itself
// follows about 0.2 s later, so a test has to let time run before it looks at the effects.
void detonateNow(ExplosiveObject& e) { e.ApplyDamage(e.hitPoints); }

struct DistanceCase {
    float distance;
    // Follows 200 x (1 - distance / 7): 1.75 m gives 150 and 3.5 m gives 100. At 6.97 m the result
    // is about 0.86, and amounts below 1 are not dealt.
    float expectedDamage;
    /// Whether it moves; the target at the centre has no body (it would be pushed out
    /// of the barrel before the blast).
    bool pushed;
};

class BlastByDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(BlastByDistance, DamageFallsOffLinearlyAndTheSmallestAmountsOnlyPush) {
    const DistanceCase c = GetParam();
    WorldLevel l;
    ExplosiveObject* bomb = l.barrel("Bomb", kBlast);
    ExplosiveObject* target = sturdyTarget(l, "Target", kBlast + Vec3(c.distance, 0, 0));
    Rigidbody* body = nullptr;
    if (c.distance > 0) {
        body = l.w.add<Rigidbody>(&target->gameObject());
        // Without gravity, any speed the body has at the end comes from the blast.
        body->setUseGravity(false);
    }
    l.settle();
    const float before = target->hitPoints;
    detonateNow(*bomb);
    // Just past the 0.2 s delay, so the blast has happened and the body still carries its push.
    l.w.seconds(0.25);
    EXPECT_NEAR(before - target->hitPoints, c.expectedDamage, 0.01f) << "at " << c.distance << " m";
    if (body) {
        // Compares two truth values, so a target that moves when it should not fails just like one
        // that stays put; 0.01 m/s is the limit below which it counts as still.
        EXPECT_EQ(glm::length(body->velocity()) > 0.01f, c.pushed) << "at " << c.distance << " m";
    }
}

// explosionDamage 200, radius 7.
INSTANTIATE_TEST_SUITE_P(Table, BlastByDistance,
                         ::testing::Values(DistanceCase{0, 200, false}, DistanceCase{1.75f, 150, true},
                                           DistanceCase{3.5f, 100, true},
                                           DistanceCase{6.97f, 0, true},    // 0.86: below 1, pushed all the same
                                           DistanceCase{7.0f, 0, true},     // at the radius: no damage
                                           DistanceCase{7.2f, 0, true},     // its collider still reaches in
                                           DistanceCase{7.5f, 0, false}));  // out of range

struct ObstructionCase {
    const char* what;
    // Where the wall is placed; the target always stands 3.5 m from the bomb along x, so an offset
    // of 1.75 on x alone is halfway between them.
    Vec3 wallAt;
    int wallLayer;
    bool shielded;
};

class BlastObstruction : public ::testing::TestWithParam<ObstructionCase> {};

TEST_P(BlastObstruction, AColliderOnTheMaskBetweenShieldsFromDamageAndPush) {
    const ObstructionCase c = GetParam();
    WorldLevel l;
    ExplosiveObject* bomb = l.barrel("Bomb", kBlast);
    // At half the radius an unshielded target loses 100, well clear of zero, so the two outcomes
    // cannot be confused.
    ExplosiveObject* target = sturdyTarget(l, "Target", kBlast + Vec3(3.5f, 0, 0));
    auto* body = l.w.add<Rigidbody>(&target->gameObject());
    body->setUseGravity(false);
    // Thin along x, the line from bomb to target, and broad across it, so a wall placed between
    // them blocks the view of the whole blast line.
    l.wall("Wall", c.wallAt, {0.2f, 3, 3}, c.wallLayer);
    l.settle();
    const float before = target->hitPoints;
    detonateNow(*bomb);
    l.w.seconds(0.25);
    EXPECT_EQ(before - target->hitPoints, c.shielded ? 0.0f : 100.0f) << c.what;
    EXPECT_EQ(glm::length(body->velocity()) > 0.01f, !c.shielded) << c.what;
}

// The second row repeats the first with only the layer changed, so the layer alone decides whether
// the wall shields. The last two keep the blocking layer but put the wall off the stretch between
// bomb and target.
INSTANTIATE_TEST_SUITE_P(
    Table, BlastObstruction,
    ::testing::Values(ObstructionCase{"a wall between", kBlast + Vec3(1.75f, 0, 0), 0, true},
                      ObstructionCase{"a wall off the mask between", kBlast + Vec3(1.75f, 0, 0), 10, false},
                      ObstructionCase{"a wall behind the target", kBlast + Vec3(5, 0, 0), 0, false},
                      ObstructionCase{"a wall beside the line", kBlast + Vec3(1.75f, 0, 4), 0, false}));

TEST(ExplosiveChain, ThreeBarrelsGoOffOneAfterAnotherEachAfterItsOwnDelay) {
    WorldLevel l;
    // 3 m apart: a neighbour takes 200 x 4/7 = 114 (goes off), the far one 28.6 (does not).
    ExplosiveObject* a = l.barrel("A", kBlast);
    ExplosiveObject* b = l.barrel("B", kBlast + Vec3(3, 0, 0));
    ExplosiveObject* c = l.barrel("C", kBlast + Vec3(6, 0, 0));
    l.settle();
    const double start = l.w.time().time();
    detonateNow(*a);
    // -1 stands for "not seen yet"; each time is taken on the first frame that finds the sound
    // played, so it is accurate only to a frame.
    double blastB = -1, blastC = -1;
    for (int frame = 0; frame < 120; ++frame) {
        l.w.frames(1);
        if (blastB < 0 && b->audioPlayed) blastB = l.w.time().time() - start;
        if (blastC < 0 && c->audioPlayed) blastC = l.w.time().time() - start;
    }
    EXPECT_TRUE(a->audioPlayed);
    EXPECT_TRUE(b->detonated);
    EXPECT_TRUE(c->detonated);
    // A blasts at 0.2 s and orders B, which blasts 0.2 s later and orders C.
    EXPECT_NEAR(blastB, 0.4, 0.04);
    // Two delays follow one another after A's own, and each can end up to a frame late, so the
    // tolerance is wider than for B.
    EXPECT_NEAR(blastC, 0.6, 0.06);
    EXPECT_FALSE(a->getComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(c->getComponent<BoxCollider>()->enabled()) << "spent and not pooled: no box";
}

TEST(ExplosiveChain, AFarBarrelKeepsWhatItTookAndStays) {
    WorldLevel l;
    ExplosiveObject* a = l.barrel("A", kBlast);
    // At 6 m the blast deals 200 x 1/7, about 28.6, which leaves some 71.4 of the barrel's 100 hit
    // points.
    ExplosiveObject* far = l.barrel("Far", kBlast + Vec3(6, 0, 0));
    l.settle();
    detonateNow(*a);
    // Far longer than the 0.2 s delay, so a barrel that had been set off by mistake would have
    // blasted by now.
    l.w.seconds(1);
    EXPECT_FALSE(far->detonated);
    EXPECT_NEAR(far->hitPoints, 100 - 200.0f / 7, 0.01f);
}

TEST(ExplosiveTargets, OnlyTheFirstBreakablePropInRangeIsAffected) {
    WorldLevel l;
    ExplosiveObject* bomb = l.barrel("Bomb", kBlast);
    // A prop that breaks is destroyed at the end of that frame: refs tell which one went.
    Ref<BreakableObject> near1 = l.crate("Crate1", kBlast + Vec3(1, 0, 0));
    Ref<BreakableObject> near2 = l.crate("Crate2", kBlast + Vec3(-1, 0, 0));
    l.settle();
    detonateNow(*bomb);
    l.w.seconds(0.3);
    // Both crates are equally far from the bomb and which one is found first is not fixed, so the
    // test counts the lost ones instead of naming one.
    ASSERT_EQ(int(!near1) + int(!near2), 1) << "one prop broke and went";
    const BreakableObject& other = near1 ? *near1 : *near2;
    EXPECT_FALSE(other.broken);
    // The falloff at 1 m gives about 171, far more than a crate's 50, so an untouched 50 means
    // that the crate was passed over and not merely hit too weakly.
    EXPECT_EQ(other.hitPoints, 50) << "the other took nothing";
}

TEST(ExplosiveTargets, ANpcHitZoneTakesAThousandWhateverTheDistanceAndTheHealthTheScaledAmount) {
    WorldLevel l;
    ExplosiveObject* bomb = l.barrel("Bomb", kBlast);
    // The body's collider 3.5 m away takes 100; the head zone (3.9 m away) sends 1000 on.
    Dummy npc = l.dummy("Npc", kBlast + Vec3(3.5f, 0, 0), 1e8f);
    l.w.add<SphereCollider>(npc.object)->setRadius(0.3f);
    l.settle();
    const float before = npc.health->hitPoints;
    detonateNow(*bomb);
    l.w.seconds(0.25);
    // Ordinary NPCs lose 1000 x the damage of a hit.
    EXPECT_NEAR(before - npc.health->hitPoints, (100 + 1000) * 1000.0f, 50.0f);
}

TEST(ExplosiveTargets, ThePlayerTakesTheScaledDamage) {
    WorldLevel l({{keys::SurvivalMode, 1}});
    FPSPlayer* player = l.level.fpsPlayer;
    const Vec3 feet = l.level.player->transform().position();
    // 5.25 m is three quarters of the radius, so a quarter of the 200 is left: 50.
    ExplosiveObject* bomb = l.barrel("Bomb", feet + Vec3(5.25f, 0, 0));
    l.settle();
    const float before = player->hitPoints;
    const int hits = player->hitsTaken;
    detonateNow(*bomb);
    l.w.seconds(0.25);
    // 50 dealt; the player state takes half of what reaches it.
    EXPECT_NEAR(before - player->hitPoints, 25, 0.25f);
    // The counter catches a blast that reaches the player more than once, separately from the
    // amount lost.
    EXPECT_EQ(player->hitsTaken, hits + 1);
}

TEST(ExplosiveTargets, AMineInRangeGoesOff) {
    WorldLevel l;
    ExplosiveObject* bomb = l.barrel("Bomb", kBlast);
    GameObject* mineObject = l.w.make("Mine");
    mineObject->transform().setPosition(kBlast + Vec3(2, 0, 0));
    // The mine's only collider is a trigger, so the blast has to find triggers as well as solid
    // colliders.
    l.w.add<SphereCollider>(mineObject)->setTrigger(true);
    auto* mine = l.w.add<LandMine>(mineObject);
    // A mine that goes off is destroyed at the end of that frame.
    Ref<LandMine> mineRef = mine;
    l.settle();
    // Rules out that the mine went off while the level settled, in which case the empty reference
    // at the end would prove nothing about the bomb.
    ASSERT_FALSE(mine->detonated);
    detonateNow(*bomb);
    l.w.seconds(0.25);
    EXPECT_FALSE(mineRef) << "the mine went off";
}

TEST(ExplosiveCar, ABlastWrecksACarAtOnceAndAHitOnADrivenCarKillsTheDriver) {
    WorldLevel l({{keys::SurvivalMode, 1}});
    ExplosiveObject* bomb = l.barrel("Bomb", kBlast);
    // At 5 m the blast deals about 57, less than a barrel's 100 hit points, so the car is wrecked
    // by being hit at all and not by running out of health.
    ExplosiveObject* car = l.barrel("Car", kBlast + Vec3(5, 0, 0));
    car->detonatecar = true;
    std::vector<GameObject*> parts;
    parts.reserve(8);
    for (int i = 0; i < 8; ++i) parts.push_back(l.w.make("Part" + std::to_string(i), &car->gameObject()));
    // The eighth child starts hidden and is the only one left showing afterwards: wrecking the car
    // switches children 0 to 6 off and child 7 on.
    parts[7]->setActive(false);
    car->gameObject().setTag("Car");
    l.settle();
    detonateNow(*bomb);
    l.w.seconds(0.25);
    EXPECT_TRUE(car->die);
    EXPECT_FALSE(car->detonated) << "a car never blasts";
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(parts[static_cast<std::size_t>(i)]->activeSelf());
    EXPECT_TRUE(parts[7]->activeSelf());
    EXPECT_EQ(car->gameObject().tag(), "Untagged");

    // 20 m from the first bomb, far outside its radius, so only the direct hit below can affect
    // it.
    ExplosiveObject* driven = l.barrel("Driven", kBlast + Vec3(0, 0, 20));
    l.settle();
    l.level.fpsPlayer->driving = true;
    driven->detonatecar = true;
    // A single point of damage is enough: while `driving` is set, the hit on the car takes the
    // player's hit points to zero or below.
    driven->ApplyDamage(1);
    EXPECT_LE(l.level.fpsPlayer->hitPoints, 0);
}

TEST(ExplosiveRocket, ARocketIgnoresIgnoreRaycastThenGoesOffOnceOnTheFirstOtherContact) {
    WorldLevel l;
    ExplosiveObject* rocket = l.barrel("Rocket", kBlast);
    rocket->rocket = true;
    // The component was enabled before `rocket` was set, so it is switched off and on again to run
    // its enabling step with the flag in place.
    rocket->setEnabled(false);
    rocket->setEnabled(true);  // armed on enabling
    auto* projectile = l.w.add<Projectile>(&rocket->gameObject());
    GameObject* ghost = l.wall("Ghost", kBlast + Vec3(0, 0, 20), {1, 1, 1}, layers::kIgnoreRaycast);
    BreakableObject* crate = l.crate("Crate", kBlast + Vec3(0, 0, 25));
    l.settle();
    // `rocketon` is checked only after a short time has passed, and contacts are sent once it is
    // up.
    l.w.seconds(0.05);
    ASSERT_TRUE(rocket->rocketon);
    // Taken now: once the prop breaks, lookups no longer see its components.
    Collider& crateBox = *crate->getComponent<BoxCollider>();
    // The contact handler is called directly; the ghost and the crate stand 20 m and 25 m away, so
    // no real contact interferes with the order of events.
    rocket->onTriggerEnter(*ghost->getComponent<BoxCollider>());
    EXPECT_FALSE(rocket->detonated);
    rocket->onTriggerEnter(crateBox);
    EXPECT_TRUE(rocket->detonated);
    EXPECT_TRUE(rocket->explonow);
    EXPECT_TRUE(projectile->hit);
    EXPECT_TRUE(crate->isDestroying()) << "the prop it touched breaks";
    // Both flags are put back by hand as if the rocket were fresh, so the refusal that follows
    // must come from something else it remembers. The crate is only marked for destruction and no
    // frame has run, so its collider can still be passed.
    rocket->rocketon = true;
    rocket->detonated = false;
    rocket->onTriggerEnter(crateBox);
    EXPECT_FALSE(rocket->detonated) << "further contacts are ignored";
}

TEST(ExplosiveCleanUp, APooledBarrelGoesBackToThePoolOnceItsSoundHasEnded) {
    WorldLevel l;
    GameObject* poolObject = l.w.make("Pool");
    auto* pool = l.w.add<ObjectPool>(poolObject);
    ExplosiveObject* bomb = l.barrel("Bomb", kBlast);
    // Having an index is what makes this barrel a pooled one, and the same index is used below to
    // ask the pool how many objects wait in that slot.
    bomb->objectPoolIndex = 3;
    l.settle();
    detonateNow(*bomb);
    // The blast comes at about 0.2 s, so at this point it is over but its sound is not; the return
    // to the pool has to wait for the sound.
    l.w.seconds(0.5);
    EXPECT_TRUE(bomb->audioPlayed);
    EXPECT_EQ(pool->waiting(3), 0u) << "the sound still plays";
    l.w.seconds(1.5);
    EXPECT_EQ(pool->waiting(3), 1u);
    // Back in the pool, the barrel must be ready for reuse: hidden as an object, but with its
    // state, hit points, renderer and collider restored.
    EXPECT_FALSE(bomb->gameObject().activeSelf());
    EXPECT_FALSE(bomb->detonated);
    EXPECT_EQ(bomb->hitPoints, bomb->initialHitPoints);
    EXPECT_TRUE(bomb->getComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(bomb->getComponent<BoxCollider>()->enabled()) << "a pooled barrel keeps its collider";
}

TEST(ExplosiveCleanUp, ASpentBarrelDropsTheBulletMarksStuckToIt) {
    WorldLevel l;
    GameObject* poolObject = l.w.make("Pool");
    l.w.add<ObjectPool>(poolObject);
    ExplosiveObject* bomb = l.barrel("Bomb", kBlast);
    // The mark hangs one level below the barrel, under a holder, and it is the holder that is
    // moved to the pool object with the mark still inside.
    GameObject* holder = l.w.make("MarkHolder", &bomb->gameObject());
    GameObject* mark = l.w.make("Mark", holder);
    l.w.add<DecalFader>(mark)->lifetime = 0;
    l.settle();
    detonateNow(*bomb);
    l.w.seconds(2);
    EXPECT_EQ(holder->parent(), poolObject);
    EXPECT_FALSE(holder->activeSelf());
    // Checks the mark's own flag, so it must have been switched off itself and not just hidden by
    // its inactive holder.
    EXPECT_FALSE(mark->activeSelf());
}

TEST(ExplosiveLife, TheComponentSwitchesItselfOffAfterASecondAndDamageStillWorks) {
    WorldLevel l;
    ExplosiveObject* bomb = l.barrel("Bomb", kBlast);
    l.settle();
    // Longer than the one second after which an idle barrel disables its component.
    l.w.seconds(1.1);
    EXPECT_FALSE(bomb->enabled());
    // Damage arrives as a direct call, so it reaches the disabled component, and the delayed blast
    // must still follow within 0.3 s.
    detonateNow(*bomb);
    l.w.seconds(0.3);
    EXPECT_TRUE(bomb->audioPlayed);
}

}  // namespace
}  // namespace duskfall::test

namespace duskfall::test {
namespace {

TEST(RobotExplosive, ARobotsDeathSetsOffTheExplosiveItCarriesWhichOutlivesTheBody) {
    WorldLevel l;
    l.w.engine().assets().emplace<AudioClip>("robotDie").length = 1;
    Dummy robot = l.dummy("Robot", {0, 0, 40}, 100);
    robot.health->robot = true;
    robot.health->dieSound = l.w.engine().assets().find<AudioClip>("robotDie");
    GameObject* wreck = l.w.make("RobotWreck");
    wreck->setActive(false);
    robot.health->deadReplacement = &wreck->transform();
    ExplosiveObject* carried = l.barrel("RobotBomb", {0, 1, 40});
    l.w->reparent(carried->gameObject(), robot.object, true);
    // The bomb is both a child of the robot and its `exploder`; the test shows that the second
    // link frees it from the first when the robot dies.
    robot.health->exploder = &carried->gameObject();
    // About 2.06 m from the bomb, where the falloff gives roughly 141, so the check for more than
    // 100 at the end leaves a margin.
    ExplosiveObject* near = sturdyTarget(l, "Near", {2, 0.5f, 40});
    l.settle();
    const float before = near->hitPoints;
    // A robot loses what it is dealt.
    robot.health->ApplyDamage(200, vec::zero, {0, 0, 30}, &l.level.player->transform(), true, false);
    // The body is destroyed at the end of the frame: refs see what outlived it.
    Ref<GameObject> body = robot.object;
    Ref<ExplosiveObject> bomb = carried;
    // One frame is enough for the death to be carried out but shorter than the blast delay, so the
    // bomb can be examined after it has left the body and before it goes off.
    l.w.frames(1);
    EXPECT_TRUE(!body || body->isDestroying()) << "the body is replaced";
    ASSERT_TRUE(bomb) << "the explosive outlives the body";
    EXPECT_EQ(carried->gameObject().parent(), nullptr) << "the explosive left the robot";
    l.w.seconds(0.3);
    EXPECT_TRUE(carried->audioPlayed);
    EXPECT_GT(before - near->hitPoints, 100) << "the blast reached what stood by";
}

}  // namespace
}  // namespace duskfall::test
