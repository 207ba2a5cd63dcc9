// CharacterDamage: hits, health by NPC kind, death and its rewards and effects.
// The ragdoll switch-over and the death forms are in character_damage_death.cpp.

#include "game/enemies/character_damage.h"
#include "game/common/object_names.h"

#include "game/common/store_keys.h"
#include "game/enemies/ai.h"
#include "game/enemies/npc_spawner.h"
#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/fpskit/npc_trace.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_effects.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/media/animation.h"
#include "platform/media/audio_source.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace duskfall {

namespace {

/// Ordinary NPCs lose this many hit points per point of damage.
constexpr float kHitPointsPerDamage = 1000;
/// Below this share of its initial health an unaware NPC turns on its attacker.
constexpr float kTurnOnAttackerShare = 0.65f;
/// Points a Morva loses per hit in survival, and a swat trooper per hit anywhere.
constexpr float kMorvaHitLoss = 5;
// A swat NPC with 30 hit points thus takes 30 hits, whatever the damage of the weapon.
constexpr float kSwatHitLoss = 1;
/// Kill rewards of survival.
constexpr int kSurvivalKillPoints = 25;
// Applies to NPCs whose brain is marked robot or alien.
constexpr int kSurvivalMachineKillPoints = 75;
/// The death effect draw: 0..9; gory on a plain kill when r <= 2, on a blast when r >= 3.
constexpr int kGoryDrawCount = 10;
// The draws 0 to 2 give a plain kill 3 chances in 10; 3 to 9 give a blast 7 in 10.
constexpr int kGoryPlainMax = 2;
constexpr int kGoryBlastMin = 3;

/// A one-shot sound at a point, as the kit's positional sound player plays it: a
/// throw-away object with its own source, removed when the clip is over. The pitch
/// follows the time scale, so the clip lasts its length in scaled time.
void playClipAtPoint(Engine& engine, const AssetRef<AudioClip>& clip, const Vec3& position, float pitch) {
    GameObject* holder = engine.createObject("One shot audio");
    holder->transform().setPosition(position);
    auto* source = holder->addComponent<AudioSource>();
    source->setClip(clip);
    source->setVolume(1);
    source->setSpatialBlend(0);
    source->setPitch(pitch);
    source->setMinDistance(1);
    source->setMaxDistance(500);
    source->play();
    // Nothing else keeps track of the holder, so its removal is scheduled here. Without a clip the
    // delay is 0.
    engine.destroy(holder, clip ? static_cast<double>(clip->length) : 0.0);
}

/// The death effect of an NPC whose object is gone before the effect's wait is over
/// (swapped for its dead body): the same sound and gore burst where it died.
Routine lateDeathEffect(Engine& engine, AssetRef<AudioClip> clip, Vec3 position, bool gory, bool brian,
                        Ref<WeaponEffects> effects) {
    // The parameters are taken by value because the NPC no longer exists when the wait ends. The
    // effects are held by a Ref and checked again afterwards.
    co_await wait(0.1);
    // Follows the rule of delaysound2: a gory death without a sound shows nothing, except for
    // brian.
    if (gory && !clip && !brian) co_return;
    if (clip) playClipAtPoint(engine, clip, position, static_cast<float>(engine.time().timeScale()));
    if (gory && effects) effects->playGore(position);
}

// Does nothing without an animation or a clip name, so callers pass both unchecked.
void playOnce(Animation* animation, const std::string& clip) {
    if (!animation || clip.empty()) return;
    if (AnimationState* s = animation->state(clip)) s->setWrapMode(WrapMode::Once);
    animation->play(clip);
}

/// Sets the text of the UI text widget on `object`, if it has one.
void setWidgetText(GameObject& object, const std::string& text) {
    if (auto* t = object.getComponent<Text>()) t->setText(text);
}

}  // namespace

CharacterDamage::CharacterDamage() = default;
CharacterDamage::~CharacterDamage() = default;

