// The flow components as a scene file names them: fields and references by name.

#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/enemies/npc_spawner.h"
#include "game/level/final.h"
#include "game/level/levels.h"
#include "game/level/wave_manager.h"
#include "platform/core/engine.h"
#include "tests/game/support/flow_helpers.h"

namespace duskfall::test {
namespace {

// Spawner and Waves refer to each other by object name, and Spawner comes first, so its reference
// names an object that appears later in the file. The Win panel is authored inactive, while Cover0
// has no active field.
constexpr const char* kWaveScene = R"({
  "templates": [
    { "name": "Zombie", "components": [ { "type": "AI" },
        { "type": "CharacterDamage", "fields": { "initialHitPoints": 100 } } ] }
  ],
  "objects": [
    { "name": "Spawner", "position": [2, 0, 3], "components": [
        { "type": "NPCSpawner", "fields": {
            "WaveManagerComponent": "Waves",
            "NpcObjects": [ {"template": "Zombie"}, {"template": "Zombie"}, {"template": "Zombie"},
                            {"template": "Zombie"}, {"template": "Zombie"} ],
            "maxActiveNpcs": 2, "robot": false, "robot2": null } } ] },
    { "name": "Waves", "components": [
        { "type": "AudioSource" },
        { "type": "WaveManager", "fields": {
            "NpcSpawners": [ "Spawner" ],
            "waves": [ { "NpcCounts": [6], "NpcLoads": [0], "NpcDelay": [12], "NpcTypes": [0] } ],
            "warmupTime": 5, "alien": true } } ] },
    { "name": "Screen", "components": [ { "type": "Levels", "fields": { "Button00": "Cover0" } } ] },
    { "name": "Cover0" },
    { "name": "Win", "active": false, "components": [
        { "type": "Final", "fields": { "win": true, "WaveManager": "Waves", "win1button": null } } ] }
  ]
})";

// Follows the values across components: count 6 and delay 12 are written on the wave manager and
// read back from the spawner. The spawner's own limit of 2 active NPCs must have become 1 after
// the first frame.
TEST(FlowSceneFileTest, ASceneFileWiresSpawnerWaveManagerScreenAndPanel) {
    TestWorld w;
    w.setInt(keys::Easy, 1);
    w.defineSceneJson("Wave", kWaveScene);
    w.loadScene("Wave");
    w.frames(1);

    auto* spawner = w.find("Spawner")->getComponent<NPCSpawner>();
    auto* waves = w.find("Waves")->getComponent<WaveManager>();
    EXPECT_EQ(spawner->WaveManagerComponent.get(), waves);
    EXPECT_EQ(spawner->NpcsToSpawn, 6);
    EXPECT_FLOAT_EQ(spawner->spawnDelay, 12);
    EXPECT_EQ(spawner->maxActiveNpcs, 1) << "alien wave with zombies chosen";
    ASSERT_EQ(spawner->Npcs.size(), 1u);
    EXPECT_EQ(spawner->NPCInstance->transform().position(), (Vec3{2, 0, 3}));

    // Calling the spawner directly, with no damage dealt, tests the link alone: the kill count can
    // reach 1 only if the spawner passes the call on to its wave manager.
    spawner->UnregisterSpawnedNPC(spawner->Npcs.front().get());
    EXPECT_EQ(waves->killedNpcs, 1);

    // Cover0 and Win are both inactive here, hence the lookup that includes inactive objects. The
    // panel's reference to Waves has to resolve even so.
    EXPECT_FALSE(w->findIncludingInactive("Cover0")->activeSelf());
    auto* panel = w->findIncludingInactive("Win")->getComponent<Final>();
    EXPECT_EQ(panel->WaveManager.get(), waves);
    EXPECT_TRUE(panel->win);
}

}  // namespace
}  // namespace duskfall::test
