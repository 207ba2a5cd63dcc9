// Physics service costs through our API next to the same work done straight on Bullet
// (the API's overhead is the ratio of each pair): stepping many bodies, ray and sphere
// casts and overlap spheres against one level, and a frame of a level where some
// colliders move (the API pays its transform sync there). Both sides build the same
// shapes with the same margins and cast the same rays (the same unit directions, to
// the last bit); the counters (hits, their summed distances, overlaps found, the mean
// position after the step) show that both did the same work.
//
// The bare-Bullet cases need Bullet's headers on the include path (the bench target
// linked with duskfall::bullet, or -isystem /usr/include/bullet); without them only
// the API cases are built.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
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

// Per-iteration averages for the counters that show both sides did the same work.
void countPerIteration(benchmark::State& state, const char* name, double total) {
    state.counters[name] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}

// Bullet keeps a box's margin inside the box; the API gives thin boxes a thinner one.
// Both sides use this rule, so that they answer alike at the edges.
float boxMargin(const Vec3& size) { return std::clamp(std::min({size.x, size.y, size.z}) * 0.25f, 1e-4f, 0.04f); }

// The frame of the moving level: every tenth crate slides to and fro.
constexpr int kMoverEvery = 10;
constexpr int kFrameCasts = 100;
constexpr float kFrameStep = 1.0f / 60.0f;
Vec3 moverOffset(int crate, long frame) {
    return {0.5f * std::sin(0.1f * static_cast<float>(frame) + static_cast<float>(crate)), 0, 0};
}

// The step scene: a floor and n balls rolling on it, 900 a layer (30 x 30). With one
// layer both sides end in the same state (meanX); a second layer drops balls on the
// first, where the two agree to the bit for about a hundred steps and then part by a
// last-bit difference that the stacked contacts grow: meanX differs by a few per cent.
constexpr int kStepFrames = 300;
constexpr float kBallAngularDrag = 0.05f;  // the API's default angular drag
Vec3 ballStart(int i) {
    const int layer = i / 900;
    return {-60.0f + 4.0f * static_cast<float>(i % 30), 1.0f + static_cast<float>(layer),
            -60.0f + 4.0f * static_cast<float>((i / 30) % 30)};
}
const Vec3 kBallVelocity{1, 0, 0.5f};

// The level through the API; with `movers`, every tenth crate is a kinematic body and
// its transform and place are listed there.
std::unique_ptr<Engine> levelEngine(std::vector<std::pair<Transform*, Vec3>>* movers = nullptr) {
    auto engine = std::make_unique<Engine>(EngineOptions{});
    installPhysics(*engine);
    int i = 0;
    for (const LevelBox& b : levelBoxes()) {
        GameObject* o = engine->createObject("Crate");
        o->transform().setPosition(b.at);
        o->addComponent<BoxCollider>()->setSize(b.size);
        if (movers && i > 0 && i % kMoverEvery == 0) {
            o->addComponent<Rigidbody>()->setKinematic(true);
            movers->emplace_back(&o->transform(), b.at);
        }
        ++i;
    }
    engine->module<Physics>().syncTransforms();
    return engine;
}

