// Physics service costs: stepping many bodies, and casts through our API next to the
// same casts made straight on Bullet against the same level (the API's overhead is
// the ratio of the two).
//
// The bare-Bullet cases need Bullet's headers on the include path (the bench target
// linked with duskfall::bullet, or -isystem /usr/include/bullet); without them only
// the API cases are built.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

#if __has_include(<btBulletDynamicsCommon.h>)
#include <btBulletDynamicsCommon.h>
#define DUSKFALL_BENCH_BARE_BULLET 1
#endif

namespace duskfall {
namespace {

constexpr int kCasts = 1000;

// A 100 x 100 m level: a floor and a 20 x 20 grid of crates of varied sizes.
struct LevelBox {
    Vec3 at;
    Vec3 size;
};

std::vector<LevelBox> levelBoxes() {
    std::vector<LevelBox> boxes{{{0, -0.5f, 0}, {100, 1, 100}}};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> size(0.5f, 3.0f);
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            const Vec3 s{size(rng), size(rng), size(rng)};
            boxes.push_back(
                {{-47.5f + 5.0f * static_cast<float>(i), s.y * 0.5f, -47.5f + 5.0f * static_cast<float>(j)}, s});
        }
    return boxes;
}

struct Ray {
    Vec3 origin;
    Vec3 direction;
};

std::vector<Ray> rays() {
    std::vector<Ray> out;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-45, 45), dir(-1, 1), height(0.3f, 2.5f);
    for (int i = 0; i < kCasts; ++i) {
        Vec3 d{dir(rng), dir(rng) * 0.2f, dir(rng)};
        out.push_back({{pos(rng), height(rng), pos(rng)}, glm::normalize(d)});
    }
    return out;
}

std::unique_ptr<Engine> levelEngine() {
    auto engine = std::make_unique<Engine>(EngineOptions{});
    installPhysics(*engine);
    for (const LevelBox& b : levelBoxes()) {
        GameObject* o = engine->createObject("Crate");
        o->transform().setPosition(b.at);
        o->addComponent<BoxCollider>()->setSize(b.size);
    }
    engine->module<Physics>().syncTransforms();
    return engine;
}

void BM_StepBodies(benchmark::State& state) {
    Engine engine{EngineOptions{}};
    installPhysics(engine);
    GameObject* floor = engine.createObject("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->setSize({200, 1, 200});
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* o = engine.createObject("Ball");
        const int layer = i / 900;  // 900 balls a layer, 30 x 30
        o->transform().setPosition({-60.0f + 4.0f * static_cast<float>(i % 30), 1.0f + static_cast<float>(layer),
                                    -60.0f + 4.0f * static_cast<float>((i / 30) % 30)});
        o->addComponent<SphereCollider>();
        o->addComponent<Rigidbody>()->setVelocity({1, 0, 0.5f});
    }
    Physics& physics = engine.module<Physics>();
    for (auto _ : state) physics.simulate(0.02);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StepBodies)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Raycast_Api(benchmark::State& state) {
    auto engine = levelEngine();
    Physics& physics = engine->module<Physics>();
    const auto list = rays();
    int hits = 0;
    for (auto _ : state)
        for (const Ray& r : list)
            hits += physics.raycast({.origin = r.origin, .direction = r.direction, .maxDistance = 60}).has_value();
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kCasts);
}
BENCHMARK(BM_Raycast_Api)->Unit(benchmark::kMicrosecond);

void BM_SphereCast_Api(benchmark::State& state) {
    auto engine = levelEngine();
    Physics& physics = engine->module<Physics>();
    const auto list = rays();
    int hits = 0;
    for (auto _ : state)
        for (const Ray& r : list)
            hits +=
                physics.sphereCast({.origin = r.origin, .radius = 0.3f, .direction = r.direction, .maxDistance = 60})
                    .has_value();
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kCasts);
}
BENCHMARK(BM_SphereCast_Api)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll_Api(benchmark::State& state) {
    auto engine = levelEngine();
    Physics& physics = engine->module<Physics>();
    const auto list = rays();
    std::vector<RaycastHit> hits;
    std::size_t total = 0;
    for (auto _ : state)
        for (const Ray& r : list)
            total += physics.raycastAll({.origin = r.origin, .direction = r.direction, .maxDistance = 60}, hits);
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * kCasts);
}
BENCHMARK(BM_RaycastAll_Api)->Unit(benchmark::kMicrosecond);

#ifdef DUSKFALL_BENCH_BARE_BULLET
// The same level straight in Bullet: one static object per box in a dynamics world.
struct BareLevel {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    BareLevel() {
        for (const LevelBox& b : levelBoxes()) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.at.x, b.at.y, b.at.z)));
            world.addCollisionObject(o.get());
            objects.push_back(std::move(o));
        }
        world.updateAabbs();
    }
};

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }

void BM_Raycast_Bare(benchmark::State& state) {
    BareLevel level;
    const auto list = rays();
    int hits = 0;
    for (auto _ : state)
        for (const Ray& r : list) {
            const btVector3 from = bt(r.origin), to = bt(r.origin + r.direction * 60.0f);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            level.world.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kCasts);
}
BENCHMARK(BM_Raycast_Bare)->Unit(benchmark::kMicrosecond);

void BM_SphereCast_Bare(benchmark::State& state) {
    BareLevel level;
    const auto list = rays();
    btSphereShape sphere(0.3f);
    int hits = 0;
    for (auto _ : state)
        for (const Ray& r : list) {
            const btVector3 from = bt(r.origin), to = bt(r.origin + r.direction * 60.3f);
            btCollisionWorld::ClosestConvexResultCallback cb(from, to);
            level.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), cb, 0);
            hits += cb.hasHit();
        }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kCasts);
}
BENCHMARK(BM_SphereCast_Bare)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
}  // namespace duskfall

BENCHMARK_MAIN();
