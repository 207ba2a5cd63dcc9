#pragma once
// AI: the brain of every enemy and ally character of a level (zombies, robots,
// aliens, Morva, swat troopers, the golf cart, brian).
//
// Concept. The brain has no per-frame update. It sets the NPC up each time the NPC
// is enabled, registers it with the level's NPC registry on creation, and starts it
// (`SpawnNPC`) into exactly one top-level behaviour: hunting (`AttackTarget`),
// patrolling (`Patrol`) or standing watch (`StandWatch`). Everything continuous runs
// in routines that tick every 0.3 s or so; perception (`CanSeeTarget`) runs only
// from those ticks, one cast per test. Health and death belong to `CharacterDamage`,
// which reads and writes several of the fields below (`target`, `damaged`,
// `playerAttacked`, `attackedTime`, ...).
//
// Ownership. Every reference here is a weak handle to an object of the scene; the
// brain owns nothing. A missing reference makes the step that needs it skip.
//
// The work is split by topic over several sources, one class:
//   ai.cpp            data, reflection table, set-up, registration, SpawnNPC
//   ai_perception.cpp sight and hearing, target choice helpers
//   ai_movement.cpp   travel, speed and animation choice, waypoints
//   ai_orders.cpp     the player's use command, move-to orders, factions, jokes
//   ai_routines.cpp   StandWatch, Patrol, AttackTarget, Shoot, RotateTowards and the
//                     side routines (footsteps, culling, health bar, Morva)
//   ai_trace.cpp      decision reports to the engine's NpcTrace listener, if any
//
// Times are seconds of scaled game time; distances are metres.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"
#include "platform/fpskit/npc_brain_link.h"
#include "platform/fpskit/npc_trace.h"
#include "platform/physics/physics_types.h"

namespace duskfall {

class Animation;
class Animator;
class AudioClip;
class AudioSource;
class CharacterDamage;
class Collider;
class FPSPlayer;
class NavMeshAgent;
class NpcAttack;
class NpcRegistry;
class NPCSpawner;
class PlayerMotor;
class WeaponController;
class WeaponInventory;

class AI : public Component, public NpcBrainLink {
public:
    AI();
    ~AI() override;

    // ------------------------------------------------------------------------------
    // Tuning (scene fields; the values are the brain's own defaults)

    /// Chance (0..1) that the NPC survives its creation.
    float randomSpawnChance = 1;
    /// Agent speed when running, m/s.
    float runSpeed = 6;
    /// Agent speed when walking, m/s; raised by 0.03 x "Level" on every enabling
    /// (not for brian, Morva or swat).
    float walkSpeed = 1;
    float walkAnimSpeed = 1;
    float runAnimSpeed = 1;
    float shootAnimSpeed = 1;
    /// 1 = the player's side, 2 and 3 = hostile sides.
    int factionNum = 1;
    /// The NPC does not turn on the player when the player hurts it.
    bool ignoreFriendlyFire = false;
    /// The NPC always hunts the player (spawners set it).
    bool huntPlayer = false;
    /// Stop at the last waypoint.
    bool patrolOnce = false;
    /// Walk (not run) between waypoints.
    bool walkOnPatrol = true;
    /// Patrol route: the children of this transform, in order, are the points.
    Ref<Transform> waypointGroup;
    /// 1-based index of the first point of the route.
    int firstWaypoint = 1;
    /// Stay at the start position instead of patrolling.
    bool standWatch = false;
    /// A friendly NPC follows or stays when the player uses it.
    bool followOnUse = false;
    /// The NPC is currently following the player.
    bool followPlayer = false;
    /// Arrival distance for waypoints, the start position and the follow distance, m.
    float pickNextDestDist = 2.5f;
    float vocalVol = 0.7f;
    float tauntVol = 0.7f;
    float alertVol = 0.7f;
    AssetRef<AudioClip> stayFx1;
    AssetRef<AudioClip> stayFx2;
    AssetRef<AudioClip> followFx1;
    AssetRef<AudioClip> followFx2;
    AssetRef<AudioClip> moveToFx1;
    AssetRef<AudioClip> moveToFx2;
    /// Move-to orders pass this NPC by.
    bool leadPlayer = false;
    AssetRef<AudioClip> jokeFx;
    AssetRef<AudioClip> jokeFx2;
    /// Rapid uses (each within 0.5 s of the last) beyond which a joke plays.
    int jokeActivate = 33;
    /// A shot silences the voice source.
    bool cancelAttackTaunt = false;
    /// Played once when an attack begins.
    std::vector<AssetRef<AudioClip>> alertSnds;
    std::vector<AssetRef<AudioClip>> footSteps;
    float footStepVol = 0.5f;
    float walkStepTime = 1;
    float runStepTime = 1;
    /// Distance under which the NPC stops and shoots, m.
    float shootRange = 15;
    /// Sight and chase range, m (hunters: 5).
    float attackRange = 30;
    /// Hearing range, m.
    float listenRange = 30;
    float shotDuration = 0;
    float delayShootTime = 0.35f;
    float randShotDelay = 0.75f;
    /// Factor on the player detection range while the player crouches.
    float sneakRangeMod = 0.4f;
    /// Degrees within which the NPC fires.
    float shootAngle = 3;
    /// Height of the eye above the NPC's position, m.
    float eyeHeight = 0.4f;
    /// Animated by a state-machine animator instead of a legacy animation component.
    bool useAnimator = false;
    /// Where the animation component sits (default: the NPC itself); the second is
    /// the fallback when the first has none.
    Ref<GameObject> objectWithAnims;
    Ref<GameObject> objectWithAnims2;