float CharacterDamage::now() const { return static_cast<float>(time().time()); }

// ---------------------------------------------------------------------------------
// Enabling

void CharacterDamage::onEnable() {
    // Runs at each enabling, so an NPC that is switched off and on again starts with full health.
    // A value put into hitPoints beforehand is overwritten by initialHitPoints.
    down = false;
    fall = false;
    die = false;
    myTransform = &transform();
    RemoveBodyComponent = bodyRemoverOn(gameObject());
    m_ani = m_animationObj ? m_animationObj->getComponent<Animation>() : nullptr;
    if (removeBody && RemoveBodyComponent) RemoveBodyComponent->setEnabled(false);
    if (!AIComponent) AIComponent = getComponent<AI>();
    hitPoints = initialHitPoints;
    // Without the clearing, a second enabling would list each body twice, and dieFrom decides
    // between ragdoll and Die by this count.
    bodies.clear();
    // Inactive ones included: while an NPC is being activated its children are still
    // marked inactive when this component is enabled.
    for (Rigidbody* body : gameObject().getComponentsInChildren<Rigidbody>(true)) bodies.emplace_back(body);
    // The clips are found by a part of their name, which needs m_ani from above. In order they
    // serve as hit, fall or death, standing up and crawling.
    fireAnimName1 = AI::FindFirstAnimationContaining(m_ani.get(), "gshot");
    fireAnimName2 = AI::FindFirstAnimationContaining(m_ani.get(), "die");
    fireAnimName3 = AI::FindFirstAnimationContaining(m_ani.get(), "standup");
    fireAnimName4 = AI::FindFirstAnimationContaining(m_ani.get(), "crawling");
}

// ---------------------------------------------------------------------------------
// ApplyDamage

void CharacterDamage::applyNpcDamage(const WeaponHit& hit) {
    ApplyDamage(hit.damage, hit.attackDir, hit.attackerPos, hit.attacker, hit.isPlayer, hit.isExplosion, hit.hitBody,
                hit.bodyForce);
}

void CharacterDamage::ApplyDamage(float damage, Vec3 attackDir, Vec3 attackerPos, Transform* attacker, bool isPlayer,
                                  bool isExplosion, Rigidbody* hitBody, float bodyForce) {
    // Keeps a dead NPC from dying twice, which would pay the rewards again. Hits are also ignored
    // while fall is set, the first 1.3 s of the knock-down in up.
    if (hitPoints <= 0 || fall) return;
    if (!passesFactionGate(attacker)) return;
    // Comes before the loss, so it judges the health left by earlier hits. A robot with 100 points
    // hit for 40 does not turn at this hit, but at the next one, when it stands at 60.
    turnOnAttacker(attacker, isPlayer, isExplosion);

    AI* brain = AIComponent.get();
    const bool morva = brain && brain->morva;
    const bool swat = brain && brain->swat;
    // Morva and swat NPCs ignore the damage value and lose a fixed amount per hit. Outside
    // survival a Morva that is not also swat loses nothing here.
    if (!morva && !swat) loseHealth(damage);
    if (morva && prefs().getInt(keys::SurvivalMode) == 1) hitPoints -= kMorvaHitLoss;
    if (swat) hitPoints -= kSwatHitLoss;

    // Stored before the death check, so that whatever runs from dieFrom finds the data of this
    // very hit.
    attackerPos2 = attackerPos;
    attackDir2 = attackDir;
    explosionCheck = isExplosion;
    lastHitBody_ = hitBody;
    lastBodyForce_ = bodyForce;
    // Opens the six-second alert in the brain: a wider attack range, and a player behind the NPC
    // no longer goes unnoticed. A hit that costs no health opens it as well.
    if (brain) brain->attackedTime = now();

    if (hitPoints > 0) return;
    dieFrom(isPlayer, isExplosion, hitBody, bodyForce);
}

