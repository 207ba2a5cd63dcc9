#pragma once
// DamageZone: a trigger that hurts what enters it (fire, an electric floor, a blade
// trap). Each collider that enters takes `damage` through `routeHit` (hit_routing.h),
// so the player, NPCs, breakable props and explosives each answer as they would a
// hit; the zone is no shooter, and props it breaks are not broken "by an NPC".

#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace duskfall {

class DamageZone : public Component {
public:
    float damage = 10;

    void onTriggerEnter(Collider& other) override;

    static void describe(ClassBuilder<DamageZone>& c);
};

}  // namespace duskfall