    // Present in the scene data; the brain does not use them.
    bool recycleNpcObjOnDeath = false;
    float animSpeed = 1;
    float idleYaw = 0;
    float movingYaw = 0;
    float yawAmt = 0;
    bool playerFollow = false;
    std::vector<AssetRef<AudioClip>> tauntSnds;
    float tauntDelay = 2;
    float tauntChance = 0.5f;
    float stepTime = 0;
    float targetRadius = 0;
    float lastVisibleTime = 0;
    bool followed = false;
    bool damagedState = false;
    float lastDamageTime = 0;
    bool drawDebugGizmos = false;
    Ref<GameObject> weaponObj;
    Ref<CharacterDamage> TargetCharacterDamageComponent;

    // NPC kinds.
    bool robot = false;
    bool alien = false;
    bool morva = false;
    bool brian = false;
    bool golfcar = false;
    bool swat = false;

    // ------------------------------------------------------------------------------
    // References found at set-up (or set in the scene)

    Ref<GameObject> playerObj;
    Ref<Transform> playerTransform;
    /// The kit's player motor on the player object (capsule, lean, sprint, drop time).
    Ref<PlayerMotor> playerMotor;
    /// The kit's weapon inventory under the camera rig's weapon object.
    Ref<WeaponInventory> weaponInventory;
    /// The kit's NPC attack component on the NPC: fires at `target`.
    Ref<NpcAttack> NPCAttackComponent;
    /// The kit's NPC registry on "NPC Manager".
    Ref<NpcRegistry> NPCRegistryComponent;
    /// The player state on the player object (`driving`, `morvas`).
    Ref<FPSPlayer> FPSPlayerComponent;
    Ref<CharacterDamage> CharacterDamageComponent;
    Ref<NavMeshAgent> agent;
    /// Every collider of the NPC and its children.
    std::vector<Ref<Collider>> colliders;
    Ref<Animation> AnimationComponent;
    Ref<Animator> AnimatorComponent;
    /// The scene object "NPC Manager" that carries the NPC registry.
    Ref<GameObject> NPCMgrObj;
    /// The spawner that made this NPC (none for NPCs placed in the scene).
    Ref<NPCSpawner> NPCSpawnerComponent;
    Ref<AudioSource> footstepsFx;
    Ref<AudioSource> vocalFx;
    /// The floating health bar (Morva, swat).
    Ref<GameObject> lifebarobj;
    /// A scene object removed when the NPC is enabled.
    Ref<GameObject> newspaper;

    /// Clip names: 1 = first containing "shoot", 2 = "idle", 3 = "walk", 4 = "run",
    /// 5 = "shoot"; 6 to 9 stay empty.
    std::string fireAnimName1, fireAnimName2, fireAnimName3, fireAnimName4, fireAnimName5;
    std::string fireAnimName6, fireAnimName7, fireAnimName8, fireAnimName9;

    // ------------------------------------------------------------------------------
    // Perception and target state

