#pragma once
// NpcRegistry: the level's list of NPC brains, on the object "NPC Manager". Every
// brain (NpcBrainLink, npc_brain_link.h) appends itself when it is created and
// removes itself at death; the list holds weak handles, so a destroyed NPC simply
// drops out.
//
// Closest-target query (`findClosestTarget`), for a brain that sees and hears nothing:
//  - candidates are the registered NPCs other than the caller, active in the scene,
//    closer to the caller than the range; the nearest wins. Faction 1 takes factions
//    2 and 3, faction 2 takes 1 and 3, faction 3 takes 1 and 2, any other none;
//  - for a caller not of faction 1 the player wins when nearer than the nearest
//    candidate and nearer than the detection range: the range, × the caller's sneak
//    factor while the player crouches, × sneak factor × 0.75 while prone, unreduced
//    once the caller heard the player. A hunting caller always takes the player;
//  - player chosen: target = the player object's transform, eye height = a quarter of
//    the body capsule's height, no target brain. NPC chosen: target = its transform,
//    its brain, its eye height, last visible position = its position + its up × its
//    eye height. Nothing chosen: the caller is left as it was.
//
// Mover of following NPCs (`moveFollowingNpcs`), for the player's move command: every
// NPC of faction 1 that does not lead the player and follows the player or is on an
// ordered move gets `GoToPosition(position, run)` and stops following; the first of
// them that has a move-to voice line speaks it.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace duskfall {

class CameraRig;
class NpcBrainLink;

class NpcRegistry : public Component {
public:
    /// Appends a brain (once; a second add is ignored).
    void add(NpcBrainLink& brain);
    /// Removes a brain; nothing when it is not registered.
    void remove(NpcBrainLink& brain);
    /// The registered brains that still exist, in registration order.
    std::vector<NpcBrainLink*> npcs() const;
    /// Calls `visit` with each of them, in the same order, without a list.
    template <class F>
    void forEachNpc(F&& visit) const {
        for (const Entry& e : entries_)
            if (e.component) visit(*e.brain);
    }
    bool contains(const NpcBrainLink& brain) const;

    /// The query above. `caller` is the brain's object, `position` where it stands.
    void findClosestTarget(GameObject& caller, NpcBrainLink& brain, const Vec3& position, float range, int faction);
    /// The mover above; returns how many NPCs were sent.
    int moveFollowingNpcs(const Vec3& position);

    /// True when an NPC of faction `attacker` takes one of faction `target` as a target.
    static bool factionsFight(int attacker, int target);

    static void describe(ClassBuilder<NpcRegistry>& c);

private:
    struct Entry {
        Ref<Component> component;  // liveness of the brain
        NpcBrainLink* brain = nullptr;
    };
    /// The nearest enemy NPC closer than `range`, and its distance.
    NpcBrainLink* nearestEnemy(const NpcBrainLink& caller, const Vec3& position, float range, int faction,
                               float& distanceOut) const;
    bool playerWins(const NpcBrainLink& caller, CameraRig& rig, const Vec3& position, float range,
                    float nearestNpc) const;
    /// The player's camera rig ("Main Camera"), kept between queries.
    CameraRig* cameraRig() const;
    std::vector<Entry> entries_;
    mutable Ref<CameraRig> rig_;
};

}  // namespace duskfall
