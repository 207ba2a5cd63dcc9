#pragma once
// NpcWorld: a small level for NPC brain tests. One TestWorld with physics and
// navigation installed, a 120 m square floor (a static box collider, baked into the
// navigation mesh at once), the player rig the brain looks for (the "FPS Player" object
// with its motor and body capsule on layer 11, the "Main Camera" rig, a weapon root with
// an inventory holding one carried gun) and the "NPC Manager" registry.
//
//   NpcWorld w;
//   AI* npc = w.addNpc({.position = {0, 0, 0}, .configure = [](AI& ai) { ai.factionNum = 2; }});
//   w.placePlayer({0, 0, 10});
//   w.seconds(2);
//
// NPCs are built on an inactive object and then activated, so their components wake up
// in order: agent, animation, attack, health, brain. The brain's fields are set by
// `configure` before its set-up runs. An NPC with `spawned` set stays inert until
// something calls `SpawnNPC`, which is how perception tests call `CanSeeTarget` on a
// brain whose routines do not run.

#include <functional>
#include <memory>
#include <string>

#include "game/enemies/ai.h"
#include "platform/core/math.h"
#include "tests/support/test_world.h"

namespace duskfall {
class Animation;
class CameraRig;
class CapsuleCollider;
class FPSPlayer;
class NavMeshAgent;
class Navigation;
class NpcAttack;
class NpcRegistry;
class Physics;
class PlayerMotor;
class WeaponController;
class WeaponInventory;
}  // namespace duskfall

namespace duskfall::test {

struct NpcSpec {
    Vec3 position{0, 0, 0};
    /// Degrees about the vertical; 0 faces +z.
    float yaw = 0;
    std::string name = "NPC";
    /// A legacy Animation with the clips "idle", "walk", "run" and "shoot" (1 s each).
    bool legacyAnimation = true;
    bool withAgent = true;
    bool withAttack = true;
    /// A CharacterDamage with `initialHitPoints`.
    bool withDamage = false;
    float initialHitPoints = 100;
    /// Runs on the brain before it is enabled.
    std::function<void(AI&)> configure;
};

struct NpcWorldOptions {
    /// "Level" in the store (walk speeds rise with it).
    int level = 0;
    /// A (disabled) FPSPlayer on the player object: `driving`, the Morva HUD.
    bool withPlayerState = false;
    /// The player's feet stand here.
    Vec3 playerPosition{0, 0, 40};
    /// Default: the suite's classes.
    std::shared_ptr<const ComponentRegistry> registry = nullptr;
};

class NpcWorld {
public:
    explicit NpcWorld(const NpcWorldOptions& options = {});
    ~NpcWorld();

    TestWorld& world() { return world_; }
    Engine& engine() { return world_.engine(); }
    double now() { return world_.time().time(); }
    void seconds(double s) { world_.seconds(s); }
    void frames(int n = 1) { world_.frames(n); }

    AI* addNpc(const NpcSpec& plan);
    /// A static box on layer 0 (blocks sight; not part of the baked mesh).
    GameObject* addWall(const Vec3& center, const Vec3& size);
    /// Puts the player's feet at `position` (the body capsule's centre is 1 m higher).
    void placePlayer(const Vec3& position);
    Vec3 playerPosition() const;
    /// Pulls the player's trigger now.
    void fireGun(bool silent = false);
    bool routineRunning(const AI& npc, std::string_view routine);

    Physics* physics = nullptr;
    Navigation* navigation = nullptr;
    GameObject* player = nullptr;
    PlayerMotor* motor = nullptr;
    CapsuleCollider* capsule = nullptr;
    GameObject* lean = nullptr;
    FPSPlayer* playerState = nullptr;
    CameraRig* rig = nullptr;
    WeaponInventory* inventory = nullptr;
    WeaponController* gun = nullptr;
    NpcRegistry* registry = nullptr;

private:
    TestWorld world_;
};

/// Components of an NPC made by NpcWorld::addNpc.
NavMeshAgent* agentOf(const AI& npc);
Animation* animationOf(const AI& npc);
NpcAttack* attackOf(const AI& npc);

/// Degrees between the NPC's forward axis and the horizontal direction to `point`.
float yawErrorTowards(const AI& npc, const Vec3& point);

}  // namespace duskfall::test