    /// Current target: the player's body, the player's lean object, another NPC, or
    /// a breakable object (Morva).
    Ref<Transform> target;
    /// The target's brain when the target is an NPC.
    Ref<AI> TargetAIComponent;
    /// Offset along the target's up axis to the point looked at, m.
    float targetEyeHeight = 0;
    bool targetVisible = false;
    bool sightBlocked = false;
    bool playerIsBehind = false;
    /// Heard the player's gun fire.
    bool heardPlayer = false;
    /// Heard its NPC target attacking.
    bool heardTarget = false;
    /// The target is the player's lean object.
    bool pursueTarget = false;
    /// Game time until which an alerted NPC keeps searching.
    float timeout = 0;
    Vec3 targetPos{0, 0, 0};
    Vec3 targetDirection{0, 0, 0};
    float targetDistance = 0;
    /// Point last seen (or chosen) to aim and turn at.
    Vec3 lastVisibleTargetPosition{0, 0, 0};
    /// Every hit of the last sight cast, nearest first. Valid until the end of the frame.
    std::vector<RaycastHit> hits;
    /// The hit on the target of the last sight cast.
    RaycastHit attackHit;
    /// Distance to the player, refreshed every 0.1 s by `Delaydistance`.
    float targetDistance100 = 0;
    /// Working sight range: `attackRange`, or x6 for 6 s after being attacked.
    float attackRangeAmt = 30;
    /// Game time of the last damage (written by `CharacterDamage`).
    float attackedTime = -16;
    /// The player has hurt this NPC.
    bool playerAttacked = false;
    /// The NPC has turned on an attacker.
    bool damaged = false;
    /// An alert sound was played for the running attack.
    bool alertTaunt = false;
    float lastTauntTime = 0;

    // ------------------------------------------------------------------------------
    // Motion and routine state

    /// Current commanded speed, m/s.
    float speedAmt = 0;
    float lastRunTime = 0;
    /// Home or ordered position.
    Vec3 startPosition{0, 0, 0};
    Ref<Transform> curWayPoint;
    /// Patrol direction.
    bool countBackwards = false;
    /// Moving to an ordered position, running.
    bool orderedMove = false;
    float commandedTime = 0;
    float talkedTime = 0;
    int jokeCount = 0;
    /// Time the last joke started.
    float jokePlaying = 0;
    float spawnTime = 0;
    /// Made by a spawner.
    bool spawned = false;
    /// Collisions with the player's capsule are already ignored.
    bool collisionState = false;
    /// Game time until which the NPC counts as attacking (a shot sets it 2 s ahead).
    float attackTime = -16;
    /// False while a shot is in progress.
    bool attackFinished = true;
    bool turning = false;
    bool cancelRotate = false;
    /// Footstep interval, s; -1 while idle.
    float stepInterval = -1;
    /// World up, captured at set-up.
    Vec3 upVec{0, 1, 0};
    bool initfoot = false;
    /// Morva's object-breaking reaction is spent until the next cycle.
    bool shootmorva = false;
    /// Layers 0, 10, 11, 13 and 20: what the NPC attack component's shots hit.
    LayerMask searchMask = masks::kNpcSearch;

    // ------------------------------------------------------------------------------
    // Operations

    /// Starts the NPC's behaviour (set-up, hunters' routines, spawners).
    void SpawnNPC();
    /// The sight and hearing test.
    void CanSeeTarget();
    /// Moves towards the current target at walking speed (`position` is not used).
    void SearchTarget(Vec3 position = Vec3{0, 0, 0});
    /// Sends the agent to a point.
    void TravelToPoint(Vec3 point);
    /// Sets the animation and the footstep interval for a speed.
    void SetSpeed(float speed);
    /// Next patrol point after `index`, walking the route back and forth.
    Transform* PickNextWaypoint(Transform* current, int index);
    /// The player's "use" on this NPC: follow / stay, with voice lines and jokes.
    void CommandNPC();
    /// Orders a friendly NPC to a position, running when `runToPos`.
    void GoToPosition(Vec3 position, bool runToPos);
    /// Switches sides.
    void ChangeFaction(int faction);
    /// The first clip of `animation` whose name contains `keyword` (case-sensitive),
    /// or "" when none does.
    static std::string FindFirstAnimationContaining(Animation* animation, std::string_view keyword);

    // Routines (started by name).
    Routine StandWatch();
    Routine Patrol();
    Routine AttackTarget();
    Routine Shoot();
    Routine RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking);
    Routine PlayFootSteps();
    Routine Delaydistance();
    Routine lifebar();
    Routine delayshootmorva();

    // Hooks.
    void onEnable() override;
    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(ClassBuilder<AI>& c);

