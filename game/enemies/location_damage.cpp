/*
 * Handles hits on one body part along two separate paths. A weapon hit goes through
 * applyZoneDamage to ApplyDamage, which scales it and passes it to the CharacterDamage found
 * through the brain. The hitbrian path skips that call and lowers the hit points directly. Both
 * depend on AIComponent: without it ApplyDamage logs an error and drops the hit, while hitbrian
 * still runs its collider and scream steps.
 */
#include "game/enemies/location_damage.h"
#include "game/common/object_names.h"

#include "game/common/store_keys.h"
#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "game/level/fps_player.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/media/animation.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"

namespace duskfall {

namespace {

constexpr char kMissingBrainLine[] =
    "<color=red>LocationDamage:</color> NPC body part hit without reference to its main AI script component, "
    "please set reference in inspector.";
/// Hit points a brian reaction costs while blood is on.
constexpr float kBrianHitLoss = 300;
/// Seconds the zone's collider stays off after a brian reaction.
constexpr double kColliderOffSeconds = 3;

}  // namespace

void LocationDamage::onEnable() {
    myTransform = &transform();
    // Clearing the flag lets the scream be shown again after the zone is re-enabled.
    screamState = false;
    thisRigidBody = getComponent<Rigidbody>();
}

void LocationDamage::applyZoneDamage(const WeaponHit& hit) {
    ApplyDamage(hit.damage, hit.attackDir, hit.attackerPos, hit.attacker, hit.isPlayer, hit.isExplosion);
}

void LocationDamage::ApplyDamage(float damage, Vec3 attackDir, Vec3 attackerPos, Transform* attacker, bool isPlayer,
                                 bool isExplosion) {
    CharacterDamage* health = AIComponent ? AIComponent->CharacterDamageComponent.get() : nullptr;
    if (!health) {
        log().error(kMissingBrainLine);
        return;
    }
    // With a multiplier of 3, a player hit of 10 is forwarded as 30, while the same hit from an
    // NPC stays 10.
    if (isPlayer) damage *= damageMultiplier;
    health->ApplyDamage(damage, attackDir, attackerPos, attacker, isPlayer, isExplosion, thisRigidBody.get(),
                        damageForce);
}

void LocationDamage::hitbrian() {
    AI* brain = AIComponent.get();
    if (brian) {
        // The upper bound is exclusive, so the draw is 0 or 1 and bullet time starts on about half
        // of the calls.
        if (random().range(0, 2) == 1) {
            FPSPlayer* player = brain ? brain->FPSPlayerComponent.get() : nullptr;
            // The brain's own player reference comes first; the search by object name is the
            // fallback when the brain or its reference is missing.
            if (!player)
                if (GameObject* o = find(object_names::fpsPlayer)) player = o->getComponent<FPSPlayer>();
            if (player) player->ActivateBulletTime(1);
        }
        startRoutine("enablecollider", enablecollider());
        if (Animation* animation = brain ? brain->AnimationComponent.get() : nullptr) {
            // A looping clip would repeat the reaction, so the wrap mode is set before playing.
            if (AnimationState* s = animation->state("gshot")) s->setWrapMode(WrapMode::Once);
            animation->play("gshot");
        }
    }
    if (scream && !screamState) {
        scream->setActive(true);
        screamState = true;
    }
    // From here on the brian flag no longer matters: with blood on, a zone of any NPC loses the
    // hit points.
    if (!bloodOn()) return;
    CharacterDamage* health = brain ? brain->CharacterDamageComponent.get() : nullptr;
    if (!health) return;
    // The loss ignores damageMultiplier. From 500 hit points the first call leaves 200 and the
    // second -100, which triggers delaysound2normal; later calls at or below zero trigger it
    // again.
    health->hitPoints -= kBrianHitLoss;
    if (health->hitPoints <= 0) health->delaysound2normal();
}

Routine LocationDamage::enablecollider() {
    Collider* collider = getComponent<Collider>();
    if (collider) collider->setEnabled(false);
    co_await wait(kColliderOffSeconds);
    // The collider is looked up afresh because the earlier pointer may no longer be valid after
    // the wait.
    if (Collider* again = getComponent<Collider>()) again->setEnabled(true);
}

bool LocationDamage::bloodOn() const {
    return prefs().getInt(keys::Blood) == 1 || prefs().getInt(keys::Bloodmode) == 1;
}

void LocationDamage::describe(ClassBuilder<LocationDamage>& c) {
    c.field("AIComponent", &LocationDamage::AIComponent);
    c.field("damageMultiplier", &LocationDamage::damageMultiplier);
    c.field("damageForce", &LocationDamage::damageForce);
    c.field("scream", &LocationDamage::scream);
    c.field("screamState", &LocationDamage::screamState);
    c.field("sloMoKillChance", &LocationDamage::sloMoKillChance);
    c.field("sloMoTime", &LocationDamage::sloMoTime);
    c.field("brian", &LocationDamage::brian);
    c.field("morva", &LocationDamage::morva);
    c.field("myTransform", &LocationDamage::myTransform);
    c.field("thisRigidBody", &LocationDamage::thisRigidBody);
    c.method("hitbrian", &LocationDamage::hitbrian);
    c.method("enablecollider", &LocationDamage::enablecollider);
    c.looksUp(Lookup::object(object_names::fpsPlayer).carrying("FPSPlayer"));
}

}  // namespace duskfall
