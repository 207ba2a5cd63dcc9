#include "platform/fpskit/npc_registry.h"

#include <algorithm>
#include <limits>

#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/kit_names.h"
#include "platform/fpskit/npc_brain_link.h"
#include "platform/fpskit/player_motor.h"

namespace duskfall {

namespace {
// A brain still worth considering: not destroyed, on an object that is in play.
bool inPlay(NpcBrainLink& brain) {
    const Component& c = brain.npcComponent();
    return !c.isDestroying() && c.gameObject().activeInHierarchy();
}
}  // namespace

void NpcRegistry::add(NpcBrainLink& brain) {
    if (contains(brain)) return;
    entries_.push_back({&brain.npcComponent(), &brain});
}

void NpcRegistry::remove(NpcBrainLink& brain) {
    std::erase_if(entries_, [&](const Entry& e) { return e.brain == &brain || !e.component; });
}

bool NpcRegistry::contains(const NpcBrainLink& brain) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.component && e.brain == &brain; });
}

std::vector<NpcBrainLink*> NpcRegistry::npcs() const {
    std::vector<NpcBrainLink*> out;
    for (const Entry& e : entries_)
        if (e.component) out.push_back(e.brain);
    return out;
}

bool NpcRegistry::factionsFight(int attacker, int target) {
    if (attacker < 1 || attacker > 3) return false;
    return target >= 1 && target <= 3 && target != attacker;
}

NpcBrainLink* NpcRegistry::nearestEnemy(const NpcBrainLink& caller, const Vec3& position, float range, int faction,
                                        float& distanceOut) const {
    NpcBrainLink* best = nullptr;
    distanceOut = std::numeric_limits<float>::infinity();
    // The entries in place (a query runs for every idle brain every second), in
    // registration order: the first of equally near candidates wins. The side is
    // tested first, as it rules out most entries at the least cost.
    for (const Entry& e : entries_) {
        if (!e.component) continue;
        NpcBrainLink* npc = e.brain;
        if (npc == &caller || !factionsFight(faction, npc->npcFaction()) || !inPlay(*npc)) continue;
        const float d = distance(position, npc->npcComponent().transform().position());
        if (d < range && d < distanceOut) {
            best = npc;
            distanceOut = d;
        }
    }
    return best;
}

CameraRig* NpcRegistry::cameraRig() const {
    // The rig found last stands while it is alive, in play and still the object the
    // lookup names; otherwise it is looked up again (a level reload, a new camera).
    if (rig_) {
        const GameObject& o = rig_->gameObject();
        if (!rig_->isDestroying() && !o.isDestroying() && o.activeInHierarchy() && o.name() == fpskit_names::mainCamera)
            return rig_.get();
    }
    rig_ = CameraRig::find(engine());
    return rig_.get();
}

bool NpcRegistry::playerWins(const NpcBrainLink& caller, CameraRig& rig, const Vec3& position, float range,
                             float nearestNpc) const {
    if (!rig.playerObj) return false;
    const float d = distance(position, rig.playerObj->transform().position());
    float detection = range;
    if (!caller.npcHeardPlayer())
        if (PlayerMotor* motor = rig.motor()) {
            if (motor->prone) detection *= caller.npcSneakRangeMod() * 0.75f;
            else if (motor->crouched) detection *= caller.npcSneakRangeMod();
        }
    return d < nearestNpc && d < detection;
}

void NpcRegistry::findClosestTarget(GameObject& caller, NpcBrainLink& brain, const Vec3& position, float range,
                                    int faction) {
    (void)caller;  // the brain stands for its object; kept for callers that pass both
    float nearest = 0;
    NpcBrainLink* npc = nearestEnemy(brain, position, range, faction, nearest);
    CameraRig* rig = cameraRig();
    const bool havePlayer = rig && rig->playerObj;
    const bool takePlayer =
        havePlayer && (brain.npcHuntsPlayer() || (faction != 1 && playerWins(brain, *rig, position, range, nearest)));
    if (takePlayer) {
        PlayerMotor* motor = rig->motor();
        brain.npcSetTarget(&rig->playerObj->transform(), nullptr, motor ? motor->capsuleHeight() * 0.25f : 0.0f);
        return;
    }
    if (!npc) return;
    Transform& t = npc->npcComponent().transform();
    brain.npcSetTarget(&t, npc, npc->npcEyeHeight());
    brain.npcSetLastVisibleTargetPosition(t.position() + t.up() * npc->npcEyeHeight());
}

int NpcRegistry::moveFollowingNpcs(const Vec3& position) {
    int sent = 0;
    bool spoke = false;
    for (NpcBrainLink* npc : npcs()) {
        if (npc->npcFaction() != 1 || npc->npcLeadsPlayer()) continue;
        if (!npc->npcFollowsPlayer() && !npc->npcOnOrderedMove()) continue;
        npc->npcGoToPosition(position, true);
        npc->npcSetFollowsPlayer(false);
        if (!spoke) spoke = npc->npcSpeakMoveTo();
        ++sent;
    }
    return sent;
}

void NpcRegistry::describe(ClassBuilder<NpcRegistry>& c) {
    (void)c;
    c.looksUp(CameraRig::lookup());
}

}  // namespace duskfall