// Attackers of faction 2 can hurt only Morva and swat NPCs, those of faction 1 only the others. An
// attacker without an AI component, or no attacker, passes.
bool CharacterDamage::passesFactionGate(Transform* attacker) const {
    AI* attackerBrain = attacker ? attacker->gameObject().getComponent<AI>() : nullptr;
    if (!attackerBrain) return true;
    const AI* brain = AIComponent.get();
    const bool morvaOrSwat = brain && (brain->morva || brain->swat);
    if (attackerBrain->factionNum == 2) return morvaOrSwat;
    if (attackerBrain->factionNum == 1) return !morvaOrSwat;
    return true;
}

void CharacterDamage::turnOnAttacker(Transform* attacker, bool isPlayer, bool isExplosion) {
    AI* brain = AIComponent.get();
    // The damaged flag allows one change of target; AI::forgetHunt clears it and so permits the
    // next.
    if (!brain || brain->damaged || brain->huntPlayer) return;
    // With 100 initial points an NPC at 70 stays with its target, one at 64 turns.
    if (!(hitPoints / initialHitPoints < kTurnOnAttackerShare)) return;
    if (!attacker || isExplosion) return;
    if (isPlayer) {
        if (brain->ignoreFriendlyFire) return;
        brain->target = brain->playerTransform;
        const PlayerMotor* motor = brain->playerMotor.get();
        // A quarter of the capsule height, the same figure as AI::playerChestHeight. It must match
        // the target, as the sight test adds it to the target's position.
        brain->targetEyeHeight = motor && motor->capsule ? motor->capsuleHeight() * 0.25f : 0.0f;
        // The player has no NPC brain. A leftover link to a former target would make
        // dropLostTarget clear the player as soon as that NPC is disabled.
        brain->TargetAIComponent = nullptr;
        // Ends the friendly state of a faction 1 NPC, so CanSeeTarget starts to sense the player.
        brain->playerAttacked = true;
        brain->damaged = true;
        return;
    }
    AI* attackerBrain = attacker->gameObject().getComponent<AI>();
    // Fire from the NPC's own faction does not change its target.
    if (!attackerBrain || attackerBrain->factionNum == brain->factionNum) return;
    brain->target = attacker;
    brain->TargetAIComponent = attackerBrain;
    brain->targetEyeHeight = attackerBrain->eyeHeight;
    brain->damaged = true;
}

void CharacterDamage::loseHealth(float damage) {
    // The fatal test uses the plain damage, before any multiplication. A hit that kills this way
    // plays no hit clip.
    if (hitPoints - damage <= 0) {
        hitPoints = 0;
        return;
    }
    if (meleeFromBehind()) return;
    // Robots take the plain damage and play no hit clip: 100 points and a damage of 40 leave 60.
    if (robot) {
        hitPoints -= damage;
        return;
    }
    // With 100 points a damage of 0.05 leaves 50, and 0.2 leaves -100. ApplyDamage counts anything
    // not above zero as death, so no clamp is needed.
    hitPoints -= damage * kHitPointsPerDamage;
    playHitClip();
}

// playerIsBehind comes from the brain's last sight test, so it can lag behind the player's real
// position by a tick or more. A swing delay or an active swing marks the current weapon as melee.
bool CharacterDamage::meleeFromBehind() const {
    const AI* brain = AIComponent.get();
    if (!brain || !brain->playerIsBehind || !brain->weaponInventory) return false;
    const WeaponController* weapon = brain->weaponInventory->currentWeapon();
    return weapon && (weapon->meleeSwingDelay > 0 || weapon->meleeActive);
}

void CharacterDamage::playHitClip() { playOnce(m_ani.get(), fireAnimName1); }

// ---------------------------------------------------------------------------------
// Death