void BM_StepBodies_Api(benchmark::State& state) {
    Engine engine{EngineOptions{}};
    installPhysics(engine);
    GameObject* floor = engine.createObject("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->setSize({200, 1, 200});
    const int n = static_cast<int>(state.range(0));
    std::vector<Transform*> balls;
    for (int i = 0; i < n; ++i) {
        GameObject* o = engine.createObject("Ball");
        o->transform().setPosition(ballStart(i));
        o->addComponent<SphereCollider>();
        o->addComponent<Rigidbody>()->setVelocity(kBallVelocity);
        balls.push_back(&o->transform());
    }
    Physics& physics = engine.module<Physics>();
    for (auto _ : state) physics.simulate(kFrameStep);
    double x = 0;
    for (const Transform* t : balls) x += t->position().x;
    state.counters["meanX"] = x / n;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StepBodies_Api)->Arg(900)->Arg(1000)->Iterations(kStepFrames)->Unit(benchmark::kMillisecond);

void BM_Raycast_Api(benchmark::State& state) {
    auto engine = levelEngine();
    Physics& physics = engine->module<Physics>();
    const auto list = rays();
    long hits = 0;
    double distance = 0;
    for (auto _ : state)
        for (const Ray& r : list)
            if (const auto hit = physics.raycast({.origin = r.origin, .direction = r.direction, .maxDistance = 60})) {
                ++hits;
                distance += hit->distance;
            }
    countPerIteration(state, "hits", static_cast<double>(hits));
    countPerIteration(state, "distance", distance);
    state.SetItemsProcessed(state.iterations() * kCasts);
}
BENCHMARK(BM_Raycast_Api)->Unit(benchmark::kMicrosecond);

void BM_SphereCast_Api(benchmark::State& state) {
    auto engine = levelEngine();
    Physics& physics = engine->module<Physics>();
    const auto list = rays();
    long hits = 0;
    double distance = 0;
    for (auto _ : state)
        for (const Ray& r : list)
            if (const auto hit = physics.sphereCast(
                    {.origin = r.origin, .radius = 0.3f, .direction = r.direction, .maxDistance = 60})) {
                ++hits;
                distance += hit->distance;
            }
    countPerIteration(state, "hits", static_cast<double>(hits));
    countPerIteration(state, "distance", distance);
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
    countPerIteration(state, "hits", static_cast<double>(total));
    state.SetItemsProcessed(state.iterations() * kCasts);
}
BENCHMARK(BM_RaycastAll_Api)->Unit(benchmark::kMicrosecond);

constexpr float kOverlapRadius = 1.5f;

void BM_OverlapSphere_Api(benchmark::State& state) {
    auto engine = levelEngine();
    Physics& physics = engine->module<Physics>();
    const auto list = rays();
    std::vector<Collider*> found;
    std::size_t total = 0;
    for (auto _ : state)
        for (const Ray& r : list) total += physics.overlapSphere({.center = r.origin, .radius = kOverlapRadius}, found);
    countPerIteration(state, "found", static_cast<double>(total));
    state.SetItemsProcessed(state.iterations() * kCasts);
}
BENCHMARK(BM_OverlapSphere_Api)->Unit(benchmark::kMicrosecond);

// One frame of a level where 40 of its 401 crates (kinematic bodies) move: the movers
// are placed, the world steps (the API reads its transforms first), then the frame's
// rays.
void BM_MovingLevelFrame_Api(benchmark::State& state) {
    std::vector<std::pair<Transform*, Vec3>> movers;
    auto engine = levelEngine(&movers);
    Physics& physics = engine->module<Physics>();
    const auto list = rays();
    long frame = 0, hits = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t m = 0; m < movers.size(); ++m)
            movers[m].first->setPosition(movers[m].second + moverOffset(static_cast<int>(m), frame));
        physics.simulate(kFrameStep);
        for (int c = 0; c < kFrameCasts; ++c) {
            const Ray& r = list[static_cast<std::size_t>(c)];
            hits += physics.raycast({.origin = r.origin, .direction = r.direction, .maxDistance = 60}).has_value();
        }
    }
    state.counters["movers"] = static_cast<double>(movers.size());
    countPerIteration(state, "hits", static_cast<double>(hits));
}
BENCHMARK(BM_MovingLevelFrame_Api)->Iterations(600)->Unit(benchmark::kMicrosecond);

#ifdef DUSKFALL_BENCH_BARE_BULLET
btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
btTransform at(const Vec3& p) { return btTransform(btQuaternion::getIdentity(), bt(p)); }

// Bullet set up as our physics world runs it: a static object's bounds are computed
// once and it stays in the broadphase's settled tree (by default every step hands them
// over again and moves it among the moving objects). Kinematic bodies, static-flagged
// too, are still updated every step: ours hands over a moved one's bounds in its sync,
// this world has no sync.
struct SettledStaticsWorld final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!o->isActive()) continue;
            const bool fixed = o->isStaticObject() && !o->isKinematicObject();
            if (fixed && o->getUserIndex3() == 1) continue;
            updateSingleAabb(o);
            if (fixed) o->setUserIndex3(1);
        }
    }
};

struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SettledStaticsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    BareWorld() { world.setGravity(btVector3(0, -9.81f, 0)); }
    ~BareWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    btBoxShape* box(const Vec3& size) {
        auto shape = std::make_unique<btBoxShape>(bt(size * 0.5f));
        shape->setMargin(boxMargin(size));
        auto* raw = shape.get();
        shapes.push_back(std::move(shape));
        return raw;
    }
    btCollisionObject* addStatic(btCollisionShape* shape, const Vec3& p) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setWorldTransform(at(p));
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
        return objects.back().get();
    }
    // A body as the API builds one: its shape in a compound, mass 0 for a kinematic one.
    btRigidBody* addBody(btCollisionShape* shape, const Vec3& p, float mass) {
        auto compound = std::make_unique<btCompoundShape>(false, 1);
        compound->addChildShape(btTransform::getIdentity(), shape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) compound->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        info.m_startWorldTransform = at(p);
        shapes.push_back(std::move(compound));
        auto body = std::make_unique<btRigidBody>(info);
        auto* raw = body.get();
        if (mass == 0) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        // Bullet files a kinematic body with the static ones, which never pair with it;
        // the API pairs everything but static with static.
        const int group = mass == 0 ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
        world.addRigidBody(raw, group, btBroadphaseProxy::AllFilter);
        objects.push_back(std::move(body));
        return raw;
    }
};

