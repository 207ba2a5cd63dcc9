/*
 * Builds a playable level in the KitWorld constructor and supplies fake receivers for whatever the
 * kit reports to. Tests derive from KitWorld, change public fields on the rig, the player or the
 * fakes, run frames through w and read the fakes' fields. The fakes play two parts: they record
 * calls in the order they come, and they answer the kit's questions from fields a test can set.
 * Weapons, boxes and effect objects come from helper methods, all in the same world.
 */
#pragma once
// A small level for the shooter kit's tests: physics, the kit's module, the player
// rig and stand-ins for the game's receivers.
//
//   "FPS Player"  (layer 11, tag "Player")  InputMapper, PlayerMotor, IronSights,
//                                           FakePlayerState
//   "Main Camera" at (0, 1, 0) looking along +z   CameraRig
//     "Weapons"                                   WeaponInventory, WeaponEffects
//       weapon objects                            WeaponController (addWeapon)
//   impact effects "DefaultImpact", "MetalImpact", "BloodImpact", "Gore", "Explosion"
//   store: "Bloodmode" = 1
//
// The fakes write what they receive into plain fields, so a test reads one value.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/fps_kit.h"
#include "platform/fpskit/hit_receivers.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/fpskit/iron_sights.h"
#include "platform/fpskit/npc_brain_link.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/player_state_link.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_effects.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_registry.h"
#include "tests/support/test_world.h"

namespace duskfall::test {

/// What a receiver was handed, in order.
struct Received {
    std::vector<WeaponHit> hits;
    int count() const { return static_cast<int>(hits.size()); }
    // Gives -1 when nothing has arrived, so a test can tell no hit from a hit with 0 damage.
    float lastDamage() const { return hits.empty() ? -1.0f : hits.back().damage; }
};

class FakeNpcHealth : public Component, public NpcHealthReceiver {
public:
    Received got;
    void applyNpcDamage(const WeaponHit& hit) override { got.hits.push_back(hit); }
};

// Zone damage and hitBrian are recorded apart, so a test can check that one came without the
// other.
class FakeHitZone : public Component, public HitZoneReceiver {
public:
    Received got;
    int brianHits = 0;
    void applyZoneDamage(const WeaponHit& hit) override { got.hits.push_back(hit); }
    void hitBrian() override { ++brianHits; }
};

class FakeProp : public Component, public PropDamageReceiver {
public:
    // The two lists grow together: entry i of damage and entry i of byNpc belong to the same call.
    std::vector<float> damage;
    std::vector<bool> byNpc;
    void applyPropDamage(float d, bool ismorva) override {
        damage.push_back(d);
        byNpc.push_back(ismorva);
    }
};

class FakeDamageable : public Component, public DamageReceiver {
public:
    std::vector<float> damage;
    void applyDamage(float d) override { damage.push_back(d); }
};

// Stands in for the player's side of three interfaces. Damage, healing and confirmed hits are
// recorded, while the crosshair, zoom and backstab fields are answers a test sets beforehand.
class FakePlayerState : public Component, public PlayerDamageReceiver, public PlayerAimLink, public CrosshairSource {
public:
    std::vector<float> damage;
    std::vector<float> healed;
    CrosshairState crosshair;
    std::vector<Transform*> attackers;
    int hitsConfirmed = 0;
    bool zoomed = false;
    bool backstab = false;
    // Attackers run parallel to damage, entry for entry. The pointer is stored as it comes,
    // without ownership, and the unnamed flag is dropped.
    void applyPlayerDamage(float d, Transform* attacker, bool) override {
        damage.push_back(d);
        attackers.push_back(attacker);
    }
    void healPlayer(float amount, bool) override { healed.push_back(amount); }
    CrosshairState crosshairState() const override { return crosshair; }
    bool aimZoomed() const override { return zoomed; }
    bool aimCanBackstab() const override { return backstab; }
    void aimHitConfirmed() override { ++hitsConfirmed; }
};

class FakeBar : public Component, public ProgressBarReceiver {
public:
    // Slender and kid are running sums, not lists. The call counter makes two calls of 1
    // distinguishable from one call of 2, for the kid value.
    float slender = 0;
    float kid = 0;
    int kidCalls = 0;
    void addValue(float amount) override { slender += amount; }
    void addValueKid(float amount) override {
        kid += amount;
        ++kidCalls;
    }
    // Registers itself with the kit when enabled, so adding the component to an active object is
    // enough. KitWorld has installed the kit by then, so this call is a second one, made to get at
    // the kit.
    void onEnable() override { installFpsKit(engine()).setProgressBar(this); }
};

/// An NPC brain with every answer in a field.
class FakeBrain : public Component, public NpcBrainLink {
public:
    int faction = 2;
    bool hunts = false, heard = false, follows = false, orderedMove = false, leads = false, down = false;
    bool hasMoveToLine = true;
    float eyeHeight = 1.5f, sneakRangeMod = 0.5f;
    LayerMask searchMask = LayerMask::all();
    bool marked = false;
    int spoke = 0;
    std::vector<Vec3> movedTo;
    // The target the kit set (or the test gave).
    Transform* target = nullptr;
    NpcBrainLink* targetBrain = nullptr;
    float targetEyeHeight = 0;
    Vec3 lastVisible{0, 0, 0};
    // Tells a call that passed a null target from no call at all, since target is null in both
    // cases. It stays true until a test resets it.
    bool targetSet = false;

