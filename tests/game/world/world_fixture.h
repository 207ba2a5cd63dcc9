#pragma once
// WorldLevel: the shared level fixture with the pieces world-object tests place in it:
// explosive barrels, breakable props with a mesh exploder, an inert NPC with one hit
// zone, the player state's two "+N" pop-ups (text two levels down, as the HUD has it).
//
//   WorldLevel l({{keys::FREEMODE, 1}});     // store keys before the level loads
//   ExplosiveObject* a = l.barrel("A", {0, 0.5f, 20});
//   a->ApplyDamage(100);
//   l.w.seconds(0.3);
//
// Objects are placed 20 m and more in front of the player (at the origin) unless a
// test puts them nearer. Physics is installed; `settle()` runs the frames in which
// new colliders join and the components start.

#include <map>
#include <string>
#include <string_view>

#include "tests/game/support/damage_world.h"
#include "tests/game/support/level_fixture.h"
#include "tests/support/test_world.h"

namespace duskfall {
class AI;
class BreakableObject;
class CharacterDamage;
class ExplosiveObject;
class LocationDamage;
class Mesh;
class Text;
}  // namespace duskfall

namespace duskfall::test {

struct Dummy {
    GameObject* object = nullptr;
    CharacterDamage* health = nullptr;
    LocationDamage* zone = nullptr;
};

class WorldLevel : public KillPopups {
public:
    explicit WorldLevel(const std::map<std::string_view, int>& keys = {}, std::uint64_t seed = 20240611);

    TestWorld w;
    LevelRig level;

    /// A barrel on layer 0: box collider (0.8 m), audio source with a 1 s clip,
    /// mesh renderer, ExplosiveObject with its defaults.
    ExplosiveObject* barrel(const std::string& name, const Vec3& at);
    /// A crate on layer 0: box collider (0.5 m), a box mesh, a mesh exploder, the prop.
    BreakableObject* crate(const std::string& name, const Vec3& at);
    /// An inert NPC (layer 13) with `hitPoints` and a head zone (sphere collider) 1.7 m up.
    Dummy dummy(const std::string& name, const Vec3& at, float hitPoints = 100);
    /// A box on `layer` that can stand between a blast and a target.
    GameObject* wall(const std::string& name, const Vec3& at, const Vec3& size, int layer = 0);
    /// Two frames: colliders join, components start.
    void settle() { w.frames(2); }
    /// The 0.5 m box mesh the crates show.
    const Mesh& crateMesh();

    int getInt(std::string_view key) { return w.getInt(std::string(key)); }
};

}  // namespace duskfall::test
