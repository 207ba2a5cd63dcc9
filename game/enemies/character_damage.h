#pragma once
// CharacterDamage: the health component of every NPC.
//
// Concept. Hits arrive from the player's weapons, the kit's projectiles and mines,
// explosive props, other NPCs and the NPC's own body-part zones (`LocationDamage`).
// `ApplyDamage` filters them (dead, falling, the faction gate), turns a hurt NPC on its
// attacker, subtracts health by kind (ordinary NPCs lose 1000 x the damage, Morva 5
// points in survival only, swat 1 point) and, at zero, kills the NPC: die clip, kill
// rewards, a plain or gory death effect, and one of two death forms:
//   - fewer than two rigid bodies: `Die` swaps the NPC for a copy of its dead body;
//   - a ragdoll rig: `RagDollDie` switches the brain off and the next `update` (the
//     ragdoll switch-over) lets the bodies fall.
// A dead NPC ignores further hits, so several hits in one frame (pellets, blasts)
// kill it once.
//
// Ownership. All references are weak handles to scene objects; copies made at death
// (dead body, dropped weapon) belong to the scene.
//
// Readers elsewhere: the brain reads `down`, `crawling`, `jumping1`, `hitPoints`.
//
// Kit parts the game has no header for are reached by registered class name: the body
// remover ("RemoveBody", switched on and off), a robot's explosive ("ExplosiveObject",
// enabled and its "Detonate" routine started on it) and the dropped weapon's pickup
// ("WeaponPickup": its copy is removed after `gunStayTime`).
//
// Sources: character_damage.cpp (enabling, hits, death, effects, scene routines),
// character_damage_death.cpp (Die, RagDollDie, the switch-over, pose copy).

#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"
#include "platform/fpskit/hit_receivers.h"
#include "platform/physics/layers.h"

namespace duskfall {

class AI;
class Animation;
class AudioClip;
class Collider;
class FPSPlayer;
class GameObject;
class Rigidbody;
class Transform;
class WeaponEffects;

class CharacterDamage : public Component, public NpcHealthReceiver {
public:
    CharacterDamage();
    ~CharacterDamage() override;

    // ------------------------------------------------------------------------------
    // Scene fields (declaration order of the scene data)

    /// The NPC's brain; the one on the same object when unset.
    Ref<AI> AIComponent;
    /// The kit's body remover ("RemoveBody") on the NPC, later on its dead replacement.
    /// Held as a plain component: the game only switches it on and off.
    Ref<Component> RemoveBodyComponent;
    /// Current health; reset to `initialHitPoints` on every enabling.
    float hitPoints = 0;
    float initialHitPoints = 0;
    float attackForce = 2.75f;  // scene data only
    /// Template of the weapon dropped at a ragdoll death.
    Ref<GameObject> gunItem;
    /// The weapon the NPC holds.
    Ref<Transform> gunObj;
    /// The dropped weapon copy.
    Ref<GameObject> gunInst;
    // Scene data only.
    Ref<GameObject> Score;
    Ref<GameObject> Blood;
    Ref<GameObject> Headshot;
    Ref<GameObject> Headshotcheck;
    /// The NPC is jumping (the brain plays no shoot clip meanwhile).
    bool jumping1 = false;
    /// Chance (0..1) that a ragdoll kill by the player starts bullet time.
    float sloMoKillChance = 0.2f;
    /// Every rigid body of the NPC and its children, collected on enabling.
    std::vector<Ref<Rigidbody>> bodies;
    /// Died as a ragdoll / current physics set-up of the rig.
    bool ragdollActive = false;
    bool ragdollState = false;
    bool down = false;
    bool fall = false;
    bool crawling = false;
    bool die = false;
    /// Ragdoll skeleton shown only at death (plain NPC kinds).
    Ref<GameObject> bip;
    /// Template of the dead body that replaces the NPC in `Die`.
    Ref<Transform> deadReplacement;
    /// The created dead body.
    Ref<Transform> dead;
    AssetRef<AudioClip> dieSound;
    /// At death destroy the NPC's parent instead of the NPC.
    bool notParent = false;
    /// Enable the body remover on the dead body.
    bool removeBody = false;
    /// Seconds the dropped weapon stays; <= 0 keeps it.
    float gunStayTime = -1;
    /// Robot damage and death rules.
    bool robot = false;
    // Scene data only.
    float sloMoDeathChance = 0;
    bool sloMoBackstab = true;
    float sloMoDeathTime = 0.9f;
    float sloMoBackstabTime = 0.9f;
    /// Attacker position and attack direction of the last hit.
    Vec3 attackerPos2{0, 0, 0};
    Vec3 attackDir2{0, 0, 0};
    Ref<Transform> myTransform;
    /// The last hit was an explosion.
    bool explosionCheck = false;
    /// Layers hit by the death impulse cast (layer 13).
    LayerMask raymask = masks::kNpcs;
    /// Explosive carried by a robot, set off at its death.
    Ref<GameObject> exploder;
    /// Play the die clip at death.
    bool dieAnim = false;
    /// Clip names: 1 = first containing "gshot", 2 = "die", 3 = "standup",
    /// 4 = "crawling"; 5 to 9 stay empty.
    std::string fireAnimName1, fireAnimName2, fireAnimName3, fireAnimName4, fireAnimName5;
    std::string fireAnimName6, fireAnimName7, fireAnimName8, fireAnimName9;
    /// Where the clips are looked up.
    Ref<GameObject> m_animationObj;
    Ref<Animation> m_ani;

