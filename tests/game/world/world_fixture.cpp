/*
 * Builds a running level for tests and assembles barrels, crates, walls and hittable dummies in it
 * from individual components. The constructor writes the store keys before the level is built,
 * registers the sound and mesh assets that barrel() and crate() later look up by name, then steps
 * one frame. The factories create their objects through the shared TestWorld and hand back raw
 * pointers into it, so a test has to step the world, as settle() does, before it relies on
 * colliders or started components.
 */
#include "tests/game/world/world_fixture.h"

#include "game/common/store_keys.h"
#include "game/enemies/ai.h"
#include "game/enemies/character_damage.h"
#include "game/enemies/location_damage.h"
#include "game/level/fps_player.h"
#include "game/world/breakable_object.h"
#include "game/world/explosive_object.h"
#include "game/world/mesh_exploder.h"
#include "platform/core/engine.h"
#include "platform/media/audio_clip.h"
#include "platform/media/audio_source.h"
#include "platform/media/mesh.h"
#include "platform/media/mesh_filter.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/text.h"

namespace duskfall::test {
namespace {

TestWorldOptions seeded(std::uint64_t seed) {
    TestWorldOptions options;
    options.seed = seed;
    return options;
}

}  // namespace

WorldLevel::WorldLevel(const std::map<std::string_view, int>& keys, std::uint64_t seed) : w(seeded(seed)) {
    // The app has the focus (else the pause menu opens after 3 s).
    w.setInt(std::string(keys::focus), 1);
    // Written after the focus default, so a test that passes keys::focus itself overrides the 1
    // set above.
    for (const auto& [key, value] : keys) w.setInt(std::string(key), value);
    level = buildLevel(w);
    // The KillPopups base is constructed before w and level exist, so its contents can only be
    // assigned here, once the level is built.
    KillPopups::operator=(addKillPopups(w, level));
    w.engine().assets().emplace<AudioClip>("blastSound").length = 1;
    Mesh& box = w.engine().assets().emplace<Mesh>("crateMesh", Mesh::box({0.5f, 0.5f, 0.5f}));
    box.recalculateBounds();
    w.frames(1);
}

// Dereferences the lookup unchecked: the constructor must have registered "crateMesh" first.
const Mesh& WorldLevel::crateMesh() { return *w.engine().assets().find<Mesh>("crateMesh"); }

ExplosiveObject* WorldLevel::barrel(const std::string& name, const Vec3& at) {
    GameObject* o = w.make(name);
    o->setLayer(layers::kProps);
    o->transform().setPosition(at);
    w.add<BoxCollider>(o)->setSize({0.8f, 0.8f, 0.8f});
    w.add<AudioSource>(o)->setClip(w.engine().assets().find<AudioClip>("blastSound"));
    w.add<MeshRenderer>(o);
    return w.add<ExplosiveObject>(o);
}

BreakableObject* WorldLevel::crate(const std::string& name, const Vec3& at) {
    GameObject* o = w.make(name);
    o->setLayer(layers::kProps);
    o->transform().setPosition(at);
    w.add<BoxCollider>(o)->setSize({0.5f, 0.5f, 0.5f});
    // Crates share the one mesh asset, so a change to it would show in all of them.
    w.add<MeshFilter>(o)->sharedMesh = &crateMesh();
    w.add<MeshRenderer>(o);
    w.add<MeshExploder>(o);
    return w.add<BreakableObject>(o);
}

Dummy WorldLevel::dummy(const std::string& name, const Vec3& at, float hitPoints) {
    Dummy d;
    d.object = w.make(name);
    // Kept inactive while it is put together, so that hit points, the spawned flag and the zone's
    // link to its AI are all in place before the components become active.
    d.object->setActive(false);
    d.object->setLayer(layers::kNpc);
    d.object->transform().setPosition(at);
    d.health = w.add<CharacterDamage>(d.object);
    d.health->initialHitPoints = hitPoints;
    AI* brain = w.add<AI>(d.object);
    brain->spawned = true;
    GameObject* head = w.make("Head", d.object);
    head->setLayer(layers::kNpc);
    head->transform().setLocalPosition({0, 1.7f, 0});
    w.add<SphereCollider>(head)->setRadius(0.2f);
    d.zone = w.add<LocationDamage>(head);
    d.zone->AIComponent = brain;
    d.object->setActive(true);
    return d;
}

GameObject* WorldLevel::wall(const std::string& name, const Vec3& at, const Vec3& size, int layer) {
    GameObject* o = w.make(name);
    o->setLayer(layer);
    o->transform().setPosition(at);
    w.add<BoxCollider>(o)->setSize(size);
    return o;
}

}  // namespace duskfall::test