    // The component and the link are one object here, so it hands back itself.
    Component& npcComponent() override { return *this; }
    int npcFaction() const override { return faction; }
    bool npcHuntsPlayer() const override { return hunts; }
    bool npcHeardPlayer() const override { return heard; }
    float npcEyeHeight() const override { return eyeHeight; }
    float npcSneakRangeMod() const override { return sneakRangeMod; }
    bool npcFollowsPlayer() const override { return follows; }
    bool npcOnOrderedMove() const override { return orderedMove; }
    bool npcLeadsPlayer() const override { return leads; }
    Transform* npcTarget() const override { return target; }
    float npcTargetEyeHeight() const override { return targetEyeHeight; }
    LayerMask npcSearchMask() const override { return searchMask; }
    bool npcIsDown() const override { return down; }
    void npcSetTarget(Transform* t, NpcBrainLink* brain, float eye) override {
        target = t;
        targetBrain = brain;
        targetEyeHeight = eye;
        targetSet = true;
    }
    void npcSetLastVisibleTargetPosition(const Vec3& p) override { lastVisible = p; }
    // Records the destination and moves nothing. A test that needs the NPC elsewhere has to place
    // it itself.
    void npcGoToPosition(const Vec3& p, bool) override { movedTo.push_back(p); }
    void npcSetFollowsPlayer(bool f) override { follows = f; }
    bool npcSpeakMoveTo() override {
        // Without a line to speak it returns false and leaves spoke alone, so spoke counts the
        // calls that succeeded.
        if (!hasMoveToLine) return false;
        ++spoke;
        return true;
    }
    void npcMarkBrian() override { marked = true; }
};

/// How often an effect object was restarted (deactivated and activated again).
class RestartCounter : public Component {
public:
    int restarts = 0;
    // Counts every enabling, including the first one after the component is added. The helper
    // KitWorld::restarts takes that one off again.
    void onEnable() override { ++restarts; }
};

class KitWorld : public ::testing::Test {
public:  // public so case tables can name the effect objects by member pointer
    TestWorld w;
    GameObject* player = nullptr;
    InputMapper* input = nullptr;
    PlayerMotor* motor = nullptr;
    FakePlayerState* playerState = nullptr;
    GameObject* camera = nullptr;
    CameraRig* rig = nullptr;
    GameObject* weapons = nullptr;
    WeaponInventory* inventory = nullptr;
    WeaponEffects* effects = nullptr;
    GameObject* defaultImpact = nullptr;
    GameObject* metalImpact = nullptr;
    GameObject* bloodImpact = nullptr;
    GameObject* gore = nullptr;

