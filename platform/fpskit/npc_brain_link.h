#pragma once
// NpcBrainLink: what the kit needs from an NPC brain (the game's `AI`). The brain
// inherits it next to Component and registers with the level's NpcRegistry when it is
// created; the registry's closest-target query and its mover of following NPCs, the
// NPC attack component and the impact handler's "Brian" route all work through it.
//
// Method names carry an `npc` prefix so they never collide with the brain's own
// fields of similar meaning (`factionNum`, `eyeHeight`, `target` ...).

#include <cstdint>

#include "platform/core/math.h"
#include "platform/physics/layers.h"

namespace duskfall {

class Component;
class Transform;

class NpcBrainLink {
public:
    virtual ~NpcBrainLink() = default;

    /// The brain component itself: its object, transform and enabled flag.
    virtual Component& npcComponent() = 0;

    // Read by the closest-target query.
    virtual int npcFaction() const = 0;
    virtual bool npcHuntsPlayer() const = 0;
    /// The NPC heard the player's gun fire: the player detection range is not reduced.
    virtual bool npcHeardPlayer() const = 0;
    /// Height of the NPC's eye above its position (world units).
    virtual float npcEyeHeight() const = 0;
    /// Factor on the player detection range while the player crouches (prone: × 0.75 more).
    virtual float npcSneakRangeMod() const = 0;

    // Read by the mover of following NPCs.
    virtual bool npcFollowsPlayer() const = 0;
    virtual bool npcOnOrderedMove() const = 0;
    virtual bool npcLeadsPlayer() const = 0;

    // Read by the NPC attack component.
    /// The current target (player body, lean object, NPC, prop), or null.
    virtual Transform* npcTarget() const = 0;
    /// Offset along the target's up axis to the point aimed at.
    virtual float npcTargetEyeHeight() const = 0;
    /// Layers the NPC's shot rays hit.
    virtual LayerMask npcSearchMask() const = 0;
    /// Knocked down (the health component's `down`): the NPC does not fire.
    virtual bool npcIsDown() const = 0;

    // Written by the kit.
    /// Sets the target, its brain (null for the player or a prop) and its eye height.
    virtual void npcSetTarget(Transform* target, NpcBrainLink* targetBrain, float targetEyeHeight) = 0;
    virtual void npcSetLastVisibleTargetPosition(const Vec3& position) = 0;
    /// The move-to order (`GoToPosition(position, runToPos)`).
    virtual void npcGoToPosition(const Vec3& position, bool runToPos) = 0;
    virtual void npcSetFollowsPlayer(bool follows) = 0;
    /// Speaks a move-to voice line; false when the NPC has none.
    virtual bool npcSpeakMoveTo() = 0;
    /// Sets the brain's `brian` flag (impacts on objects tagged "Brian").
    virtual void npcMarkBrian() = 0;
};

}  // namespace duskfall
