#include "game/enemies/npc_spawner.h"

#include <algorithm>
#include <cstdint>

#include "game/common/store_keys.h"
#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "game/level/wave_manager.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layers.h"

namespace duskfall {

namespace {

// Spawns draw among the first five templates.
constexpr int templateChoices = 5;
// Ordinary spawned NPCs: 200 damage points, as they lose 1000 x each hit's damage.
constexpr float plainHitPoints = 200000;
constexpr std::int64_t hitPointsPerDifficulty = 1000000;
constexpr int swatFaction = 2;
constexpr double delayupSeconds = 10;

}  // namespace

void NPCSpawner::awake() {
    spawnTime = -1024;
    // A box on the spawner marks its area; it must not block shots or bodies.
    if (auto* box = getComponent<BoxCollider>()) {
        box->setTrigger(true);
        gameObject().setLayer(layers::kIgnoreRaycast);
    }
}

void NPCSpawner::update() {
    dropVanishedNpcs();
    pauseSpawning = static_cast<int>(Npcs.size()) >= maxActiveNpcs;
    if (pauseSpawning) return;
    if (time().time() <= spawnTime + spawnDelay) return;

    const auto r = static_cast<std::size_t>(random().range(0, templateChoices));
    Spawn(r < NpcObjects.size() ? NpcObjects[r].get() : nullptr);
}

void NPCSpawner::Spawn(GameObject* npcTemplate) {
    if (!npcTemplate) return;
    const Vec3 position = spawnPosition();
    GameObject* npc = engine().instantiate(*npcTemplate, position, transform().rotation(), stagingArea());
    NPCInstance = npc;
    AI* brain = npc->getComponent<AI>();
    if (!brain) brain = npc->getComponentInChildren<AI>(true);
    if (brain) {
        Npcs.emplace_back(brain);
        prepareBrain(*brain);
    }
    // Waking up runs the brain's set-up; `spawned` is already set, so the set-up
    // leaves the start to `SpawnNPC` below and the NPC gets exactly one behaviour.
    engine().reparent(*npc, nullptr, true);
    if (brain) {
        setHitPoints(*brain);  // after waking: enabling resets the health to the scene value
        brain->SpawnNPC();
    }
    spawnTime = static_cast<float>(time().time());
    spawnedNpcAmt += 1;
}

GameObject* NPCSpawner::stagingArea() {
    if (!staging_) {
        staging_ = engine().createObject("NPCSpawner staging");
        staging_->setActive(false);
    }
    return staging_.get();
}

void NPCSpawner::dropVanishedNpcs() {
    // An NPC removed without dying (its random-spawn roll, a scene event) never
    // reports back; its empty handle must not hold a place on the list for good.
    std::erase_if(Npcs, [](const Ref<AI>& entry) { return !entry; });
}

Vec3 NPCSpawner::spawnPosition() {
    // The draw happens only for robot spawners, so other spawners leave the
    // random sequence as it is.
    if (robot && random().range(0, 2) == 1 && robot2) return robot2->position();
    return transform().position();
}

void NPCSpawner::setHitPoints(AI& brain) {
    // Robots (unless also aliens) and swat troopers keep their templates' health.
    const bool plainRobot = brain.robot && !brain.alien;
    if (plainRobot || brain.swat) return;
    auto* health = brain.gameObject().getComponent<CharacterDamage>();
    if (!health) return;
    health->hitPoints = plainHitPoints;
    const int difficulty = prefs().getInt(keys::Difficulty);
    if (difficulty >= 1) health->hitPoints = static_cast<float>(difficulty * hitPointsPerDifficulty);
}

void NPCSpawner::prepareBrain(AI& brain) {
    brain.NPCSpawnerComponent = this;
    if (huntPlayer) brain.huntPlayer = true;
    if (brain.swat) brain.factionNum = swatFaction;
    brain.spawned = true;
    brain.waypointGroup = waypointGroup;
    brain.firstWaypoint = firstWaypoint;
    brain.walkOnPatrol = false;  // run to the first waypoint
    brain.standWatch = false;
}

void NPCSpawner::UnregisterSpawnedNPC(AI* NpcAI) {
    if (!NpcAI) return;
    auto it = std::find_if(Npcs.begin(), Npcs.end(), [NpcAI](const Ref<AI>& entry) { return entry.get() == NpcAI; });
    // A second report for the same NPC finds nothing and counts nothing.
    if (it == Npcs.end()) return;
    Npcs.erase(it);
    if (WaveManagerComponent && WaveManagerComponent->enabled()) WaveManagerComponent->killedNpcs += 1;
}

Routine NPCSpawner::delayup() {
    co_await wait(delayupSeconds);
    if (GameObject* parent = gameObject().parent()) parent->setActive(false);
}

void NPCSpawner::describe(ClassBuilder<NPCSpawner>& c) {
    c.field("WaveManagerComponent", &NPCSpawner::WaveManagerComponent);
    c.field("NpcObjects", &NPCSpawner::NpcObjects);
    c.field("spawnDelay", &NPCSpawner::spawnDelay);
    c.field("spawnTime", &NPCSpawner::spawnTime);
    c.field("NPCInstance", &NPCSpawner::NPCInstance);
    c.field("Npcs", &NPCSpawner::Npcs);
    c.field("timeLeft", &NPCSpawner::timeLeft);
    c.field("waypointGroup", &NPCSpawner::waypointGroup);
    c.field("firstWaypoint", &NPCSpawner::firstWaypoint);
    c.field("AIcomponent", &NPCSpawner::AIcomponent);
    c.field("unlimitedSpawning", &NPCSpawner::unlimitedSpawning);
    c.field("huntPlayer", &NPCSpawner::huntPlayer);
    c.field("maxActiveNpcs", &NPCSpawner::maxActiveNpcs);
    c.field("NpcsToSpawn", &NPCSpawner::NpcsToSpawn);
    c.field("spawnedNpcAmt", &NPCSpawner::spawnedNpcAmt);
    c.field("pauseSpawning", &NPCSpawner::pauseSpawning);
    c.field("robot", &NPCSpawner::robot);
    c.field("robot2", &NPCSpawner::robot2);
    c.field("assault", &NPCSpawner::assault);
    c.method("Spawn", &NPCSpawner::Spawn);
    c.method("UnregisterSpawnedNPC", &NPCSpawner::UnregisterSpawnedNPC);
    c.method("delayup", &NPCSpawner::delayup);
}

}  // namespace duskfall