// The level straight in Bullet: one static object per box (the movers kinematic bodies).
struct BareLevel : BareWorld {
    std::vector<std::pair<btRigidBody*, Vec3>> movers;

    explicit BareLevel(bool moversKinematic = false) {
        int i = 0;
        for (const LevelBox& b : levelBoxes()) {
            if (moversKinematic && i > 0 && i % kMoverEvery == 0)
                movers.emplace_back(addBody(box(b.size), b.at, 0), b.at);
            else addStatic(box(b.size), b.at);
            ++i;
        }
        // No updateAabbs here: it would widen every broadphase leaf (the contact threshold
        // makes the box no longer fit the leaf it was added with, and an update pads it
        // by half its size), and rays passing that close to a box meet Bullet's ray-box
        // cast, which then reports hits on the face's plane beside the box. The API adds
        // its colliders at their place and leaves their leaves tight.
    }

    /// The distance to the nearest hit, or nothing.
    std::optional<float> raycast(const Ray& r) {
        // The direction made unit length the way the API does, to the last bit.
        const btVector3 from = bt(r.origin), to = bt(r.origin + normalizedOrZero(r.direction) * 60.0f);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        if (!cb.hasHit()) return std::nullopt;
        return cb.m_closestHitFraction * 60.0f;
    }
};

void BM_StepBodies_Bare(benchmark::State& state) {
    BareWorld w;
    w.addStatic(w.box({200, 1, 200}), {0, -0.5f, 0});
    const int n = static_cast<int>(state.range(0));
    auto* ball = new btSphereShape(0.5f);
    w.shapes.emplace_back(ball);
    std::vector<btRigidBody*> balls;
    for (int i = 0; i < n; ++i) {
        btRigidBody* b = w.addBody(ball, ballStart(i), 1);
        b->setLinearVelocity(bt(kBallVelocity));
        balls.push_back(b);
    }
    for (auto _ : state) {
        // The same angular drag the API applies before each step.
        for (btRigidBody* b : balls)
            b->setAngularVelocity(b->getAngularVelocity() * std::max(0.0f, 1 - kBallAngularDrag * kFrameStep));
        w.world.stepSimulation(kFrameStep, 0, kFrameStep);
    }
    double x = 0;
    for (const btRigidBody* b : balls) x += b->getWorldTransform().getOrigin().x();
    state.counters["meanX"] = x / n;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StepBodies_Bare)->Arg(900)->Arg(1000)->Iterations(kStepFrames)->Unit(benchmark::kMillisecond);

void BM_Raycast_Bare(benchmark::State& state) {
    BareLevel level;
    const auto list = rays();
    long hits = 0;
    double distance = 0;
    for (auto _ : state)
        for (const Ray& r : list)
            if (const auto d = level.raycast(r)) {
                ++hits;
                distance += *d;
            }
    countPerIteration(state, "hits", static_cast<double>(hits));
    countPerIteration(state, "distance", distance);
    state.SetItemsProcessed(state.iterations() * kCasts);
}
BENCHMARK(BM_Raycast_Bare)->Unit(benchmark::kMicrosecond);

// Whether the probe overlaps the object (contact points at or below zero distance).
struct TouchTest final : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) touching = true;
        return 0;
    }
};

// The nearest hit of a sweep, leaving out what the sphere overlaps where it starts (hits
// at about distance 0 that are overlaps there), as the API's casts do.
struct SweepSkippingStartOverlaps final : btCollisionWorld::ClosestConvexResultCallback {
    btCollisionWorld* world;
    btCollisionObject* probe;
    float length;

    SweepSkippingStartOverlaps(btCollisionWorld& w, btCollisionObject& p, const btVector3& from, const btVector3& to,
                               float sweptLength)
        : ClosestConvexResultCallback(from, to), world(&w), probe(&p), length(sweptLength) {}

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction * length <= 1e-3f) {
            TouchTest touch;
            world->contactPairTest(probe, const_cast<btCollisionObject*>(r.m_hitCollisionObject), touch);
            if (touch.touching) return m_closestHitFraction;
        }
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

