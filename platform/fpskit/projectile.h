#pragma once
// Projectile: what a projectile weapon launches, on the copy of its template: arrows
// that stick where they hit, rockets that burst on impact, frag grenades that burst
// when their fuse runs out.
//
// Flight is simple ballistics in scaled time: each frame the projectile moves by its
// velocity (pulled down by `gravity`), and the segment it covers is ray cast on
// `rayMask` first, so a fast arrow never passes through a thin target.
//  - An impact without `explosive`: the hit goes through `routeHit` (hit_routing.h) as
//    the shooter's, with the weapon effects' impact; a confirmed NPC hit is reported to
//    the player state. With `stick` the arrow stays at the point, parented to what it
//    hit (so it moves with it); otherwise it is removed.
//  - `explosive`: a blast (`dealBlastDamage`, radius `blastRadius`, damage at the
//    centre = the launch damage) and the shared explosion effect, on impact or, with
//    a `fuseTime`, when the fuse ends (a grenade rests where it landed until then).
// `hit` and `hitTime` record the first impact (explosive objects read them). Left
// alone, a projectile removes itself `lifetime` seconds after launch.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/physics/physics_types.h"

namespace duskfall {

class Projectile : public Component {
public:
    float damage = 50;
    /// Downward acceleration (m/s²); 0 flies straight.
    float gravity = 0;
    /// Layers it hits; default every layer but ignore-raycast and the player.
    LayerMask rayMask = masks::kPlayerRays;
    bool stick = true;
    bool explosive = false;
    float blastRadius = 5;
    float blastForce = 10;
    /// Seconds from launch to the burst of an explosive; 0 bursts on impact.
    float fuseTime = 0;
    float lifetime = 10;

    // State.
    Vec3 velocity{0, 0, 0};
    bool hit = false;
    double hitTime = -10;
    bool fromPlayer = false;
    bool exploded = false;

    /// Sets it flying (the weapon that fired calls this on the fresh copy).
    void launch(const Vec3& initialVelocity, float launchDamage, Transform* shooter, bool byPlayer);

    void update() override;

    static void describe(ClassBuilder<Projectile>& c);

private:
    void fly(float dt);
    void impact(GameObject& target, const Vec3& point, const Vec3& normal, Rigidbody* body);
    void explode();
    Ref<Transform> shooter_;
    double launchTime_ = 0;
    bool launched_ = false;
    bool resting_ = false;
};

}  // namespace duskfall