void CharacterDamage::dieFrom(bool isPlayer, bool isExplosion, Rigidbody* hitBody, float bodyForce) {
    // Blasts count as the player's kills, whoever set them off.
    const bool byPlayer = isPlayer || isExplosion;
    // A knock-down may still be running; up checks this flag after its ten seconds and then leaves
    // the NPC down.
    die = true;
    if (NpcTraceSink* sink = NpcTrace::of(engine()).sink()) sink->death(gameObject(), byPlayer, isExplosion);
    hideHealthBar();
    playDieClipOrStopAnimation();
    throwBip();
    stopVoice();
    countMorvaDeath();
    giveKillRewards(byPlayer);
    // Comes after the steps that use the brain's voice and bar. The death effect started next runs
    // on this component, so stopping the brain's routines does not touch it.
    stopBrain();
    startDeathEffect(isExplosion);
    // A single rigidbody, or none, cannot form a ragdoll, so such an NPC dies through Die.
    if (bodies.size() < 2) {
        Die();
        return;
    }
    if (ragdollActive) return;
    // The force of a blast is passed as zero; only direct hits push the struck body here.
    RagDollDie(hitBody, isExplosion ? 0.0f : bodyForce);
    // Draw first, as every ragdoll kill takes a number whoever made it.
    const bool slowMotion = sloMoKillChance >= random().value();
    if (slowMotion && byPlayer)
        if (FPSPlayer* player = playerState()) player->ActivateBulletTime(1);
}

// Needed because stopBrain ends the lifebar routine before it can notice the death. As there, the
// second child of the bar holds the fill image.
void CharacterDamage::hideHealthBar() {
    AI* brain = AIComponent.get();
    if (!brain || !(brain->morva || brain->swat) || !brain->lifebarobj) return;
    Transform& bar = brain->lifebarobj->transform();
    if (bar.childCount() >= 2)
        if (auto* fill = bar.child(1)->gameObject().getComponent<Image>()) fill->setFillAmount(0);
    brain->lifebarobj->setActive(false);
}

void CharacterDamage::playDieClipOrStopAnimation() {
    if (dieAnim) {
        playOnce(m_ani.get(), fireAnimName2);
        return;
    }
    Animation* animation = getComponent<Animation>();
    if (!animation) animation = m_ani.get();
    // A legacy clip left running would keep writing its pose over the bones.
    if (animation && animation->enabled()) {
        animation->stop();
        animation->setEnabled(false);
    }
}

// Pushes the first child of the skeleton's second child forward. VelocityChange ignores mass, so a
// heavy body gains the same 5 units per second as a light one. Other shapes of skeleton are shown
// without a push.
void CharacterDamage::throwBip() {
    if (!plainKind() || !bip) return;
    bip->setActive(true);
    Transform& skeleton = bip->transform();
    if (skeleton.childCount() < 2 || skeleton.child(1)->childCount() < 1) return;
    if (auto* body = skeleton.child(1)->child(0)->gameObject().getComponent<Rigidbody>())
        body->addForce(transform().forward() * 5.0f, ForceMode::VelocityChange);
}

void CharacterDamage::stopVoice() {
    if (AI* brain = AIComponent.get())
        if (brain->vocalFx) brain->vocalFx->stop();
}

void CharacterDamage::countMorvaDeath() {
    AI* brain = AIComponent.get();
    if (!brain || !brain->morva || prefs().getInt(keys::EndLevel) != 0) return;
    const int count = prefs().getInt(keys::Morvanumber) - 1;
    // Saved before the display is looked for, so the count is right even when there is no player
    // or no counter on screen.
    prefs().setInt(keys::Morvanumber, count);
    FPSPlayer* player = playerState();
    if (!player || !player->morvas) return;
    Transform& hud = player->morvas->transform();
    if (hud.childCount() >= 1) setWidgetText(hud.child(0)->gameObject(), "x" + std::to_string(count));
}

