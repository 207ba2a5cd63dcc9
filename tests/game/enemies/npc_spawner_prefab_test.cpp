// A spawner whose template is a prefab instance: each spawn is a whole new copy of the
// instance, with the instance's overrides, its "./" references pointing into the copy
// and the prefab's own template shared by every copy.

#include <gtest/gtest.h>

#include "game/common/store_keys.h"
#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "game/enemies/location_damage.h"
#include "game/enemies/npc_spawner.h"
#include "platform/core/engine.h"
#include "tests/support/test_world.h"

namespace duskfall::test {
namespace {

// The "./" on Head resolves to the root of the copy, not to Head itself: the test expects the
// root's AI there. Faction 3 and multiplier 3 differ from the values the level sets, so a lost
// override would be seen.
constexpr const char* kWalker = R"({
  "name": "Walker", "layer": 13,
  "templates": [ { "name": "Remains", "components": [ { "type": "Marker", "fields": { "value": 5 } } ] } ],
  "components": [
    { "type": "AI", "fields": { "factionNum": 3 } },
    { "type": "CharacterDamage", "fields": { "initialHitPoints": 100, "deadReplacement": { "template": "Remains" },
                                             "m_animationObj": "./" } } ],
  "children": [
    { "name": "Head", "components": [ { "type": "LocationDamage", "fields": { "AIComponent": "./", "damageMultiplier": 3 } } ] }
  ] })";

// Overrides are keyed by path within the prefab: "" is the root and "Head" the child. Layer 13 is
// not overridden and must come through from the prefab. The wave asks for 6 NPCs, more than the 2
// allowed alive, so the live limit is what stops the spawning.
constexpr const char* kLevel = R"({
  "templates": [
    { "prefab": "Walker", "name": "Zombie",
      "overrides": { "": { "AI": { "factionNum": 2 } }, "Head": { "LocationDamage": { "damageMultiplier": 4 } } } }
  ],
  "objects": [
    { "name": "Spawner", "position": [2, 0, 3], "components": [
        { "type": "NPCSpawner", "fields": {
            "WaveManagerComponent": "Waves",
            "NpcObjects": [ {"template": "Zombie"}, {"template": "Zombie"}, {"template": "Zombie"},
                            {"template": "Zombie"}, {"template": "Zombie"} ],
            "spawnDelay": 1, "maxActiveNpcs": 2 } } ] },
    { "name": "Waves", "components": [
        { "type": "AudioSource" },
        { "type": "WaveManager", "fields": {
            "NpcSpawners": [ "Spawner" ],
            "waves": [ { "NpcCounts": [6], "NpcLoads": [0], "NpcDelay": [1], "NpcTypes": [0] } ],
            "warmupTime": 0 } } ] }
  ] })";

TEST(NpcSpawnerPrefab, EachSpawnIsANewCopyOfTheInstanceTemplate) {
    TestWorld w;
    w.setInt(keys::Easy, 1);
    // The prefab must be defined before the scene loads, because the scene's template refers to it
    // by name.
    w.definePrefabJson("Walker", kWalker);
    w.defineSceneJson("Wave", kLevel);
    w.loadScene("Wave");
    w.seconds(3);

    auto* spawner = w.find("Spawner")->getComponent<NPCSpawner>();
    ASSERT_EQ(spawner->Npcs.size(), 2u) << "two spawns a second apart, then the live list is full";
    const GameObject* remains = nullptr;
    // Remains is declared inside the prefab, yet it is looked up among the scene's templates. The
    // pointer found here is compared with each copy's deadReplacement, which would differ if every
    // spawn cloned it.
    for (const GameObject* t : w->activeScene()->templates)
        if (t->name() == "Remains") remains = t;
    ASSERT_NE(remains, nullptr);

    for (const Ref<AI>& brain : spawner->Npcs) {
        ASSERT_TRUE(brain);
        GameObject& npc = brain->gameObject();
        EXPECT_FALSE(npc.isTemplate());
        EXPECT_EQ(npc.name(), "Zombie");
        EXPECT_EQ(npc.layer(), 13);
        EXPECT_EQ(brain->factionNum, 2) << "the instance's override";
        auto* health = npc.getComponent<CharacterDamage>();
        ASSERT_NE(health, nullptr);
        EXPECT_EQ(health->m_animationObj.get(), &npc) << "\"./\" of the prefab points at the copy";
        EXPECT_EQ(&health->deadReplacement->gameObject(), remains) << "the prefab's template, shared";
        ASSERT_EQ(npc.children().size(), 1u);
        auto* head = npc.children()[0]->getComponent<LocationDamage>();
        ASSERT_NE(head, nullptr);
        // Must be the brain of this very copy; a reference left on the template or on the other
        // spawn would fail here.
        EXPECT_EQ(head->AIComponent.get(), brain.get());
        EXPECT_FLOAT_EQ(head->damageMultiplier, 4);
    }
    // The loop would also pass if both entries named the same object, so this rules that out.
    EXPECT_NE(&spawner->Npcs[0]->gameObject(), &spawner->Npcs[1]->gameObject());
}

}  // namespace
}  // namespace duskfall::test
