#pragma once
// Private to platform/physics: the Bullet records behind the Physics API, shared by
// the world (physics_world.cpp: records, shapes, poses), the step (physics_step.cpp:
// fixed steps, triggers, ignores) and the queries (physics_queries.cpp). Only those
// files include it; Bullet stays out of every public header.
//
// A collider's shape lives either in its rigid body's compound shape or in a
// collision object of its own (static colliders, triggers, concave meshes). Bullet
// objects carry a user index telling the two apart and a user pointer to the record.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/physics.h"

namespace duskfall {

namespace detail {

// How Bullet objects are told apart: the user index of a collision object.
inline constexpr int kColliderObject = 1;  // a collider of its own (static, trigger, concave mesh)
inline constexpr int kBodyObject = 2;      // a rigid body holding its colliders in a compound

struct BodySlot;

struct ColliderSlot {
    Collider* collider = nullptr;
    std::uint64_t id = 0;  // join order, for a repeatable event order
    int layer = 0;
    bool trigger = false;
    Vec3 builtScale{1, 1, 1};
    bool shapeDirty = true;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    // Where the shape lives: in `body`'s compound (in the order of its `colliders`), or in an object
    // of its own.
    BodySlot* body = nullptr;
    std::unique_ptr<btCollisionObject> own;
    // The Rigidbody the collider belongs to (for trigger rules and posing), whether or
    // not its shape is in that body's compound.
    Rigidbody* attached = nullptr;
    btTransform lastPose = btTransform::getIdentity();
};

struct BodySlot {
    Rigidbody* body = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<ColliderSlot*> colliders;
    bool dirty = true;
    Vec3 lastWrittenPosition{0, 0, 0};
    Quat lastWrittenRotation{1, 0, 0, 0};
    // How far movePosition / moveRotation moved a kinematic body since the last step:
    // the step gives it the matching velocity, so that contacts push (and carry) what it
    // meets. Setting the transform instead teleports it.
    bool sweeping = false;
    Vec3 kinematicMove{0, 0, 0};
    Quat kinematicTurn{1, 0, 0, 0};
};

inline btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 glmv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat glmq(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// The collider behind a hit on object `o`; `child` is the compound child index.
inline ColliderSlot* hitSlot(const btCollisionObject* o, int child) {
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderSlot*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    auto* body = static_cast<BodySlot*>(o->getUserPointer());
    if (child < 0 || child >= static_cast<int>(body->colliders.size())) return nullptr;
    return body->colliders[static_cast<std::size_t>(child)];
}

}  // namespace detail

using detail::BodySlot;
using detail::ColliderSlot;

struct Physics::World {
    struct Dispatcher final : btCollisionDispatcher {
        Dispatcher(btCollisionConfiguration* config, World& w) : btCollisionDispatcher(config), world(w) {}
        World& world;
    };
    // Pairs worth keeping in the broadphase: all but two plain static colliders (user
    // index 2 marks objects that move or trigger). The finer rules run each step in
    // nearCallback, so that ignores changed later apply at once.
    struct PairFilter final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
            auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
            return oa->getUserIndex2() != 0 || ob->getUserIndex2() != 0;
        }
    };

    // Before each step Bullet computes the bounds of every active object again and hands
    // them to the broadphase, the static ones included, which takes each static object
    // out of the broadphase's tree of settled objects and puts it back among the moving
    // ones, step after step (on an idle level, a fifth of the frame). A static object's
    // bounds change only when the sync moves it (and hands them over then) or it joins:
    // after its first step it is left where the broadphase keeps it.
    struct Dynamics final : btDiscreteDynamicsWorld {
        static constexpr int kBoundsCurrent = 1;  // user index 3 of a static object
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        void updateAabbs() override {
            for (int i = 0; i < m_collisionObjects.size(); ++i) {
                btCollisionObject* o = m_collisionObjects[i];
                if (!o->isActive()) continue;
                if (o->isStaticObject() && o->getUserIndex3() == kBoundsCurrent) continue;
                updateSingleAabb(o);
                if (o->isStaticObject()) o->setUserIndex3(kBoundsCurrent);
            }
        }
    };

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config, *this};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    Dynamics dynamics{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    // In the order they joined, so that runs repeat exactly.
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::uint64_t lastColliderId = 0;
    bool structureDirty = false;
    std::array<std::uint32_t, 32> ignoredLayers{};  // bit b of [a]: layers a and b ignore each other
    std::set<std::pair<const Collider*, const Collider*>> ignoredPairs;
    std::set<std::pair<ColliderSlot*, ColliderSlot*>> triggerPairs;  // inside each other after the last step
    std::vector<ColliderSlot*> moved;                                // the sync's scratch list, kept for its capacity
    // The colliders of each object that has any: the sync finds those under a moved
    // transform without reading every component of every object that moved.
    std::unordered_map<const GameObject*, std::vector<ColliderSlot*>> byObject;

    template <class V, class T>
    static void eraseSlot(V& list, const T* slot) {
        std::erase_if(list, [&](const auto& p) { return p.get() == slot; });
    }

    World() {
        dynamics.getPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(&World::nearCallback);
        dynamics.setForceUpdateAllAabbs(false);
    }

    static std::pair<const Collider*, const Collider*> key(const Collider* a, const Collider* b) {
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    }

    bool layersIgnored(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31) return false;
        return (ignoredLayers[static_cast<std::size_t>(a)] >> b) & 1u;
    }

    bool collidersTouch(const ColliderSlot& a, const ColliderSlot& b) const {
        if (layersIgnored(a.layer, b.layer)) return false;
        return !ignoredPairs.contains(key(a.collider, b.collider));
    }

    // The colliders a Bullet object stands for.
    static void slotsOf(const btCollisionObject* o, std::vector<ColliderSlot*>& out);
    static Rigidbody* bodyOf(const btCollisionObject* o);
    // Whether two Bullet objects are processed this step (physics_step.cpp).
    bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
};

}  // namespace duskfall