// Nothing is paid once EndLevel is set. byPlayer chooses only which popup shows the points; the
// amount is the same either way.
void CharacterDamage::giveKillRewards(bool byPlayer) {
    if (prefs().getInt(keys::EndLevel) != 0) return;
    const AI* brain = AIComponent.get();
    FPSPlayer* player = playerState();
    auto popup = [&]() -> GameObject* {
        if (!player) return nullptr;
        return byPlayer ? player->Score.get() : player->ScoreMorva.get();
    };
    auto award = [&](int points, const std::string& text) {
        showPopup(popup(), text);
        prefs().setInt(keys::GoldLevel, prefs().getInt(keys::GoldLevel) + points);
    };
    // Assault and survival are tested separately. With both on, an ordinary kill pays 1 + 25 = 26
    // and the second text replaces the first in the same popup. An NPC without a brain counts in
    // both.
    if (prefs().getInt(keys::Assault) == 1 && (!brain || brain->factionNum != 1)) award(1, "+1 击杀");
    if (prefs().getInt(keys::SurvivalMode) == 1 && !(brain && brain->morva)) {
        const bool machine = brain && (brain->robot || brain->alien);
        const int points = machine ? kSurvivalMachineKillPoints : kSurvivalKillPoints;
        award(points, "+" + std::to_string(points));
    }
}

void CharacterDamage::showPopup(GameObject* popup, const std::string& text) {
    if (!popup) return;
    // Switching on an object that is already active changes nothing, so it is switched off first
    // to make the popup start anew.
    popup->setActive(false);
    popup->setActive(true);
    if (FPSPlayer* player = playerState()) player->scoreupdate = true;
    Transform& t = popup->transform();
    if (t.childCount() >= 1 && t.child(0)->childCount() >= 1) setWidgetText(t.child(0)->child(0)->gameObject(), text);
}

// Stops all routines of the brain, hunt and side routines alike, and halts the agent, which would
// otherwise walk on to its last goal.
void CharacterDamage::stopBrain() {
    AI* brain = AIComponent.get();
    if (!brain) return;
    if (brain->agent) brain->agent->setStopped(true);
    engine().stopAllRoutines(*brain);
}

bool CharacterDamage::bloodOn() const {
    return prefs().getInt(keys::Blood) == 1 || prefs().getInt(keys::Bloodmode) == 1;
}

void CharacterDamage::startDeathEffect(bool isExplosion) {
    const AI* brain = AIComponent.get();
    const bool brainRobot = brain && brain->robot;
    const bool brainAlien = brain && brain->alien;
    // Drawn before the cases are told apart, so each call uses up one random number whatever the
    // NPC or the settings.
    const int r = random().range(0, kGoryDrawCount);
    bool gory = false;
    // A robot that is not alien is judged by the plain rule even in a blast and so never dies
    // gory. An alien robot can, but only in a blast.
    if (!isExplosion || (brainRobot && !brainAlien)) gory = bloodOn() && !brainRobot && r <= kGoryPlainMax;
    else gory = bloodOn() && r >= kGoryBlastMin;
    if (gory) startRoutine("delaysound2", delaysound2());
    else startRoutine("delaysound", delaysound());
}

// An NPC without a brain counts as plain.
bool CharacterDamage::plainKind() const {
    const AI* brain = AIComponent.get();
    return !brain || !(brain->robot || brain->alien || brain->swat || brain->morva);
}

// Must run while the brain still exists, since both lists are told by it. The spawner hears only
// of NPCs that were spawned.
void CharacterDamage::unregister() {
    AI* brain = AIComponent.get();
    if (!brain) return;
    if (brain->NPCRegistryComponent) brain->NPCRegistryComponent->remove(*brain);
    if (brain->spawned && brain->NPCSpawnerComponent) brain->NPCSpawnerComponent->UnregisterSpawnedNPC(brain);
}

// Uses the brain's link and searches the scene by name if there is none. The result can be null,
// so callers have to check it.
FPSPlayer* CharacterDamage::playerState() const {
    if (const AI* brain = AIComponent.get())
        if (brain->FPSPlayerComponent) return brain->FPSPlayerComponent.get();
    GameObject* player = find(object_names::fpsPlayer);
    return player ? player->getComponent<FPSPlayer>() : nullptr;
}

