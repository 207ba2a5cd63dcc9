// CharacterDamage, the death forms: the dead-body swap, the ragdoll rig and its fall,
// and bullet time on a ragdoll kill.

#include "game/enemies/character_damage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/enemies/ai.h"
#include "game/enemies/npc_spawner.h"
#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/fpskit/npc_attack.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_effects.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/media/animation.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/game/support/damage_world.h"

namespace duskfall::test {
namespace {

using ::testing::Contains;
// ---------------------------------------------------------------------------------
// Death forms

GameObject* deadBodyTemplate(DamageWorld& world) {
    // Builds DeadZombie with Chest/Head and a separate Extra. The names matter, since the pose is
    // carried over to children of the same name; Extra has no partner on the NPC and so must keep
    // its local position.
    Scene& scene = *world.level.player->scene();
    GameObject* t = world.w->createObjectIn(scene, "DeadZombie", nullptr, true);
    GameObject* chest = world.w->createObjectIn(scene, "Chest", t, true);
    world.w->createObjectIn(scene, "Head", chest, true);
    world.w->createObjectIn(scene, "Extra", t, true);
    return t;
}

TEST(CharacterDamage, FewerThanTwoBodiesSwapsInTheDeadBodyInTheNpcsPose) {
    DamageWorld world({{keys::Level, 1}});
    GameObject* deadTemplate = deadBodyTemplate(world);
    Npc npc = world.addNpc({.position = {2, 0, 6}, .hitPoints = 100});
    GameObject* chest = world.w.make("Chest", npc.object);
    chest->transform().setLocalPosition({0, 1.2f, 0});
    GameObject* head = world.w.make("Head", chest);
    head->transform().setLocalPosition({0, 0.5f, 0.1f});
    // The quarter turn makes the check depend on the root's rotation: the head's offset (0, 1.7,
    // 0.1) becomes (0.1, 1.7, 0), which puts it at (2.1, 1.7, 6). A copy of the position without
    // the turn would miss that.
    npc.object->transform().setRotation(eulerRotation({0, 90, 0}));
    npc.health->deadReplacement = &deadTemplate->transform();
    world.w.frames(1);

    world.playerHit(*npc.health, 1000);
    ASSERT_TRUE(npc.health->dead);
    Transform& body = *npc.health->dead;
    EXPECT_TRUE(body.gameObject().activeInHierarchy());
    // The comparisons with the NPC must come before the next frame, because the NPC object is
    // still there now and is gone after it.
    EXPECT_EQ(body.position(), npc.object->transform().position());
    EXPECT_NEAR(glm::length(body.find("Chest/Head")->position() - head->transform().position()), 0, 1e-5);
    EXPECT_EQ(body.find("Extra")->localPosition(), vec::zero) << "children without a namesake stay";
    // The registry lets go of the brain at the hit itself, one frame before the object disappears.
    EXPECT_FALSE(world.level.npcRegistry->contains(*npc.brain));
    world.w.frames(1);
    EXPECT_EQ(world.w.find("Zombie"), nullptr);
}

TEST(CharacterDamage, ReplacedBodyStillSoundsItsDeathWhereItDied) {
    DamageWorld world({{keys::Level, 1}});
    GameObject* deadTemplate = deadBodyTemplate(world);
    AudioClip& scream = world.w->assets().emplace<AudioClip>("zombieDie");
    // One second of sound outlasts the 0.2 s run below, so the sound object can still be found.
    scream.length = 1;
    Npc npc = world.addNpc({.position = {1, 0, 9}, .hitPoints = 100});
    npc.health->deadReplacement = &deadTemplate->transform();
    npc.health->dieSound = &scream;
    world.playerHit(*npc.health, 1000);
    world.w.seconds(0.2);
    // With the NPC already gone, its own audio source can't carry the sound; the separate object
    // found next has to, at the place of death.
    ASSERT_EQ(world.w.find("Zombie"), nullptr);
    GameObject* sound = world.w.find("One shot audio");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->transform().position(), (Vec3{1, 0, 9}));
    EXPECT_EQ(sound->getComponent<AudioSource>()->plays().at(0).clip, "zombieDie");
}

TEST(CharacterDamage, RobotWithDeathSoundFallsOverASecondLater) {
    DamageWorld world({{keys::Level, 1}});
    AudioClip& crash = world.w->assets().emplace<AudioClip>("robotDie");
    crash.length = 1;
    // The brain and the health component each keep their own robot flag, so both are set.
    Npc robot = world.addNpc({.hitPoints = 100,
                              .brain = [](AI& b) { b.robot = true; },
                              .health =
                                  [&crash](CharacterDamage& h) {
                                      h.robot = true;
                                      h.dieSound = &crash;
                                  }});
    auto* attack = world.w.add<NpcAttack>(robot.object);
    // The attack component is added after the NPC was made, so the brain has to be given it by
    // hand for the death to switch it off.
    robot.brain->NPCAttackComponent = attack;
    world.w.frames(1);
    world.playerHit(*robot.health, 100);
    ASSERT_TRUE(robot.health->die);
    EXPECT_FALSE(attack->enabled());
    EXPECT_FALSE(robot.animation->enabled()) << "stopped at death without a die clip";
    // Forgets the calls recorded so far, so a "Play:die" found below can only come from the
    // delayed fall.
    robot.animation->clearPlays();
    // Slightly more than the one second delay, so the fall has happened by the time the animation
    // is checked.
    world.w.seconds(1.1);
    EXPECT_TRUE(robot.animation->enabled());
    EXPECT_THAT(animationCalls(*robot.animation), Contains("Play:die"));
}

TEST(CharacterDamage, NotParentRemovesTheNpcsParent) {
    DamageWorld world({{keys::Level, 1}});
    GameObject* deadTemplate = deadBodyTemplate(world);
    GameObject* wrapper = world.w.make("Wrapper");
    Npc npc = world.addNpc({.hitPoints = 100});
    npc.object->transform().setParent(&wrapper->transform());
    npc.health->deadReplacement = &deadTemplate->transform();
    // With this flag the swap takes away the parent as well, so it fits only NPCs whose parent is
    // a wrapper that nothing else needs.
    npc.health->notParent = true;
    world.playerHit(*npc.health, 1000);
    world.w.frames(1);
    EXPECT_EQ(world.w.find("Wrapper"), nullptr);
}

TEST(CharacterDamage, WithoutDeadReplacementTheBodyStays) {
    DamageWorld world({{keys::Level, 1}});
    Npc npc = world.addNpc({.hitPoints = 100});
    // This NPC has neither a replacement nor enough bodies for a ragdoll, so the death ends with
    // the object still in the scene.
    world.playerHit(*npc.health, 1000);
    world.w.frames(1);
    EXPECT_NE(world.w.find("Zombie"), nullptr);
    EXPECT_FALSE(npc.health->ragdollActive);
}

TEST(CharacterDamage, DeadBodyIsPushedByTheShotOrTheBlast) {
    // The player stands at the origin and the NPC straight ahead, so the shot has no
    // sideways component and the cast never decides the push.
    for (bool blast : {false, true}) {
        SCOPED_TRACE(blast ? "blast" : "shot");
        DamageWorld world({{keys::Level, 1}});
        Scene& scene = *world.level.player->scene();
        GameObject* t = world.w->createObjectIn(scene, "DeadZombie", nullptr, true);
        // Two bodies with different names separate the cases: a shot pushes only the one called
        // Chest, while a blast pushes both.
        world.w->createObjectIn(scene, "Chest", t, true)->addComponent<Rigidbody>();
        world.w->createObjectIn(scene, "Leg", t, true)->addComponent<Rigidbody>();
        Npc npc = world.addNpc({.position = {0, 0, 6}, .hitPoints = 100});
        npc.health->deadReplacement = &t->transform();
        world.w.frames(1);
        // The expected directions below are worked out from an attacker at the origin, so this has
        // to hold for the numbers to mean anything.
        ASSERT_EQ(world.level.player->transform().position(), vec::zero);

        world.playerHit(*npc.health, 1000, blast);
        ASSERT_TRUE(npc.health->dead);
        // A blast pushes from 2.5 m below the attacker: direction (0, 2.5, 6) / 6.5.
        const Vec3 blastDir = Vec3{0, 2.5f, 6} / 6.5f;
        for (Rigidbody* body : npc.health->dead->gameObject().getComponentsInChildren<Rigidbody>()) {
            SCOPED_TRACE(body->gameObject().name());
            const Vec3 v = body->velocity();
            if (blast) {
                // The cross product of parallel vectors is zero, so this checks the direction
                // without regard to the strength. A body at rest would pass too, which the lower
                // bound on the next line rules out. The length of (0, 2.5, 6) is 6.5, as 6.25 + 36
                // = 42.25.
                EXPECT_NEAR(glm::length(glm::cross(normalizedOrZero(v), blastDir)), 0, 1e-4f);
                EXPECT_GE(glm::length(v), 4.5f - 1e-4f);
                EXPECT_LE(glm::length(v), 7.5f + 1e-4f);
            } else if (body->gameObject().name() == "Chest") {
                EXPECT_NEAR(glm::length(v - Vec3{0, 0, 10}), 0, 1e-4f) << "10 along the shot";
            } else {
                EXPECT_EQ(v, vec::zero) << "a shot pushes only the chest";
            }
        }
    }
}

TEST(CharacterDamage, MorvaAndSwatEmptyAndHideTheirHealthBarAtDeath) {
    for (bool swat : {false, true}) {
        SCOPED_TRACE(swat ? "swat" : "morva");
        // Survival mode is switched on because a morva uses its health bar only there; both kinds
        // can then share the same steps.
        DamageWorld world({{keys::Level, 1}, {keys::SurvivalMode, 1}});
        // The bar is the NPC's second child; its fill image sits on the bar's second child.
        GameObject* npcObject = world.w.make("Guard");
        // The object stays inactive while it is put together, so that set-up, which runs on
        // enabling, finds the children, the hit points and the kind flags in place.
        npcObject->setActive(false);
        world.w.make("Model", npcObject);
        GameObject* bar = world.w.make("Bar", npcObject);
        world.w.make("Frame", bar);
        auto* fill = world.w.add<Image>(world.w.make("Fill", bar));
        auto* health = world.w.add<CharacterDamage>(npcObject);
        health->initialHitPoints = 1;
        auto* brain = world.w.add<AI>(npcObject);
        // Keeps the brain from starting a behaviour, so nothing but its set-up and the death acts
        // on the bar.
        brain->spawned = true;
        brain->swat = swat;
        brain->morva = !swat;
        npcObject->setActive(true);
        world.w.frames(1);
        ASSERT_EQ(brain->lifebarobj.get(), bar);
        // Fills the bar by hand, so that the zero read later has to come from the death and not
        // from an earlier value.
        fill->setFillAmount(1);

        world.playerHit(*health, 1);
        ASSERT_TRUE(health->die);
        // No frame has run since the hit, so the death itself empties and hides the bar and
        // doesn't wait for the bar's regular update.
        EXPECT_FLOAT_EQ(fill->fillAmount(), 0);
        EXPECT_FALSE(bar->activeSelf());
    }
}

TEST(CharacterDamage, RagdollRigIsHeldUntilDeathThenFalls) {
    DamageWorld world({{keys::Level, 1}});
    // Three bodies are enough for the ragdoll form of death, which starts at two; with fewer, the
    // NPC takes the dead-body path tested above.
    Npc npc = world.addNpc({.hitPoints = 100, .bodies = 3, .brain = [](AI& b) {
                                b.robot = true;
                                b.alien = true;
                            }});
    auto* attack = world.w.add<NpcAttack>(npc.object);
    npc.brain->NPCAttackComponent = attack;
    world.w.frames(1);
    ASSERT_EQ(npc.health->bodies.size(), 3u);
    // A held rig is kinematic, detects no collisions and has its colliders off, so the limbs
    // neither fall nor get in the way while the NPC lives.
    for (const Ref<Rigidbody>& body : npc.health->bodies) {
        EXPECT_TRUE(body->isKinematic());
        EXPECT_FALSE(body->detectCollisions());
        EXPECT_FALSE(body->gameObject().getComponent<BoxCollider>()->enabled());
    }
    // The two similar names differ in sense: ragdollState is true while the rig is held and turns
    // false when it falls, whereas ragdollActive turns true at the death.
    EXPECT_TRUE(npc.health->ragdollState);

    world.playerHit(*npc.health, 1000);
    // These changes are made during the hit. Releasing the bodies takes until the next frame,
    // which is why the checks are split around the frame below.
    EXPECT_TRUE(npc.health->ragdollActive);
    EXPECT_FALSE(npc.brain->enabled());
    EXPECT_FALSE(attack->enabled());
    EXPECT_FALSE(attack->muzzleFlashEnabled);
    EXPECT_FALSE(world.level.npcRegistry->contains(*npc.brain));

    world.w.frames(1);
    EXPECT_FALSE(npc.health->ragdollState);
    for (const Ref<Rigidbody>& body : npc.health->bodies) {
        EXPECT_FALSE(body->isKinematic());
        EXPECT_TRUE(body->gameObject().getComponent<BoxCollider>()->enabled());
        EXPECT_TRUE(body->detectCollisions()) << "a falling rig must land";
        // The bound is 4 and not 5 to leave room for the speed that gravity takes off the kick
        // within the frame.
        EXPECT_GT(body->velocity().y, 4.0f) << "kicked up by 5 m/s";
    }
}

TEST(CharacterDamage, NpcsOwnBodyStopsCollidingWhenTheRigFalls) {
    DamageWorld world({{keys::Level, 1}});
    // Filled in by the health callback below. The raw pointers stay usable to the end, since a
    // ragdoll death keeps the NPC object.
    Rigidbody* own = nullptr;
    Collider* ownCollider = nullptr;
    // The NPC's own capsule stand-in: a collider and a rigid body on the NPC object, so
    // the body is one of `bodies` too.
    Npc npc = world.addNpc({.hitPoints = 100,
                            .bodies = 2,
                            .brain = [](AI& b) { b.alien = true; },
                            .health =
                                [&](CharacterDamage& h) {
                                    ownCollider = world.w.add<BoxCollider>(&h.gameObject());
                                    own = world.w.add<Rigidbody>(&h.gameObject());
                                }});
    world.w.frames(1);
    // The two limbs and the NPC's own body make three: the list includes a body on the root
    // object, so code that walks it must tell that one apart.
    ASSERT_EQ(npc.health->bodies.size(), 3u);
    EXPECT_TRUE(ownCollider->enabled());
    EXPECT_TRUE(own->detectCollisions()) << "the living NPC collides through its own body";

    world.playerHit(*npc.health, 1000);
    world.w.frames(1);
    // The root body goes the opposite way to the limbs: it collides while the NPC lives and stops
    // when the rig falls, so the old capsule can't block the falling limbs.
    EXPECT_FALSE(own->detectCollisions()) << "switched off at the fall and not switched on again";
    for (const Ref<Rigidbody>& body : npc.health->bodies) {
        if (body.get() == own) continue;
        EXPECT_TRUE(body->detectCollisions());
        EXPECT_FALSE(body->isKinematic());
    }
}

TEST(CharacterDamage, PlainNpcShowsAndThrowsItsBipAtDeath) {
    DamageWorld world({{keys::Level, 1}});
    // Neither robot nor alien is set, and that is what makes this NPC plain; the rig of such an
    // NPC isn't held when it has a bip.
    Npc npc = world.addNpc({.hitPoints = 100, .bodies = 2});
    GameObject* bip = world.w.make("Bip", npc.object);
    world.w.make("Pelvis", bip);
    GameObject* spine = world.w.make("Spine", bip);
    GameObject* chest = world.w.make("BipChest", spine);
    chest->transform().setLocalPosition({0, 1.5f, 3});
    auto* chestBody = world.w.add<Rigidbody>(chest);
    // Must be assigned before the first frame, as that is when the bip gets hidden.
    npc.health->bip = bip;
    world.w.frames(1);
    EXPECT_FALSE(bip->activeSelf()) << "the bip is hidden while the NPC lives";
    for (const Ref<Rigidbody>& body : npc.health->bodies) {
        if (body.get() == chestBody) continue;
        EXPECT_FALSE(body->isKinematic()) << "a plain rig with a bip is left as it is";
    }

    world.playerHit(*npc.health, 1000);
    EXPECT_TRUE(bip->activeSelf());
    // Read before any frame runs, so the forward throw is part of the death itself; the upward
    // kick on the other bodies follows one frame later.
    EXPECT_GT(chestBody->velocity().z, 4.0f) << "thrown along the NPC's forward axis";
    world.w.frames(1);
    for (const Ref<Rigidbody>& body : npc.health->bodies) {
        if (body.get() == chestBody) continue;
        EXPECT_GT(body->velocity().y, 4.0f);
    }
}

TEST(CharacterDamage, RagdollDeathDropsTheGunAhead) {
    DamageWorld world({{keys::Level, 1}});
    Scene& scene = *world.level.player->scene();
    GameObject* gunTemplate = world.w->createObjectIn(scene, "GunPickup", nullptr, true);
    Npc npc = world.addNpc({.position = {0, 0, 5}, .hitPoints = 100, .bodies = 2});
    GameObject* gun = world.w.make("Gun", npc.object);
    gun->transform().setLocalPosition({0.3f, 1, 0});
    // Three fields work together: gunObj is the gun in the NPC's hands, gunItem the template for
    // the pickup, and gunInst the pickup made from it at death.
    npc.health->gunObj = &gun->transform();
    npc.health->gunItem = gunTemplate;
    world.w.frames(1);
    world.playerHit(*npc.health, 1000);
    world.w.frames(1);
    EXPECT_FALSE(gun->activeSelf());
    ASSERT_TRUE(npc.health->gunInst);
    // The NPC's place (0, 0, 5) plus the gun's local offset (0.3, 1, 0) gives (0.3, 1, 5); the
    // pickup lies 0.35 further along the NPC's forward axis, at z = 5.35 when it faces +z.
    const Vec3 expected = Vec3{0.3f, 1, 5} + npc.object->transform().forward() * 0.35f;
    EXPECT_NEAR(glm::length(npc.health->gunInst->transform().position() - expected), 0, 1e-4);
}

struct SlowMotionCase {
    const char* name;
    // The cases use only 1 and 0, so the outcome doesn't hang on a random roll.
    float chance;
    Killer killer;
    bool bulletTime;
};

class RagdollSlowMotion : public ::testing::TestWithParam<SlowMotionCase> {};

TEST_P(RagdollSlowMotion, OnlyKillsByThePlayerOrABlastStartBulletTime) {
    const SlowMotionCase& c = GetParam();
    DamageWorld world({{keys::Level, 1}});
    Npc npc = world.addNpc({.hitPoints = 100, .bodies = 2});
    npc.health->sloMoKillChance = c.chance;
    world.w.frames(1);
    // Makes sure bullet time is off beforehand; otherwise a true result after the kill would prove
    // nothing.
    ASSERT_FALSE(world.level.fpsPlayer->bulletTimeActive);
    world.hitBy(c.killer, *npc.health, 1000);
    // Checked straight after the hit, so bullet time has to begin within the death handling. The
    // NpcKill case expects none even at full chance.
    EXPECT_EQ(world.level.fpsPlayer->bulletTimeActive, c.bulletTime);
}

// The lambda turns each case's name into the test's suffix, so the names must be unique and made
// of letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, RagdollSlowMotion,
                         ::testing::Values(SlowMotionCase{"PlayerKill", 1, Killer::Player, true},
                                           SlowMotionCase{"BlastKill", 1, Killer::Explosion, true},
                                           SlowMotionCase{"NpcKill", 1, Killer::Npc, false},
                                           SlowMotionCase{"NoChance", 0, Killer::Player, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CharacterDamage, SingleBodyKillNeverStartsBulletTime) {
    DamageWorld world({{keys::Level, 1}});
    Npc npc = world.addNpc({.hitPoints = 100});
    // Full chance and a kill by the player would start bullet time on a ragdoll; here the missing
    // second body alone prevents it.
    npc.health->sloMoKillChance = 1;
    world.playerHit(*npc.health, 1000);
    EXPECT_FALSE(world.level.fpsPlayer->bulletTimeActive);
}

}  // namespace
}  // namespace duskfall::test