    // What the kit's NPC registry, mover and attack component read and write.
    Component& npcComponent() override { return *this; }
    int npcFaction() const override { return factionNum; }
    bool npcHuntsPlayer() const override { return huntPlayer; }
    bool npcHeardPlayer() const override { return heardPlayer; }
    float npcEyeHeight() const override { return eyeHeight; }
    float npcSneakRangeMod() const override { return sneakRangeMod; }
    bool npcFollowsPlayer() const override { return followPlayer; }
    bool npcOnOrderedMove() const override { return orderedMove; }
    bool npcLeadsPlayer() const override { return leadPlayer; }
    Transform* npcTarget() const override { return target.get(); }
    float npcTargetEyeHeight() const override { return targetEyeHeight; }
    LayerMask npcSearchMask() const override { return searchMask; }
    bool npcIsDown() const override;
    void npcSetTarget(Transform* newTarget, NpcBrainLink* targetBrain, float newTargetEyeHeight) override;
    void npcSetLastVisibleTargetPosition(const Vec3& position) override { lastVisibleTargetPosition = position; }
    void npcGoToPosition(const Vec3& position, bool runToPos) override { GoToPosition(position, runToPos); }
    void npcSetFollowsPlayer(bool follows) override { followPlayer = follows; }
    bool npcSpeakMoveTo() override;
    void npcMarkBrian() override { brian = true; }

private:
    // Set-up and start (ai.cpp).
    void removeNewspaper();
    void createVoiceSources();
    void setUpAnimation();
    void raiseWalkSpeedWithLevel();
    void findReferences();
    /// The player object, its transform, motor, state and the weapon inventory.
    void findPlayer();
    void startIdling();
    void showGolfCartChild();
    void setUpMorva();
    void setUpSwat();
    void registerWithNpcManager();
    void rollRandomSpawn();
    void startHunting();
    Transform* firstPatrolPoint() const;

    // Perception (ai_perception.cpp).
    Transform* playerBody() const;
    Transform* leanObject() const;
    float playerCapsuleHeight() const;
    /// Capsule height x 0.25: where the NPC looks at the player's body.
    float playerChestHeight() const;
    bool targetIsPlayerBody() const;
    bool targetIsLeanObject() const;
    /// The target is an NPC whose brain is enabled.
    bool targetIsLiveNpc() const;
    void targetPlayerBody();
    Vec3 eyePosition() const;
    bool dropLostTarget();
    /// Hearing and leaning; true when the test ends with the player heard.
    bool senseThePlayer();
    bool hearGunFire(float distanceToPlayer);
    void followLeaning(float distanceToPlayer);
    void measureTarget();
    void castSight();
    bool playerBehindUnnoticed() const;
    /// Faction 1 and not attacked by the player: the player blocks its sight.
    bool friendlyToThePlayer() const;
    void walkSightHits();
    void listenToTargetAttacking();
    void runClosestTargetQuery();

    // Movement (ai_movement.cpp).
    bool isDown() const;
    bool isCrawling() const;
    void stopAgent();
    void playGait(const std::string& clip);
    void setAnimatorGait(float speed, bool hasPath);
    int waypointCount() const;
    /// Index of `point` in the route, or -1.
    int waypointIndex(const Transform* point) const;

    // Orders (ai_orders.cpp).
    void toggleFollowing();
    void countJokeUse();
    bool jokeIsPlaying() const;
    void playVoice(const AssetRef<AudioClip>& clip);

    // Shared routine steps (ai_routines.cpp).
    bool seesOrHearsSomething() const;
    void stopAndIdle(std::string_view idleFlag);
    void rangeAndContactUpkeep();
    void followPlayerStep(std::string_view idleFlag);
    void returnToStartPosition();
    /// The target is gone or its brain is off: the hunt's state is cleared.
    void forgetHunt();
    /// Out of sight past the timeout: the NPC stops, forgets what it heard and the target.
    void giveUpTarget();
    void playAlertOnce();
    /// A uniformly chosen clip of a non-empty list.
    const AssetRef<AudioClip>& pickOne(const std::vector<AssetRef<AudioClip>>& clips);
    void faceTarget();
    /// Degrees between the NPC's forward axis and the horizontal line from its eye to
    /// `lastVisibleTargetPosition`.
    float aimAngle() const;
    void playShootAnimation();
    float shootClipLength() const;

    float now() const;

    // Decision reports (ai_trace.cpp). Without a listener each is one test of a
    // pointer: nothing is built.
    NpcTraceSink* traceSink() const { return trace_ ? trace_->sink() : nullptr; }
    void traceTick(NpcBehaviour behaviour) {
        if (NpcTraceSink* sink = traceSink()) reportTick(*sink, behaviour);
    }
    void traceSight(NpcSight sight) {
        if (NpcTraceSink* sink = traceSink()) reportSight(*sink, sight);
    }
    void reportTick(NpcTraceSink& sink, NpcBehaviour behaviour);
    void reportSight(NpcTraceSink& sink, NpcSight sight);

    /// The weapon controller heard at the last hearing test.
    Ref<WeaponController> heardWeapon_;
    /// The engine's decision listener slot, found when the NPC is enabled.
    NpcTrace* trace_ = nullptr;
};

}  // namespace duskfall
