#pragma once
// DamageWorld: a level (the shared level fixture) with NPCs built for damage tests.
//
//   DamageWorld w({{keys::SurvivalMode, 1}});   // store keys set before the level loads
//   Npc z = w.addNpc({.hitPoints = 200000});
//   z.health->ApplyDamage(150, ...);
//
// NPCs are inert: their brains are marked `spawned`, so nothing starts their
// behaviour, and they carry no agent. Each NPC has a legacy Animation with the clips
// "gshot", "die", "standup" and "crawling" (1 s each) unless asked otherwise. With
// `bodies` >= 2 it gets that many child rigid bodies with box colliders: a ragdoll
// rig. The player state's two kill popups ("ScorePopup", "ScoreMorvaPopup") carry
// their text two levels down, as the HUD does.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "tests/game/support/level_fixture.h"
#include "tests/support/test_world.h"

namespace duskfall::test {

struct NpcOptions {
    std::string name = "Zombie";
    Vec3 position{0, 0, 5};
    float hitPoints = 100;
    /// Child rigid bodies ("Bone0" ...); 2 or more make a ragdoll rig.
    int bodies = 0;
    bool withAnimation = true;
    /// Runs on the brain and the health component before the NPC is enabled.
    std::function<void(AI&)> brain = nullptr;
    std::function<void(CharacterDamage&)> health = nullptr;
};

struct Npc {
    GameObject* object = nullptr;
    AI* brain = nullptr;
    CharacterDamage* health = nullptr;
    Animation* animation = nullptr;
};

/// Who lands a killing hit in the table-driven cases.
enum class Killer { Player, Explosion, Npc };

/// The kill popups (each with its text on the first child of its first child) and
/// their text widgets.
struct KillPopups {
    GameObject* scorePopup = nullptr;
    GameObject* scoreMorvaPopup = nullptr;
    Text* scoreText = nullptr;
    Text* scoreMorvaText = nullptr;
};

/// Makes the kill popups, hidden, and hands them to the level's player state.
KillPopups addKillPopups(TestWorld& w, const LevelRig& level);

class DamageWorld : public KillPopups {
public:
    explicit DamageWorld(const std::map<std::string_view, int>& keys = {}, std::uint64_t seed = 20240611);

    TestWorld w;
    LevelRig level;

    Npc addNpc(const NpcOptions& options = {});
    /// A brain-only attacker of `faction` (no health), for NPC-on-NPC hits.
    AI* addAttacker(int faction, const Vec3& position = {0, 0, -5});

    /// A hit from the player's gun: attacker = the player object.
    void playerHit(CharacterDamage& health, float damage, bool isExplosion = false);
    /// A hit from another NPC's attack.
    void npcHit(CharacterDamage& health, AI& attacker, float damage);
    /// A hit from `killer`: the player's gun, a blast of the player's, or a faction-3 NPC.
    void hitBy(Killer killer, CharacterDamage& health, float damage);

    int getInt(std::string_view key) { return w.getInt(std::string(key)); }
    void setInt(std::string_view key, int v) { w.setInt(std::string(key), v); }
};

/// The clip names recorded on an Animation, in order ("Play:gshot" ...).
std::vector<std::string> animationCalls(const Animation& animation);

}  // namespace duskfall::test