    // ------------------------------------------------------------------------------
    // Operations

    /// One hit. `attacker` may be null for sources without one; `hitBody` is the
    /// body-part zone's rigid body (null for direct hits), `bodyForce` its push.
    void ApplyDamage(float damage, Vec3 attackDir, Vec3 attackerPos, Transform* attacker, bool isPlayer,
                     bool isExplosion, Rigidbody* hitBody = nullptr, float bodyForce = 0);
    /// The replacement-body death.
    void Die();
    /// The ragdoll death; the next frame's switch-over lets the bodies fall.
    /// `hitBody` and `bodyForce` are carried but apply no force.
    void RagDollDie(Rigidbody* hitBody, float bodyForce);
    /// Unregisters the NPC and starts the gory removal (brian's hit zone).
    void delaysound2normal();
    /// Gives `destination` the world pose of `source`, child by child (by name).
    void CopyTransformsRecurse(Transform& source, Transform& destination);

    // Routines.
    /// Plain death effect: the death sound after 0.1 s.
    Routine delaysound();
    /// Gory death effect: the death sound and the gore burst after 0.1 s, then removal.
    Routine delaysound2();
    /// The robot's die clip after 1 s.
    Routine delayrobotdead();
    /// Knock-down and recovery (scene events only).
    Routine up();
    /// `jumping1` for 3 s (scene events only).
    Routine jumping();
    /// Waits 0.1 s (scene events only).
    Routine waitscore();

    // Hooks.
    void onEnable() override;
    /// The ragdoll switch-over.
    void update() override;

    /// The hit body and push the last accepted hit carried (a zone's own rigid body and
    /// `damageForce` for hits through a body-part zone).
    Rigidbody* lastHitBody() const { return lastHitBody_.get(); }
    float lastBodyForce() const { return lastBodyForce_; }

    /// The kit's hit entry: forwards to `ApplyDamage`.
    void applyNpcDamage(const WeaponHit& hit) override;

    static void describe(ClassBuilder<CharacterDamage>& c);

private:
    // ApplyDamage steps.
    bool passesFactionGate(Transform* attacker) const;
    void turnOnAttacker(Transform* attacker, bool isPlayer, bool isExplosion);
    void loseHealth(float damage);
    bool meleeFromBehind() const;
    void playHitClip();
    void dieFrom(bool isPlayer, bool isExplosion, Rigidbody* hitBody, float bodyForce);

    // Death steps.
    void hideHealthBar();
    void playDieClipOrStopAnimation();
    void throwBip();
    void stopVoice();
    void countMorvaDeath();
    void giveKillRewards(bool byPlayer);
    void showPopup(GameObject* popup, const std::string& text);
    void stopBrain();
    void startDeathEffect(bool isExplosion);
    bool bloodOn() const;
    /// Leaves the NPC registry and, for spawned NPCs, the spawner's list.
    void unregister();
    bool plainKind() const;
    void playDieSound();
    /// Moves a pending death effect onto the player state when this NPC's object is
    /// about to go, so the sound and the gore burst outlive it.
    void handOverDeathEffect();
    WeaponEffects* weaponEffects() const;

    // Die steps.
    void startRobotSequence();
    void setOffExploder(GameObject& carried);
    void dropStuckProjectiles();
    void createDeadBody();
    void pushDeadBody();
    /// The kit's body remover on `object`, or nullptr.
    static Component* bodyRemoverOn(const GameObject& object);

    // Ragdoll switch-over.
    void setUpRig();
    void letRigFall();
    void dropGun();

    Collider* ownCollider() const;
    Rigidbody* ownBody() const;
    FPSPlayer* playerState() const;
    float now() const;

    Ref<Rigidbody> lastHitBody_;
    float lastBodyForce_ = 0;
};

}  // namespace duskfall