// ---------------------------------------------------------------------------------
// Death effects

void CharacterDamage::playDieSound() {
    if (!dieSound) return;
    playClipAtPoint(engine(), dieSound, transform().position(), static_cast<float>(time().timeScale()));
}

Routine CharacterDamage::delaysound() {
    co_await wait(0.1);
    playDieSound();
}

Routine CharacterDamage::delaysound2() {
    co_await wait(0.1);
    AI* brain = AIComponent.get();
    const bool brian = brain && brain->brian;
    // Leaves the object in place as well, since the destruction below is not reached.
    if (!dieSound && !brian) co_return;
    playDieSound();
    // Sound and gore take their place from this transform, so both come before the destruction.
    if (WeaponEffects* effects = weaponEffects()) effects->playGore(transform().position());
    if (brian) stopBrain();
    destroy(&gameObject());
}

WeaponEffects* CharacterDamage::weaponEffects() const {
    FPSPlayer* player = playerState();
    return player && player->weaponObj ? player->weaponObj->getComponent<WeaponEffects>() : nullptr;
}

// Moves a waiting death effect to the player's component, because a routine of this object would
// end with it. If none is waiting, or no player is found, nothing changes.
void CharacterDamage::handOverDeathEffect() {
    const bool gory = engine().isRoutineRunning(*this, "delaysound2");
    if (!gory && !engine().isRoutineRunning(*this, "delaysound")) return;
    FPSPlayer* host = playerState();
    if (!host) return;
    const AI* brain = AIComponent.get();
    // Without this stop the sound could play twice, once from each routine.
    stopRoutine(gory ? "delaysound2" : "delaysound");
    // All values are read now, while the NPC exists. The 0.1 s wait starts again from here.
    engine().startRoutine(
        *host, "lateDeathEffect",
        lateDeathEffect(engine(), dieSound, transform().position(), gory, brain && brain->brian, weaponEffects()));
}

void CharacterDamage::delaysound2normal() {
    unregister();
    startRoutine("delaysound2", delaysound2());
}

// ---------------------------------------------------------------------------------
// Routines for scene events

Routine CharacterDamage::up() {
    down = true;
    // ApplyDamage ignores hits while this is set, that is, until the fall clip is over.
    fall = true;
    if (AI* brain = AIComponent.get())
        if (brain->agent) brain->agent->setStopped(true);
    playOnce(m_ani.get(), fireAnimName2);
    co_await wait(1.3);
    Animation* own = getComponent<Animation>();
    if (own) own->setEnabled(false);
    fall = false;
    co_await wait(10);
    // Killed while lying down: the animation stays off and the NPC does not get up.
    if (die) co_return;
    if (own) own->setEnabled(true);
    // The draw gives 0 or 1, so about half of the NPCs stand up and the rest crawl from then on.
    if (random().range(0, 2) == 0) {
        playOnce(m_ani.get(), fireAnimName3);
        co_await wait(1.3);
    } else {
        crawling = true;
        playOnce(m_ani.get(), fireAnimName4);
    }
    down = false;
}

Routine CharacterDamage::jumping() {
    // While set, AI::playShootAnimation does not fade in the firing clip.
    jumping1 = true;
    co_await wait(3);
    jumping1 = false;
}

Routine CharacterDamage::waitscore() { co_await wait(0.1); }

// ---------------------------------------------------------------------------------
// Reflection