    KitWorld() {
        // Both modules go in before any object is made, so that components added below find them
        // in place.
        installPhysics(w.engine());
        installFpsKit(w.engine());
        // Blood on, so flesh impacts show the blood effect unless a test turns it off
        // before the first frame (the effects read it when they start).
        w.setInt("Bloodmode", 1);
        player = w.make("FPS Player");
        // Layer and tag are set before the components are added, so a component that looks at them
        // when added sees the final values.
        player->setLayer(layers::kPlayer);
        player->setTag(tags::kPlayer);
        input = player->addComponent<InputMapper>();
        motor = player->addComponent<PlayerMotor>();
        player->addComponent<IronSights>();
        playerState = player->addComponent<FakePlayerState>();

        camera = w.make("Main Camera");
        camera->transform().setPosition({0, 1, 0});
        rig = camera->addComponent<CameraRig>();
        // Keeps the camera at (0, 1, 0) whatever the player does, which gives tests a fixed line
        // of fire. CameraRigTest turns following back on.
        rig->followPlayer = false;
        // Weapons hang under the camera and so move and turn with the view.
        weapons = w.make("Weapons", camera);
        // The rig reaches the player's parts and the inventory through these two links. Without
        // them its lookups have nothing to start from.
        rig->playerObj = player;
        rig->weaponObj = weapons;
        inventory = weapons->addComponent<WeaponInventory>();
        // Sets a known switching time, so tests can work out how long a weapon change takes.
        inventory->switchTime = 0.5f;
        defaultImpact = effectObject("DefaultImpact");
        metalImpact = effectObject("MetalImpact");
        bloodImpact = effectObject("BloodImpact");
        gore = effectObject("Gore");
        effects = weapons->addComponent<WeaponEffects>();
        // The four impact slots also have members in the fixture, so tests can count restarts on
        // them. The explosion object is reached through effects->explosion.
        effects->defaultImpact = defaultImpact;
        effects->metalImpact = metalImpact;
        effects->bloodImpact = bloodImpact;
        effects->goreExplosion = gore;
        effects->explosion = effectObject("Explosion");
    }

    GameObject* effectObject(const std::string& name) {
        GameObject* o = w.make(name);
        o->addComponent<RestartCounter>();
        return o;
    }
    // Enabled once when made and twice more by hits, the counter holds 3 and this gives 2. The
    // object must come from effectObject or carry a RestartCounter of its own, as the result of
    // the lookup is used directly.
    static int restarts(GameObject* effect) { return effect->getComponent<RestartCounter>()->restarts - 1; }

    /// A weapon object under the inventory at slot `number`, carried unless told.
    WeaponController* addWeapon(int number, bool carried = true) {
        GameObject* o = w.make("Weapon" + std::to_string(number), weapons);
        auto* c = o->addComponent<WeaponController>();
        // The number is stored on the weapon and also used as its index in weaponOrder below. The
        // two must agree for the inventory to find the right object.
        c->weaponNumber = number;
        c->haveWeapon = carried;
        // Grows the list just far enough: number 5 with an empty list gives six entries, of which
        // the first five are left without a weapon. Weapons can so be added in any order, but
        // number must not be negative.
        if (static_cast<int>(inventory->weaponOrder.size()) <= number)
            inventory->weaponOrder.resize(static_cast<std::size_t>(number) + 1);
        // Adding a second weapon with the same number replaces the first in the list, while the
        // first object stays in the world under Weapons.
        inventory->weaponOrder[static_cast<std::size_t>(number)] = o;
        return c;
    }

    /// A 1 m box with a collider at `position`.
    GameObject* box(const std::string& name, const Vec3& position, GameObject* parent = nullptr) {
        GameObject* o = w.make(name, parent);
        // This is a world position, also when a parent is given, so the parent's own pose doesn't
        // shift the box. The parent's scale would still change its size.
        o->transform().setPosition(position);
        o->addComponent<BoxCollider>();
        return o;
    }

    // Fetches the module that the constructor installed, for tests that query physics directly.
    Physics& physics() { return w->module<Physics>(); }
};

}  // namespace duskfall::test
