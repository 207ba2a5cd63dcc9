#pragma once
// NPCSpawner: keeps a level topped up with enemies.
//
// Every frame it checks its live list: while fewer than `maxActiveNpcs` brains are on
// it and `spawnDelay` seconds have passed since the last spawn, it copies one of its
// first five templates at its own position (robots: half of the time at `robot2`),
// configures the new brain (route, hunting, hit points by "Difficulty" and kind,
// faction) and starts it with `AI::SpawnNPC`. The copy is configured before it wakes
// up, so the brain's own set-up sees `spawned` and does not start a behaviour of its
// own next to the one `SpawnNPC` starts.
//
// Deaths come back through `UnregisterSpawnedNPC`, called by the NPC's health
// component when it dies. The first report for a brain removes it from the list and,
// while the level's wave manager is enabled, raises that manager's `killedNpcs`; a
// second report for the same brain finds nothing and counts nothing.
//
// Ownership: the spawner owns its list of weak handles; the NPCs belong to the scene.
// An NPC destroyed without reporting its death (no kill is counted for it) drops off
// the list at the next spawn check, so it does not hold a place for good.
//
// Times are seconds of scaled game time.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class AI;
class WaveManager;

class NPCSpawner : public Component {
public:
    /// The level's wave manager; its `killedNpcs` is raised on each death.
    Ref<duskfall::WaveManager> WaveManagerComponent;
    /// NPC templates; spawns draw among the first five.
    std::vector<Ref<GameObject>> NpcObjects;
    /// Seconds between two spawns.
    float spawnDelay = 30;
    /// Game time of the last spawn.
    float spawnTime = -1024;
    /// The most recently created NPC.
    Ref<GameObject> NPCInstance;
    /// Brains of the spawner's NPCs that are alive, oldest first.
    std::vector<Ref<AI>> Npcs;
    /// Present in the scene data; the spawner does not read it.
    float timeLeft = 0;
    /// Route handed to each NPC, and its 1-based first point.
    Ref<Transform> waypointGroup;
    int firstWaypoint = 1;
    /// Present in the scene data; the spawner does not read it.
    Ref<AI> AIcomponent;
    /// Present in the scene data (the wave manager writes it); the spawner does not read it.
    bool unlimitedSpawning = true;
    /// Spawned NPCs hunt the player.
    bool huntPlayer = false;
    /// Live NPCs allowed at once.
    int maxActiveNpcs = 10;
    /// Present in the scene data (the wave manager writes it); the spawner does not read it.
    int NpcsToSpawn = 1000;
    /// NPCs created so far.
    int spawnedNpcAmt = 0;
    /// Recomputed every frame: the live list is full.
    bool pauseSpawning = false;
    /// Half of the spawns use `robot2`.
    bool robot = false;
    /// Alternate spawn point for robots.
    Ref<Transform> robot2;
    /// Present in the scene data; the spawner does not read it.
    bool assault = false;

    /// Creates and starts one NPC from `npcTemplate`; nothing when it is null or has
    /// no brain.
    void Spawn(GameObject* npcTemplate);
    /// A spawned NPC died: drop its brain from the live list and count the kill.
    void UnregisterSpawnedNPC(AI* NpcAI);
    /// Waits 10 s and deactivates the spawner's parent object.
    Routine delayup();

    void awake() override;
    void update() override;

    static void describe(ClassBuilder<NPCSpawner>& c);

private:
    void dropVanishedNpcs();
    Vec3 spawnPosition();
    /// An inactive holder: copies are made under it, so that they wake up only once
    /// the brain knows it was spawned.
    GameObject* stagingArea();
    void prepareBrain(AI& brain);
    void setHitPoints(AI& brain);

    Ref<GameObject> staging_;
};

}  // namespace duskfall