void CharacterDamage::describe(ClassBuilder<CharacterDamage>& c) {
    c.field("AIComponent", &CharacterDamage::AIComponent);
    c.field("RemoveBodyComponent", &CharacterDamage::RemoveBodyComponent);
    c.field("hitPoints", &CharacterDamage::hitPoints);
    c.field("initialHitPoints", &CharacterDamage::initialHitPoints);
    c.field("attackForce", &CharacterDamage::attackForce);
    c.field("gunItem", &CharacterDamage::gunItem);
    c.field("gunObj", &CharacterDamage::gunObj);
    c.field("gunInst", &CharacterDamage::gunInst);
    c.field("Score", &CharacterDamage::Score);
    c.field("Blood", &CharacterDamage::Blood);
    c.field("Headshot", &CharacterDamage::Headshot);
    c.field("Headshotcheck", &CharacterDamage::Headshotcheck);
    c.field("jumping1", &CharacterDamage::jumping1);
    c.field("sloMoKillChance", &CharacterDamage::sloMoKillChance);
    c.field("bodies", &CharacterDamage::bodies);
    c.field("ragdollActive", &CharacterDamage::ragdollActive);
    c.field("ragdollState", &CharacterDamage::ragdollState);
    c.field("down", &CharacterDamage::down);
    c.field("fall", &CharacterDamage::fall);
    c.field("crawling", &CharacterDamage::crawling);
    c.field("die", &CharacterDamage::die);
    c.field("bip", &CharacterDamage::bip);
    c.field("deadReplacement", &CharacterDamage::deadReplacement);
    c.field("dead", &CharacterDamage::dead);
    c.field("dieSound", &CharacterDamage::dieSound);
    c.field("notParent", &CharacterDamage::notParent);
    c.field("removeBody", &CharacterDamage::removeBody);
    c.field("gunStayTime", &CharacterDamage::gunStayTime);
    c.field("robot", &CharacterDamage::robot);
    c.field("sloMoDeathChance", &CharacterDamage::sloMoDeathChance);
    c.field("sloMoBackstab", &CharacterDamage::sloMoBackstab);
    c.field("sloMoDeathTime", &CharacterDamage::sloMoDeathTime);
    c.field("sloMoBackstabTime", &CharacterDamage::sloMoBackstabTime);
    c.field("attackerPos2", &CharacterDamage::attackerPos2);
    c.field("attackDir2", &CharacterDamage::attackDir2);
    c.field("myTransform", &CharacterDamage::myTransform);
    c.field("explosionCheck", &CharacterDamage::explosionCheck);
    c.field("raymask", &CharacterDamage::raymask);
    c.field("exploder", &CharacterDamage::exploder);
    c.field("dieAnim", &CharacterDamage::dieAnim);
    c.field("fireAnimName1", &CharacterDamage::fireAnimName1);
    c.field("fireAnimName2", &CharacterDamage::fireAnimName2);
    c.field("fireAnimName3", &CharacterDamage::fireAnimName3);
    c.field("fireAnimName4", &CharacterDamage::fireAnimName4);
    c.field("fireAnimName5", &CharacterDamage::fireAnimName5);
    c.field("fireAnimName6", &CharacterDamage::fireAnimName6);
    c.field("fireAnimName7", &CharacterDamage::fireAnimName7);
    c.field("fireAnimName8", &CharacterDamage::fireAnimName8);
    c.field("fireAnimName9", &CharacterDamage::fireAnimName9);
    c.field("m_animationObj", &CharacterDamage::m_animationObj);
    c.field("m_ani", &CharacterDamage::m_ani);
    // Registered methods can be called by name at run time, as AI::onTriggerEnter does through
    // callMethod. Renaming one in C++ must leave its string as it is.
    c.method("Die", &CharacterDamage::Die);
    c.method("delaysound2normal", &CharacterDamage::delaysound2normal);
    c.method("delaysound", &CharacterDamage::delaysound);
    c.method("delaysound2", &CharacterDamage::delaysound2);
    c.method("delayrobotdead", &CharacterDamage::delayrobotdead);
    c.method("up", &CharacterDamage::up);
    c.method("jumping", &CharacterDamage::jumping);
    c.method("waitscore", &CharacterDamage::waitscore);
    // Declares the object that playerState searches for by name.
    c.looksUp(Lookup::object(object_names::fpsPlayer).carrying("FPSPlayer"));
}

}  // namespace duskfall
