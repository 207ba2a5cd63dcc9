#pragma once
// LandMine: a mine on a trigger collider. It goes off when the player (tag "Player")
// or an NPC (layer 13) enters its trigger, or when a hit reaches it (its plain damage
// entry, so a shot or another blast sets it off). Going off is a blast
// (`dealBlastDamage`: `blastRadius`, `damage` at the centre, `blastForce`) plus the
// weapon effects' shared explosion at the mine, and the mine's removal. It goes off
// once; hits that arrive while it is going off do nothing.

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/fpskit/hit_receivers.h"

namespace duskfall {

class LandMine : public Component, public DamageReceiver {
public:
    float damage = 200;
    float blastRadius = 5;
    float blastForce = 10;
    bool detonated = false;

    void detonate();
    void applyDamage(float amount) override;
    void onTriggerEnter(Collider& other) override;

    static void describe(ClassBuilder<LandMine>& c);
};

}  // namespace duskfall
