/*
 * Each impact does two separate things: a lookup picks one shared effect object for the surface
 * and restarts it, then the tag route changes game state such as an NPC brain or the progress bar.
 * Blood mode is settled once in start by overwriting the effect references, so the later lookups
 * never test it.
 */
#include "platform/fpskit/weapon_effects.h"

#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/fps_kit.h"
#include "platform/fpskit/hit_receivers.h"
#include "platform/fpskit/kit_names.h"
#include "platform/fpskit/npc_brain_link.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/physics/layers.h"

namespace duskfall {

void WeaponEffects::start() {
    // Either key being nonzero keeps blood on. The keys are read just here, so a later change in
    // the store does not alter the effects already chosen.
    bloodOn_ = prefs().getInt(fpskit_keys::bloodMode) != 0 || prefs().getInt(fpskit_keys::blood) != 0;
    // Blood off never shows blood: without a metal impact the flesh impact and the gore
    // burst show nothing rather than fall back to blood.
    if (!bloodOn_) {
        bloodImpact = metalImpact;
        goreExplosion = metalImpact;
    }
}

void WeaponEffects::impact(GameObject& hitObject, const Vec3& point, const Vec3& normal) {
    restartEffect(surfaceEffect(hitObject), point, normal);
    routeTag(hitObject);
}

GameObject* WeaponEffects::surfaceEffect(const GameObject& o) const {
    // The hit zone must be on the object itself, while the health receiver may sit on a parent, so
    // an untagged limb still counts as flesh. This test runs before the metal one: a "Metal"
    // object below an NPC's health receiver shows the flesh impact.
    const bool body = o.compareTag(tags::kFlesh) || o.compareTag(tags::kKid) || o.compareTag(tags::kSlender) ||
                      o.compareTag(tags::kBrian) || o.getComponent<HitZoneReceiver>() ||
                      o.getComponentInParent<NpcHealthReceiver>();
    if (body) return bloodImpact.get();
    if (o.compareTag(tags::kMetal)) return metalImpact.get();
    return defaultImpact.get();
}

void WeaponEffects::routeTag(GameObject& o) {
    if (o.compareTag(tags::kBrian)) {
        if (GameObject* parent = o.parent())
            if (auto* brain = parent->getComponent<NpcBrainLink>()) {
                brain->npcComponent().setEnabled(true);
                brain->npcMarkBrian();
            }
        if (auto* zone = o.getComponent<HitZoneReceiver>()) zone->hitBrian();
        return;
    }
    const bool kid = o.compareTag(tags::kKid);
    if (!kid && !o.compareTag(tags::kSlender)) return;
    ProgressBarReceiver* bar = installFpsKit(engine()).progressBar();
    if (!bar) return;
    if (kid) {
        bar->addValueKid(0.1f);
        return;
    }
    const int unlocked = prefs().getInt(fpskit_keys::levelUnlock);
    const float d = static_cast<float>(currentWeaponDamage());
    // Tested from the highest level down, so each branch needs only its lower bound. With damage
    // 20, level 5 adds 0.02, level 12 adds 0.002 and level 30 adds 0.0002.
    if (unlocked >= 21) bar->addValue(d * 0.00001f);
    else if (unlocked >= 11) bar->addValue(d * 0.0001f);
    else if (unlocked >= 1) bar->addValue(d * 0.001f);
}

int WeaponEffects::currentWeaponDamage() const {
    WeaponInventory* inventory = getComponent<WeaponInventory>();
    if (!inventory)
        if (CameraRig* rig = CameraRig::find(engine())) inventory = rig->inventory();
    WeaponController* weapon = inventory ? inventory->currentWeapon() : nullptr;
    return weapon ? weapon->damage : 0;
}

void WeaponEffects::restartEffect(GameObject* effect, const Vec3& position, const Vec3& normal) {
    if (!effect) return;
    // A zero normal gives no direction to turn to, so the effect then keeps its own rotation.
    const bool facing = glm::length(normal) > 1e-5f;
    if (effect->isTemplate()) {
        GameObject* copy =
            engine().instantiate(*effect, position, facing ? lookRotation(normal) : effect->transform().rotation());
        engine().destroy(copy, templateLifetime);
        return;
    }
    // Placed and turned before the restart, so that whatever starts on activation starts at the
    // new point.
    effect->transform().setPosition(position);
    if (facing) effect->transform().setRotation(lookRotation(normal));
    effect->setActive(false);
    effect->setActive(true);
}

void WeaponEffects::describe(ClassBuilder<WeaponEffects>& c) {
    c.field("defaultImpact", &WeaponEffects::defaultImpact);
    c.field("metalImpact", &WeaponEffects::metalImpact);
    c.field("bloodImpact", &WeaponEffects::bloodImpact);
    c.field("goreExplosion", &WeaponEffects::goreExplosion);
    c.field("explosion", &WeaponEffects::explosion);
    c.field("templateLifetime", &WeaponEffects::templateLifetime);
    c.looksUp(CameraRig::lookup());
}

}  // namespace duskfall
