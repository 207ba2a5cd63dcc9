#pragma once
// BreakableObject: a prop (crate, bottle, furniture) that breaks when damaged.
//
// Damage comes through the kit's hit routing (the player's weapons, projectiles,
// grenades, mines, damage zones, NPC gunfire) and from explosive objects' blasts. At 0
// hit points the prop breaks once: "Explode" goes to the object and its children (the
// mesh exploder spawns the flying pieces), the player's smash sound plays, the level
// score "GoldLevel" rises by 50, 100 or 150 with a "+N" pop-up (not in free mode or
// survival, not after the level ended, not for a robot's part), bullet time may start,
// and the prop is destroyed at the end of the frame. A prop broken by NPC gunfire uses
// the quieter sound and the other pop-up, and never starts bullet time.
//
// Props of robots and cars (`robot`, `car`) stay attached to their owner and keep
// their rigid body; every other prop leaves its parent when created, so that nothing
// it was grouped under moves or removes it.
//
// Without the player state (`fpsplayer`) a break ends after the "Explode" message and
// the prop stays.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/fpskit/hit_receivers.h"

namespace duskfall {

class FPSPlayer;
class GameObject;
class Transform;

class BreakableObject : public Component, public PropDamageReceiver {
public:
    /// Every prop has 50: the component sets it when it starts.
    float hitPoints = 50;
    bool broken = false;
    Ref<Transform> myTransform;
    /// Chance (0..1) that a break by the player or a blast starts bullet time.
    float sloMoKillChance = 0.5f;
    /// Part of a robot: no points, stays attached.
    bool robot = false;
    /// Part of a car: stays attached.
    bool car = false;
    Ref<GameObject> playerObj;
    Ref<FPSPlayer> fpsplayer;
    /// Detached from its parent when created (and so keeps its rigid body).
    bool moveobj = false;

    /// Takes damage; breaks at 0. `ismorva`: the damage is an NPC's gunfire.
    void ApplyDamage(float damage, bool ismorva);
    /// Breaks the prop after damage by the player or a blast.
    void StartExplosion();
    /// Breaks the prop when an NPC broke it.
    void StartExplosionMorva();

    void awake() override;
    void start() override;

    // PropDamageReceiver (the kit's hit routing).
    void applyPropDamage(float damage, bool ismorva) override { ApplyDamage(damage, ismorva); }

    static void describe(ClassBuilder<BreakableObject>& c);

private:
    /// "ApplyDamage" by name (scene events): damage that is not an NPC's gunfire.
    void applyDamageByName(float damage) { ApplyDamage(damage, false); }
    void breakApart(bool byNpc);
    bool awardsPoints() const;
    void awardPoints(GameObject* popup);
};

}  // namespace duskfall