void BM_SphereCast_Bare(benchmark::State& state) {
    BareLevel level;
    const auto list = rays();
    constexpr float kRadius = 0.3f, kMax = 60;
    btSphereShape sphere(kRadius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    long hits = 0;
    double distance = 0;
    for (auto _ : state)
        for (const Ray& r : list) {
            // Swept one radius further, as the API does, and hits past the distance dropped.
            const btVector3 from = bt(r.origin), to = bt(r.origin + normalizedOrZero(r.direction) * (kMax + kRadius));
            probe.setWorldTransform(at(r.origin));
            SweepSkippingStartOverlaps cb(level.world, probe, from, to, kMax + kRadius);
            level.world.convexSweepTest(&sphere, at(r.origin), btTransform(btQuaternion::getIdentity(), to), cb, 0);
            const float d = cb.m_closestHitFraction * cb.length;
            if (!cb.hasHit() || d > kMax) continue;
            ++hits;
            distance += d;
        }
    countPerIteration(state, "hits", static_cast<double>(hits));
    countPerIteration(state, "distance", distance);
    state.SetItemsProcessed(state.iterations() * kCasts);
}
BENCHMARK(BM_SphereCast_Bare)->Unit(benchmark::kMicrosecond);

// Every object a ray crosses, into a vector kept from ray to ray, nearest first: what
// the API's all-hits ray does (Bullet's own all-hits callback grows four arrays a ray).
struct AllHits final : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        float fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        m_collisionObject = r.m_collisionObject;
        hits.push_back({r.m_collisionObject, r.m_hitFraction, r.m_hitNormalLocal});
        return m_closestHitFraction;
    }
};

void BM_RaycastAll_Bare(benchmark::State& state) {
    BareLevel level;
    const auto list = rays();
    AllHits cb;
    std::size_t total = 0;
    for (auto _ : state)
        for (const Ray& r : list) {
            const btVector3 from = bt(r.origin), to = bt(r.origin + normalizedOrZero(r.direction) * 60.0f);
            cb.hits.clear();
            cb.m_closestHitFraction = 1;
            cb.m_collisionObject = nullptr;
            level.world.rayTest(from, to, cb);
            std::sort(cb.hits.begin(), cb.hits.end(),
                      [](const AllHits::Hit& x, const AllHits::Hit& y) { return x.fraction < y.fraction; });
            total += cb.hits.size();
        }
    countPerIteration(state, "hits", static_cast<double>(total));
    state.SetItemsProcessed(state.iterations() * kCasts);
}
BENCHMARK(BM_RaycastAll_Bare)->Unit(benchmark::kMicrosecond);

// The objects a probe overlaps, each once.
struct OverlapList final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    std::vector<const btCollisionObject*> found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObject* other =
            w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        if (std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
        return 0;
    }
};

void BM_OverlapSphere_Bare(benchmark::State& state) {
    BareLevel level;
    const auto list = rays();
    btSphereShape sphere(kOverlapRadius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    OverlapList cb;
    cb.probe = &probe;
    std::size_t total = 0;
    for (auto _ : state)
        for (const Ray& r : list) {
            probe.setWorldTransform(at(r.origin));
            cb.found.clear();
            level.world.contactTest(&probe, cb);
            total += cb.found.size();
        }
    countPerIteration(state, "found", static_cast<double>(total));
    state.SetItemsProcessed(state.iterations() * kCasts);
}
BENCHMARK(BM_OverlapSphere_Bare)->Unit(benchmark::kMicrosecond);

void BM_MovingLevelFrame_Bare(benchmark::State& state) {
    BareLevel level(true);
    const auto list = rays();
    long frame = 0, hits = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t m = 0; m < level.movers.size(); ++m)
            level.movers[m].first->setWorldTransform(
                at(level.movers[m].second + moverOffset(static_cast<int>(m), frame)));
        level.world.stepSimulation(kFrameStep, 0, kFrameStep);
        for (int c = 0; c < kFrameCasts; ++c) hits += level.raycast(list[static_cast<std::size_t>(c)]).has_value();
    }
    state.counters["movers"] = static_cast<double>(level.movers.size());
    countPerIteration(state, "hits", static_cast<double>(hits));
}
BENCHMARK(BM_MovingLevelFrame_Bare)->Iterations(600)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
}  // namespace duskfall

BENCHMARK_MAIN();
