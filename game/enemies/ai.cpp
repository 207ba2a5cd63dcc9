// AI: data, reflection table, set-up on enabling, registration on creation, and the
// start of the NPC's behaviour (SpawnNPC).

#include "game/enemies/ai.h"

#include "game/common/store_keys.h"
#include "game/enemies/character_damage.h"
#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/kit_names.h"
#include "platform/fpskit/npc_attack.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/media/animation.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/ui/text.h"

namespace duskfall {

namespace {

constexpr char kNoNavMeshLine[] =
    "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer "
    "to navmesh.";

/// Most Morva figures counted at once.
constexpr int kMaxMorvas = 5;

}  // namespace

AI::AI() = default;
AI::~AI() = default;

float AI::now() const { return static_cast<float>(time().time()); }

// ---------------------------------------------------------------------------------
// Set-up, each time the NPC is enabled

void AI::onEnable() {
    // The order of the steps below matters. setUpAnimation dereferences objectWithAnims, so its
    // default comes first; SpawnNPC needs the agent that findReferences looks up; the Morva set-up
    // needs the player component found there too.
    trace_ = &NpcTrace::of(engine());
    removeNewspaper();
    upVec = vec::up;
    // Taken anew at each enabling, so an NPC moved before being switched on again stands watch at
    // its new place. A patrol replaces it with the first way point.
    startPosition = transform().position();
    timeout = 0;
    attackedTime = -16;
    if (jokeFx) jokePlaying = -2 * jokeFx->length;  // a joke counts as long finished
    collisionState = false;
    // A shot or a turn cut short by switching the NPC off never finishes: its routine
    // stopped with the object. Left set, the flags would hold the NPC still for good.
    attackFinished = true;
    turning = false;

    createVoiceSources();
    searchMask = masks::kNpcSearch;
    if (!objectWithAnims) objectWithAnims = &gameObject();
    if (!golfcar) setUpAnimation();
    // Comes before findReferences, which copies walkSpeed into the agent.
    raiseWalkSpeedWithLevel();
    findReferences();
    if (!golfcar) startIdling();
    // stopAllRoutines ends whatever routines the NPC has, so the life bar, Morva and distance
    // routines are started only after this block. With spawned set, the behaviour is not started
    // here, and SpawnNPC has to be called from elsewhere.
    if (!spawned) {
        stopAllRoutines();
        SpawnNPC();
    }
    if (golfcar) showGolfCartChild();
    if (morva) setUpMorva();
    if (swat) setUpSwat();
    if (agent) agent->setObstacleAvoidanceType(ObstacleAvoidanceType::LowQuality);
    // In state-machine mode setUpAnimation returns before it looks for a legacy Animation, so
    // Delaydistance is meant for legacy-animated NPCs; the null test also covers a model without
    // any clips.
    if (!golfcar && AnimationComponent) {
        AnimationComponent->setEnabled(true);
        startRoutine("Delaydistance", Delaydistance());
    }
}

void AI::removeNewspaper() {
    if (newspaper) destroy(newspaper.get());
}

void AI::createVoiceSources() {
    // Re-enabling (spawners recycle NPCs) configures the sources made the first time
    // instead of piling up two more sources on every enabling.
    auto make = [this](Ref<AudioSource>& slot, float volume) {
        // slot refers to the member itself, so the source stored at the end of the lambda is the
        // one the next enabling finds and reuses.
        AudioSource* s = slot ? slot.get() : gameObject().addComponent<AudioSource>();
        s->setSpatialBlend(1);
        s->setVolume(volume);
        s->setPitch(1);
        s->setDopplerLevel(0);
        s->setBypassEffects(true);
        s->setBypassListenerEffects(true);
        s->setBypassReverbZones(true);
        s->setMaxDistance(50);
        s->setRolloffMode(AudioRolloffMode::Linear);
        s->setPlayOnAwake(false);
        slot = s;
    };
    // Both volumes are applied again at each enabling, so a value changed while the NPC was off
    // takes effect here.
    make(footstepsFx, footStepVol);
    make(vocalFx, vocalVol);
}

void AI::setUpAnimation() {
    // State-machine models need only the component: their flag names come from the scene, and the
    // clip search below would overwrite them.
    if (useAnimator) {
        AnimatorComponent = objectWithAnims->getComponent<Animator>();
        return;
    }
    AnimationComponent = objectWithAnims->getComponent<Animation>();
    // The second object is tried only when the first has no Animation. If neither has one, the NPC
    // goes on without clips, and later steps test the pointer.
    if (!AnimationComponent && objectWithAnims2) AnimationComponent = objectWithAnims2->getComponent<Animation>();
    if (!AnimationComponent) return;
    Animation& anim = *AnimationComponent;
    // Searches the model's clips by a part of their name: 1 and 5 take the shoot clip, 2 idle, 3
    // walk, 4 run. Scene values in these five fields are overwritten, while 6 to 9 are left as
    // they are.
    fireAnimName1 = FindFirstAnimationContaining(&anim, "shoot");
    fireAnimName2 = FindFirstAnimationContaining(&anim, "idle");
    fireAnimName3 = FindFirstAnimationContaining(&anim, "walk");
    fireAnimName4 = FindFirstAnimationContaining(&anim, "run");
    fireAnimName5 = FindFirstAnimationContaining(&anim, "shoot");
    // Looping is set for the whole component first, then the shoot clip is made the exception, so
    // that one shot plays once.
    anim.setWrapMode(WrapMode::Loop);
    if (AnimationState* s = anim.state(fireAnimName1)) s->setWrapMode(WrapMode::Once);
    // Idle, walk and run share layer -1, while the shoot clip keeps the layer it has. Each state
    // is tested because a model may lack a clip; the others are still set up.
    for (const std::string* name : {&fireAnimName2, &fireAnimName3, &fireAnimName4})
        if (AnimationState* s = anim.state(*name)) s->setLayer(-1);
    if (AnimationState* s = anim.state(fireAnimName3)) s->setSpeed(walkAnimSpeed);
    if (AnimationState* s = anim.state(fireAnimName1)) s->setSpeed(shootAnimSpeed);
    if (AnimationState* s = anim.state(fireAnimName4)) s->setSpeed(runAnimSpeed);
    // Leaves nothing playing, so the cross-fade in startIdling sets the first pose.
    anim.stop();
}

void AI::raiseWalkSpeedWithLevel() {
    // These three kinds keep walkSpeed as it stands whatever the level; for the others, level 20
    // adds 0.6.
    if (brian || morva || swat) return;
    walkSpeed += 0.03f * static_cast<float>(prefs().getInt(keys::Level));
}

void AI::findReferences() {
    // Called first so that the player references are fresh for SpawnNPC and the Morva HUD, which
    // run later in onEnable.
    findPlayer();
    NPCAttackComponent = getComponent<NpcAttack>();
    CharacterDamageComponent = getComponent<CharacterDamage>();
    agent = getComponent<NavMeshAgent>();
    if (agent) {
        agent->setSpeed(walkSpeed);
        agent->setAcceleration(60);
    }
    // Emptied first, or each further enabling would list the same colliders again.
    colliders.clear();
    for (Collider* c : gameObject().getComponentsInChildren<Collider>(true)) colliders.emplace_back(c);
    // Copied before SpawnNPC runs, so the range of 5 that startHunting sets does not reach this
    // copy within the same enabling.
    attackRangeAmt = attackRange;
}

void AI::findPlayer() {
    CameraRig* rig = CameraRig::find(engine());
    // A player the scene assigned wins over the camera rig's. With neither, the method returns
    // early and playerTransform may stay null, which is why startHunting tests it.
    if (!playerObj && rig) playerObj = rig->playerObj;
    if (!playerObj) return;
    playerTransform = &playerObj->transform();
    // The inventory is looked up only until one is found, whereas the motor and player components
    // below are fetched again at each call.
    if (!weaponInventory && rig && rig->weaponObj)
        weaponInventory = rig->weaponObj->getComponentInChildren<WeaponInventory>(true);
    playerMotor = playerObj->getComponent<PlayerMotor>();
    FPSPlayerComponent = playerObj->getComponent<FPSPlayer>();
}

void AI::startIdling() {
    if (useAnimator) {
        // The name fields are not filled in state-machine mode; only names the scene
        // gave are used.
        if (!AnimatorComponent) return;
        if (!fireAnimName2.empty()) AnimatorComponent->setBool(fireAnimName2, true);
        if (!fireAnimName3.empty()) AnimatorComponent->setBool(fireAnimName3, false);
        if (!fireAnimName4.empty()) AnimatorComponent->setBool(fireAnimName4, false);
        return;
    }
    // Fades to the idle clip that setUpAnimation found, over 0.3 seconds; a model without an
    // Animation is skipped.
    if (AnimationComponent) AnimationComponent->crossFade(fireAnimName2, 0.3f);
}

void AI::showGolfCartChild() {
    Transform& self = transform();
    // Switches on the second child of the first child. Both counts are checked before child() is
    // called, so a differently built model is left unchanged.
    if (self.childCount() < 1) return;
    Transform* first = self.child(0);
    if (first->childCount() < 2) return;
    first->child(1)->gameObject().setActive(true);
}

void AI::setUpMorva() {
    // Counts this figure into the store, up to the cap: a stored 0 becomes 1, 4 becomes 5, and 5
    // stays 5.
    const int count = std::min(prefs().getInt(keys::Morvanumber) + 1, kMaxMorvas);
    prefs().setInt(keys::Morvanumber, count);
    // The life bar is taken by position, as the second child, so the order of the children
    // matters. With fewer than two, a bar assigned by the scene is kept.
    if (transform().childCount() >= 2) lifebarobj = &transform().child(1)->gameObject();
    if (lifebarobj) {
        // Outside survival the bar is hidden and its routine is not started.
        if (prefs().getInt(keys::SurvivalMode) == 1) {
            startRoutine("lifebar", lifebar());
            lifebarobj->setLayer(layers::kHealthBar);
        } else {
            lifebarobj->setActive(false);
        }
    }
    if (FPSPlayerComponent && FPSPlayerComponent->morvas) {
        GameObject& hud = *FPSPlayerComponent->morvas;
        hud.setActive(true);
        // The label must sit on the HUD's first child; a stored count of 3 shows as "x3". Without
        // a Text there, the HUD still appears, only its count is not written.
        if (hud.transform().childCount() >= 1)
            if (auto* text = hud.transform().child(0)->gameObject().getComponent<Text>()) {
                std::string shown = "x";
                shown += std::to_string(prefs().getInt(keys::Morvanumber));
                text->setText(std::move(shown));
            }
    }
    // Started with or without a life bar or HUD, since the checks above skip only their own part.
    startRoutine("delayshootmorva", delayshootmorva());
}

void AI::setUpSwat() {
    // Unlike a Morva, a swat figure gets its bar in every mode. Without a second child it returns
    // early, and no life bar routine starts.
    if (transform().childCount() < 2) return;
    lifebarobj = &transform().child(1)->gameObject();
    startRoutine("lifebar", lifebar());
    lifebarobj->setLayer(layers::kHealthBar);
}

// ---------------------------------------------------------------------------------
// Registration, once on creation

void AI::start() {
    registerWithNpcManager();
    rollRandomSpawn();
}

void AI::registerWithNpcManager() {
    NPCMgrObj = find(fpskit_names::npcManager);
    // A scene without the manager object, or with one lacking the registry, is accepted: the NPC
    // just stays unregistered.
    if (!NPCMgrObj) return;
    NPCRegistryComponent = NPCMgrObj->getComponent<NpcRegistry>();
    if (NPCRegistryComponent) NPCRegistryComponent->add(*this);
}

void AI::rollRandomSpawn() {
    // For a value drawn evenly from 0 to 1, a chance of 0.25 keeps about one NPC in four, and a
    // chance of 1 keeps them all.
    if (random().value() > randomSpawnChance) destroy(&gameObject());
}

// ---------------------------------------------------------------------------------
// Starting the behaviour

void AI::SpawnNPC() {
    // Every behaviour below moves through the agent, so without one standing on the mesh the NPC
    // logs the error and starts no behaviour routine.
    if (!agent || !agent->isOnNavMesh()) {
        log().error(kNoNavMeshLine);
        return;
    }
    spawnTime = now();
    if (robot && !initfoot) startRoutine("PlayFootSteps", PlayFootSteps());

    // Exactly one of three behaviours starts, tested in this order: hunting, patrol, standing
    // watch. huntPlayer thus overrides any way points, and standWatch overrides a valid patrol
    // point.
    if (huntPlayer) {
        startHunting();
        return;
    }
    if (Transform* first = firstPatrolPoint(); first && !standWatch) {
        curWayPoint = first;
        speedAmt = walkSpeed;
        // From here on the first way point, not the place of spawning, counts as the start
        // position.
        startPosition = first->position();
        TravelToPoint(first->position());
        startRoutine("Patrol", Patrol());
        return;
    }
    // Also reached when a patrol was wanted but firstPatrolPoint returned null, for instance
    // because no way point group is set.
    TravelToPoint(startPosition);
    startRoutine("StandWatch", StandWatch());
}

void AI::startHunting() {
    // Looked up again because SpawnNPC can be called apart from onEnable, when a player may exist
    // who did not before.
    findPlayer();
    // Hunting overrides the faction and attack range the scene gave.
    factionNum = 3;
    attackRange = 5;
    if (playerTransform) {
        // Must leave target set, since the next line dereferences it to place the last seen point
        // at eye height along the target's own up axis.
        targetPlayerBody();
        lastVisibleTargetPosition = target->position() + target->up() * targetEyeHeight;
    }
    // Starts even when no player was found; only the aiming above and the journey below depend on
    // one.
    startRoutine("AttackTarget", AttackTarget());
    speedAmt = walkSpeed;
    if (playerTransform) TravelToPoint(playerTransform->position());
}

Transform* AI::firstPatrolPoint() const {
    if (!waypointGroup) return nullptr;
    // firstWaypoint counts from 1: 1 is child 0, and a group of four accepts 1 to 4. A value of 0
    // gives index -1 and so null, which SpawnNPC takes as no patrol.
    const int index = firstWaypoint - 1;
    if (index < 0 || index >= waypointGroup->childCount()) return nullptr;
    return waypointGroup->child(index);
}

// ---------------------------------------------------------------------------------
// Reflection

namespace {
// The fields in groups, in the order they are described (the class table keeps it).

/// Speeds, faction and how the NPC patrols, watches and follows.
void describeBehaviour(ClassBuilder<AI>& c) {
    // The quoted name is what goes into the class table, so renaming a member does not rename its
    // entry unless the string changes too.
    c.field("randomSpawnChance", &AI::randomSpawnChance);
    c.field("runSpeed", &AI::runSpeed);
    c.field("walkSpeed", &AI::walkSpeed);
    c.field("walkAnimSpeed", &AI::walkAnimSpeed);
    c.field("runAnimSpeed", &AI::runAnimSpeed);
    c.field("shootAnimSpeed", &AI::shootAnimSpeed);
    c.field("factionNum", &AI::factionNum);
    c.field("ignoreFriendlyFire", &AI::ignoreFriendlyFire);
    c.field("huntPlayer", &AI::huntPlayer);
    c.field("patrolOnce", &AI::patrolOnce);
    c.field("walkOnPatrol", &AI::walkOnPatrol);
    c.field("waypointGroup", &AI::waypointGroup);
    c.field("firstWaypoint", &AI::firstWaypoint);
    c.field("standWatch", &AI::standWatch);
    c.field("followOnUse", &AI::followOnUse);
    c.field("followPlayer", &AI::followPlayer);
    c.field("pickNextDestDist", &AI::pickNextDestDist);
}

/// Voice lines and footsteps.
void describeVoice(ClassBuilder<AI>& c) {
    // createVoiceSources reads this and footStepVol at enabling; setting the field later does not
    // by itself change the source.
    c.field("vocalVol", &AI::vocalVol);
    c.field("tauntVol", &AI::tauntVol);
    c.field("alertVol", &AI::alertVol);
    c.field("stayFx1", &AI::stayFx1);
    c.field("stayFx2", &AI::stayFx2);
    c.field("followFx1", &AI::followFx1);
    c.field("followFx2", &AI::followFx2);
    c.field("moveToFx1", &AI::moveToFx1);
    c.field("moveToFx2", &AI::moveToFx2);
    c.field("leadPlayer", &AI::leadPlayer);
    c.field("jokeFx", &AI::jokeFx);
    c.field("jokeFx2", &AI::jokeFx2);
    c.field("jokeActivate", &AI::jokeActivate);
    c.field("cancelAttackTaunt", &AI::cancelAttackTaunt);
    c.field("alertSnds", &AI::alertSnds);
    c.field("footSteps", &AI::footSteps);
    c.field("footStepVol", &AI::footStepVol);
    c.field("walkStepTime", &AI::walkStepTime);
    c.field("runStepTime", &AI::runStepTime);
}

/// Ranges, shooting and sight.
void describeCombat(ClassBuilder<AI>& c) {
    c.field("shootRange", &AI::shootRange);
    c.field("attackRange", &AI::attackRange);
    c.field("listenRange", &AI::listenRange);
    c.field("shotDuration", &AI::shotDuration);
    c.field("delayShootTime", &AI::delayShootTime);
    c.field("randShotDelay", &AI::randShotDelay);
    c.field("sneakRangeMod", &AI::sneakRangeMod);
    c.field("shootAngle", &AI::shootAngle);
    c.field("eyeHeight", &AI::eyeHeight);
}

/// Models, clips and turning.
void describeAnimation(ClassBuilder<AI>& c) {
    // Decides which component setUpAnimation looks for on objectWithAnims: an Animator when true,
    // a legacy Animation when false.
    c.field("useAnimator", &AI::useAnimator);
    c.field("objectWithAnims", &AI::objectWithAnims);
    c.field("objectWithAnims2", &AI::objectWithAnims2);
    // Clip and flag names: set-up fills them for legacy animation; a state-machine
    // model takes its idle, walk and run flag names from the scene.
    c.field("fireAnimName1", &AI::fireAnimName1);
    c.field("fireAnimName2", &AI::fireAnimName2);
    c.field("fireAnimName3", &AI::fireAnimName3);
    c.field("fireAnimName4", &AI::fireAnimName4);
    c.field("fireAnimName5", &AI::fireAnimName5);
    c.field("fireAnimName6", &AI::fireAnimName6);
    c.field("fireAnimName7", &AI::fireAnimName7);
    c.field("fireAnimName8", &AI::fireAnimName8);
    c.field("fireAnimName9", &AI::fireAnimName9);
    // A legacy-animated model may also carry an animator for extra flags.
    c.field("AnimatorComponent", &AI::AnimatorComponent);
    c.field("recycleNpcObjOnDeath", &AI::recycleNpcObjOnDeath);
    c.field("animSpeed", &AI::animSpeed);
    c.field("idleYaw", &AI::idleYaw);
    c.field("movingYaw", &AI::movingYaw);
    c.field("yawAmt", &AI::yawAmt);
    c.field("playerFollow", &AI::playerFollow);
    c.field("tauntSnds", &AI::tauntSnds);
    c.field("tauntDelay", &AI::tauntDelay);
    c.field("tauntChance", &AI::tauntChance);
    c.field("stepTime", &AI::stepTime);
}

/// Run-time state and the objects it works with.
void describeState(ClassBuilder<AI>& c) {
    c.field("targetRadius", &AI::targetRadius);
    c.field("lastVisibleTime", &AI::lastVisibleTime);
    c.field("followed", &AI::followed);
    c.field("damagedState", &AI::damagedState);
    c.field("lastDamageTime", &AI::lastDamageTime);
    c.field("drawDebugGizmos", &AI::drawDebugGizmos);
    c.field("weaponObj", &AI::weaponObj);
    c.field("TargetCharacterDamageComponent", &AI::TargetCharacterDamageComponent);
    // The kind flags are separate switches, not one choice. In set-up, golfcar skips animation and
    // idling, robot adds footsteps, morva and swat add a life bar, and brian, morva and swat skip
    // the level's speed bonus.
    c.field("robot", &AI::robot);
    c.field("alien", &AI::alien);
    c.field("morva", &AI::morva);
    c.field("brian", &AI::brian);
    c.field("golfcar", &AI::golfcar);
    c.field("swat", &AI::swat);
    c.field("playerObj", &AI::playerObj);
    c.field("newspaper", &AI::newspaper);
    c.field("lifebarobj", &AI::lifebarobj);
    // When true, onEnable leaves running routines alone and does not call SpawnNPC.
    c.field("spawned", &AI::spawned);
}
}  // namespace

void AI::describe(ClassBuilder<AI>& c) {
    // The order of these five calls is the order of the groups in the class table.
    describeBehaviour(c);
    describeVoice(c);
    describeCombat(c);
    describeAnimation(c);
    describeState(c);

    // The routines are listed under the same names that startRoutine is given above, so a rename
    // concerns both places.
    c.method("SpawnNPC", &AI::SpawnNPC);
    c.method("CanSeeTarget", &AI::CanSeeTarget);
    c.method("SearchTarget", &AI::SearchTarget);
    c.method("TravelToPoint", &AI::TravelToPoint);
    c.method("SetSpeed", &AI::SetSpeed);
    c.method("CommandNPC", &AI::CommandNPC);
    c.method("ChangeFaction", &AI::ChangeFaction);
    c.method("StandWatch", &AI::StandWatch);
    c.method("Patrol", &AI::Patrol);
    c.method("AttackTarget", &AI::AttackTarget);
    c.method("Shoot", &AI::Shoot);
    c.method("PlayFootSteps", &AI::PlayFootSteps);
    c.method("Delaydistance", &AI::Delaydistance);
    c.method("lifebar", &AI::lifebar);
    c.method("delayshootmorva", &AI::delayshootmorva);
    // Declares the lookups made at run time: the rig's playerObj in findPlayer, and the manager
    // with its registry in registerWithNpcManager. Keep these entries in step with those methods.
    c.looksUp(CameraRig::lookup().into("playerObj"));
    c.looksUp(Lookup::object(fpskit_names::npcManager).carrying("NpcRegistry"));
}

}  // namespace duskfall
