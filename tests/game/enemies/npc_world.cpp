/*
 * Builds the level that the NPC tests run in, then adds NPCs and walls to it on request. The
 * constructor works in a fixed order: physics and navigation, the clips, the floor and its bake,
 * then the player, the weapons, the camera rig and the registry. The public pointers it fills
 * refer to objects made through the TestWorld member, and the later calls work through them.
 * Moving the player or adding a wall syncs physics at once, so a test can query the new layout
 * without running a frame.
 */
#include "tests/game/enemies/npc_world.h"

#include <cmath>

#include "game/common/store_keys.h"
#include "game/enemies/character_damage.h"
#include "game/level/fps_player.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/kit_names.h"
#include "platform/fpskit/npc_attack.h"
#include "platform/fpskit/npc_registry.h"
#include "platform/fpskit/player_motor.h"
#include "platform/fpskit/weapon_controller.h"
#include "platform/fpskit/weapon_inventory.h"
#include "platform/media/animation.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_registry.h"
#include "platform/nav/navigation.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_registry.h"

namespace duskfall::test {

namespace {

// The floor is centred on the origin and reaches from -60 to 60 on x and z; positions beyond that
// have no floor or navigation mesh under them.
constexpr float kFloorSize = 120;
// Read both by the constructor, which creates the assets, and by addNpc, which finds them by name,
// so a clip added here reaches both.
const char* const kClips[] = {"idle", "walk", "run", "shoot"};

}  // namespace

NpcWorld::NpcWorld(const NpcWorldOptions& options) : world_(TestWorldOptions{.registry = options.registry}) {
    Engine& e = engine();
    installPhysics(e);
    installNavigation(e);
    physics = e.findModule<Physics>();
    navigation = e.findModule<Navigation>();
    // Stored before the player or an NPC exists, so components that read the level while waking
    // already find it.
    e.prefs().setInt(keys::Level, options.level);

    for (const char* clip : kClips) e.assets().emplace<AnimationClip>(clip).length = 1;

    // Coarse voxels: the floor is flat, and a fine bake costs more than the tests.
    NavMeshSettings coarse = navigation->settings();
    // At 0.25 m a cell, the 120 m floor is 480 cells along each side. The settings are a copy, so
    // they take effect only through setSettings, which has to come before the bake.
    coarse.cellSize = 0.25f;
    coarse.cellHeight = 0.1f;
    navigation->setSettings(coarse);
    GameObject* floor = world_.make("Floor");
    // The box is 1 m thick, so a centre at -0.5 puts its top at y = 0, the height where feet
    // stand.
    floor->transform().setPosition({0, -0.5f, 0});
    world_.add<BoxCollider>(floor)->setSize({kFloorSize, 1, kFloorSize});
    // Baked while the floor is the only collider, which keeps the player's capsule out of the
    // mesh. Walls added later do not change it, so paths run straight through them.
    navigation->bake();

    player = world_.make("FPS Player");
    player->setTag(tags::kPlayer);
    player->setLayer(layers::kPlayer);
    capsule = world_.add<CapsuleCollider>(player);
    // The player object's origin is at the feet; the body's centre lies 1 m above it.
    capsule->setCenter({0, 1, 0});
    motor = world_.add<PlayerMotor>(player);
    motor->capsule = capsule;
    lean = world_.make("Lean", player);
    lean->transform().setLocalPosition({0, 1.6f, 0});
    motor->leanObj = &lean->transform();
    if (options.withPlayerState) {
        // A plain holder of `driving` and `morvas`: its level-start and frame steps stay off.
        playerState = world_.add<FPSPlayer>(player);
        playerState->setEnabled(false);
    }

    GameObject* weapons = world_.make("Weapons");
    GameObject* gunObj = world_.make("Gun", weapons);
    gun = world_.add<WeaponController>(gunObj);
    gun->haveWeapon = true;
    inventory = world_.add<WeaponInventory>(weapons);
    // The list has one entry, so the current weapon number must be 0 to select the gun.
    inventory->weaponOrder = {gunObj};
    inventory->currentWeaponNumber = 0;

    GameObject* camera = world_.make(fpskit_names::mainCamera);
    rig = world_.add<CameraRig>(camera);
    rig->playerObj = player;
    rig->weaponObj = weapons;
    rig->followPlayer = false;

    registry = world_.add<NpcRegistry>(world_.make(fpskit_names::npcManager));
    placePlayer(options.playerPosition);
}

NpcWorld::~NpcWorld() = default;

AI* NpcWorld::addNpc(const NpcSpec& plan) {
    GameObject* npc = world_.make(plan.name);
    // Switched off before the components are added, so that none of them wakes until the object is
    // complete.
    npc->setActive(false);
    npc->setLayer(layers::kNpc);
    npc->transform().setPosition(plan.position);
    npc->transform().setRotation(eulerRotation({0, plan.yaw, 0}));
    if (plan.withAgent) world_.add<NavMeshAgent>(npc);
    if (plan.legacyAnimation) {
        Animation* animation = world_.add<Animation>(npc);
        for (const char* clip : kClips) animation->addClip(engine().assets().find<AnimationClip>(clip));
    }
    if (plan.withAttack) world_.add<NpcAttack>(npc);
    if (plan.withDamage) {
        auto* damage = world_.add<CharacterDamage>(npc);
        damage->initialHitPoints = plan.initialHitPoints;
    }
    AI* ai = world_.add<AI>(npc);
    // The sibling components are already attached, so the callback can also reach them through the
    // NPC's object.
    if (plan.configure) plan.configure(*ai);
    npc->setActive(true);
    return ai;
}

GameObject* NpcWorld::addWall(const Vec3& center, const Vec3& size) {
    GameObject* wall = world_.make("Wall");
    wall->transform().setPosition(center);
    world_.add<BoxCollider>(wall)->setSize(size);
    physics->syncTransforms();
    return wall;
}

void NpcWorld::placePlayer(const Vec3& position) {
    player->transform().setPosition(position);
    // Lets physics queries see the capsule at its new place before the next frame.
    if (physics) physics->syncTransforms();
}

Vec3 NpcWorld::playerPosition() const { return player->transform().position(); }

// Only stamps the gun with the current time; no shot is simulated. The silent flag is written on
// each call, so an earlier silent shot does not carry over.
void NpcWorld::fireGun(bool silent) {
    gun->shootStartTime = engine().time().time();
    gun->silentShots = silent;
}

bool NpcWorld::routineRunning(const AI& npc, std::string_view routine) {
    return engine().isRoutineRunning(npc, routine);
}

NavMeshAgent* agentOf(const AI& npc) { return npc.gameObject().getComponent<NavMeshAgent>(); }
Animation* animationOf(const AI& npc) { return npc.gameObject().getComponent<Animation>(); }
NpcAttack* attackOf(const AI& npc) { return npc.gameObject().getComponent<NpcAttack>(); }

// Both directions are flattened, so a difference in height does not count. An NPC at the origin
// facing +z gives 90 for the point (2, 0, 0). The point must be off the NPC's vertical axis, or no
// direction is left to measure.
float yawErrorTowards(const AI& npc, const Vec3& point) {
    Vec3 to = point - npc.transform().position();
    to.y = 0;
    Vec3 forward = npc.transform().forward();
    forward.y = 0;
    return angleBetween(forward, to);
}

}  // namespace duskfall::test
