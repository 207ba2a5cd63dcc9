/*
 * Entering the trigger and taking damage both lead into detonate(), which latches `detonated`,
 * deals the blast, shows the explosion and removes the object.
 */
#include "platform/fpskit/land_mine.h"

#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/hit_routing.h"
#include "platform/fpskit/weapon_effects.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"

namespace duskfall {

void LandMine::detonate() {
    if (detonated) return;
    // Set first: the blast reaches this mine's own damage entry too.
    detonated = true;
    Blast blast;
    blast.center = transform().position();
    blast.radius = blastRadius;
    blast.damage = damage;
    blast.force = blastForce;
    blast.attacker = &transform();
    dealBlastDamage(engine(), blast);
    // With no camera rig or no effects on it, only the explosion visual is skipped; the damage has
    // already been dealt.
    if (CameraRig* rig = CameraRig::find(engine()))
        if (WeaponEffects* fx = rig->effects()) fx->playExplosion(blast.center);
    // Removal comes last because the blast names this mine's transform as its attacker.
    destroy(&gameObject());
}

void LandMine::applyDamage(float amount) {
    // The mine keeps no health: an amount of 0.1 sets it off just as 100 does, while zero or less
    // does nothing.
    if (amount > 0) detonate();
}

void LandMine::onTriggerEnter(Collider& other) {
    const GameObject& o = other.gameObject();
    if (o.compareTag(tags::kPlayer) || o.layer() == layers::kNpc) detonate();
}

void LandMine::describe(ClassBuilder<LandMine>& c) {
    c.field("damage", &LandMine::damage);
    c.field("blastRadius", &LandMine::blastRadius);
    c.field("blastForce", &LandMine::blastForce);
    c.method("detonate", &LandMine::detonate);
    c.looksUp(CameraRig::lookup());
}

}  // namespace duskfall
