/*
 * Runs rigid-body simulation, trigger events and spatial queries on a Bullet world. Colliders and
 * bodies join through slots that mark the structure dirty; resolveStructure later builds the
 * shapes and decides whether each sits in its body's compound or in an object of its own. A step
 * copies transforms into Bullet, applies drag and kinematic velocities, advances by dt, writes
 * dynamic poses back and then reports new trigger overlaps. Queries bring the structure up to date
 * first, and find the collider behind a hit through the user index and pointer set on the Bullet
 * object.
 */
#include "platform/physics/physics.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace duskfall {

// How Bullet objects are told apart: the user index of a collision object.
namespace {
constexpr int kColliderObject = 1;  // a collider of its own (static, trigger, concave mesh)
constexpr int kBodyObject = 2;      // a rigid body holding its colliders in a compound
constexpr float kMinMass = 1e-7f;   // what Rigidbody::setMass clamps to
}  // namespace

namespace detail {

struct BodySlot;

// The physics side of one collider, owned by World::colliders and pointed at by the collider's
// slot_. Members are destroyed in reverse order, so `own` goes before the shape it uses, and the
// shape before its triangle data.
struct ColliderSlot {
    Collider* collider = nullptr;
    std::uint64_t id = 0;  // join order, for a repeatable event order
    int layer = 0;
    bool trigger = false;
    // The lossyScale baked into `shape`; when the transform's scale differs from it, the shape has
    // to be built again.
    Vec3 builtScale{1, 1, 1};
    bool shapeDirty = true;
    // Triangles of a concave mesh, null for other shapes. btBvhTriangleMeshShape keeps a pointer
    // to them and makes no copy, so they must live as long as `shape`.
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    // Where the shape lives: in `body`'s compound (child `childIndex`), or in an object
    // of its own.
    BodySlot* body = nullptr;
    std::unique_ptr<btCollisionObject> own;
    // The Rigidbody the collider belongs to (for trigger rules and posing), whether or
    // not its shape is in that body's compound.
    Rigidbody* attached = nullptr;
    // The pose last given to `own`, so that syncTransforms can skip objects that did not move.
    btTransform lastPose = btTransform::getIdentity();
};

// The physics side of one Rigidbody. The order of `colliders` is the order of the compound's
// children, because hitSlot uses a Bullet child index to look into this vector. Any change to the
// vector must therefore be followed by rebuildBodyNow.
struct BodySlot {
    Rigidbody* body = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<ColliderSlot*> colliders;
    // Asks for a new compound and Bullet body. resolveStructure looks at it only when
    // World::structureDirty is set as well.
    bool dirty = true;
    // The transform as it stood when it last agreed with Bullet. syncTransforms takes any
    // difference from it as a move made from outside the simulation.
    Vec3 lastWrittenPosition{0, 0, 0};
    Quat lastWrittenRotation{1, 0, 0, 0};
    // How far movePosition / moveRotation moved a kinematic body since the last step:
    // the step gives it the matching velocity, so that contacts push (and carry) what it
    // meets. Setting the transform instead teleports it.
    bool sweeping = false;
    Vec3 kinematicMove{0, 0, 0};
    Quat kinematicTurn{1, 0, 0, 0};
};

}  // namespace detail

using detail::BodySlot;
using detail::ColliderSlot;

namespace {

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 glmv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Component order differs: Bullet's constructor takes x, y, z, w, while the Quat constructor used
// below takes w first.
btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat glmq(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

btTransform poseOf(const Transform& t) { return btTransform(bt(t.rotation()), bt(t.position())); }

// The world pose of a collider's shape: its object's pose moved to the scaled centre.
btTransform colliderPose(const Collider& c) {
    return btTransform(bt(c.transform().rotation()), bt(c.transform().transformPoint(c.center())));
}

// Equal within about 1e-6 units of distance and a tiny angle. The absolute value of the dot
// product is needed because q and -q are the same rotation.
bool samePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

float maxAbs(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// Builds the shape with the scale baked in, since the pose handed to Bullet carries only rotation
// and position. `mesh` is filled for a concave mesh alone, and the caller has to keep it alive
// beside the returned shape.
std::unique_ptr<btCollisionShape> makeShape(const Collider& c, const Vec3& scale, std::unique_ptr<btTriangleMesh>& mesh) {
    const Vec3 s = glm::abs(scale);
    switch (c.kind()) {
        case Collider::Kind::Box: {
            const Vec3 half = glm::abs(static_cast<const BoxCollider&>(c).size()) * s * 0.5f;
            // A size or scale of zero still gives a half extent of 1e-4, so the box does not
            // collapse.
            auto box = std::make_unique<btBoxShape>(bt(glm::max(half, Vec3(1e-4f))));
            // Bullet keeps its margin inside the box; thin boxes need a thinner one.
            const float smallest = std::min({half.x, half.y, half.z});
            // Half the thinnest half extent, between 1e-4 and 0.04: a plate of size (2, 0.02, 2)
            // has a smallest half extent of 0.01 and gets a margin of 0.005.
            box->setMargin(std::clamp(smallest * 0.5f, 1e-4f, 0.04f));
            return box;
        }
        case Collider::Kind::Sphere: {
            // A sphere cannot be stretched, so the largest axis of the scale counts: radius 0.5
            // under scale (1, 2, -3) becomes 1.5.
            const float r = std::abs(static_cast<const SphereCollider&>(c).radius()) * maxAbs(s);
            return std::make_unique<btSphereShape>(std::max(r, 1e-4f));
        }
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            // Fields read from a scene file are not clamped by the setters.
            const int axis = std::clamp(cap.direction(), 0, 2);
            const float along = s[axis];
            // The two axes across the capsule share one radius, so the larger of their scales is
            // used.
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(std::abs(cap.radius()) * across, 1e-4f);
            // Bullet wants the length of the cylinder without its caps. Height 2 and radius 0.5
            // along y, under scale (1, 2, 3), give r = 1.5 and 4 - 3 = 1 for the cylinder. A
            // height below two radii gives 0, which is a sphere.
            const float cylinder = std::max(std::abs(cap.height()) * along - 2 * r, 0.0f);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case Collider::Kind::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            const auto& v = m.vertices();
            const auto& t = m.triangles();
            const int n = static_cast<int>(v.size());
            if (m.convex()) {
                auto hull = std::make_unique<btConvexHullShape>();
                // The signed scale is used for meshes, so a negative axis mirrors them. Passing
                // false puts off the bounds update, which is done once after the loop.
                for (const Vec3& p : v) hull->addPoint(bt(p * scale), false);
                hull->recalcLocalAabb();
                return hull;
            }
            mesh = std::make_unique<btTriangleMesh>();
            // Counts in whole triangles: with 7 indices the loop runs for i = 0 and 3, and the odd
            // index at the end is left out.
            for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
                // A single bad index drops the whole triangle, since reading the vertex would run
                // outside the vector.
                if (t[i] < 0 || t[i + 1] < 0 || t[i + 2] < 0 || t[i] >= n || t[i + 1] >= n || t[i + 2] >= n) continue;
                mesh->addTriangle(bt(v[t[i]] * scale), bt(v[t[i + 1]] * scale), bt(v[t[i + 2]] * scale));
            }
            // With no usable triangle there is nothing to build a tree from. The empty shape
            // collides with nothing, yet the collider still has a shape for the rest of the code
            // to work with.
            if (mesh->getNumTriangles() == 0) {
                mesh.reset();
                return std::make_unique<btEmptyShape>();
            }
            // The shape refers to `mesh`, which the caller now owns. The second argument stores
            // the tree's boxes in quantized form, which takes less memory.
            return std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        }
    }
    // Reached only for a kind that has no case above.
    return std::make_unique<btEmptyShape>();
}

// A concave mesh cannot move by physics: it stays an object of its own, posed from its
// transform like a static collider.
bool needsOwnObject(const Collider& c) {
    // Contact response is a flag of the whole Bullet object. A trigger inside a body's compound
    // would need it off and so switch it off for the body's solid colliders too.
    if (c.isTrigger()) return true;
    if (c.kind() == Collider::Kind::Mesh && !static_cast<const MeshCollider&>(c).convex()) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------
// The Bullet world

namespace {
// The collider behind a hit on object `o`; `child` is the compound child index.
ColliderSlot* hitSlot(const btCollisionObject* o, int child) {
    // An object of its own stands for one collider, so `child` is ignored; for a mesh it would be
    // a triangle index. For a body it picks the collider, and anything outside the vector, such as
    // -1, gives null.
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderSlot*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    auto* body = static_cast<BodySlot*>(o->getUserPointer());
    if (child < 0 || child >= static_cast<int>(body->colliders.size())) return nullptr;
    return body->colliders[static_cast<std::size_t>(child)];
}
}  // namespace

// Owns the Bullet world and the slots. `dynamics` keeps pointers to the config, dispatcher,
// broadphase and solver, so these must be declared before it. The slots come after it and are
// destroyed first, which is why ~Physics takes their objects out of `dynamics` beforehand.
struct Physics::World {
    // Carries the World along, because nearCallback is a static function and gets nothing but the
    // dispatcher to find it by.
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

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config, *this};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    // In the order they joined, so that runs repeat exactly.
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    // Counts up and is not set back on removal, so a smaller id means the collider joined earlier.
    std::uint64_t lastColliderId = 0;
    // Set by whatever may change which shape lives where; resolveStructure returns at once while
    // it is false.
    bool structureDirty = false;
    std::array<std::uint32_t, 32> ignoredLayers{};  // bit b of [a]: layers a and b ignore each other
    // Stored in the order made by key(), so that (a, b) and (b, a) are one entry.
    std::set<std::pair<const Collider*, const Collider*>> ignoredPairs;
    // The last step's overlaps, against which sendTriggerEvents finds the pairs that are new. The
    // pointers are not owned, so removeCollider has to take its slot out of here.
    std::set<std::pair<ColliderSlot*, ColliderSlot*>> triggerPairs;  // inside each other after the last step

    // Destroys the slot along with its list entry, so references to it end here.
    template <class V, class T>
    static void eraseSlot(V& list, const T* slot) {
        std::erase_if(list, [&](const auto& p) { return p.get() == slot; });
    }

    World() {
        dynamics.getPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(&World::nearCallback);
        // Bullet then refreshes the bounds of active objects only. Whatever else is moved needs
        // updateSingleAabb, as syncTransforms does.
        dynamics.setForceUpdateAllAabbs(false);
    }

    static std::pair<const Collider*, const Collider*> key(const Collider* a, const Collider* b) {
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    }

    bool layersIgnored(int a, int b) const {
        // A layer outside 0 to 31 has no row in the matrix and is ignored by none. The test also
        // keeps the shift below in range.
        if (a < 0 || a > 31 || b < 0 || b > 31) return false;
        return (ignoredLayers[static_cast<std::size_t>(a)] >> b) & 1u;
    }

    // Whether both kinds of ignore let two colliders meet; pairAllowed asks it before contacts are
    // computed and sendTriggerEvents asks it again per contact.
    bool collidersTouch(const ColliderSlot& a, const ColliderSlot& b) const {
        if (layersIgnored(a.layer, b.layer)) return false;
        return !ignoredPairs.contains(key(a.collider, b.collider));
    }

    // The colliders a Bullet object stands for.
    static void slotsOf(const btCollisionObject* o, std::vector<ColliderSlot*>& out) {
        out.clear();
        if (o->getUserIndex() == kColliderObject) out.push_back(static_cast<ColliderSlot*>(o->getUserPointer()));
        else if (o->getUserIndex() == kBodyObject)
            for (ColliderSlot* s : static_cast<BodySlot*>(o->getUserPointer())->colliders) out.push_back(s);
    }
    // For an object of its own this is the attached body, even though the shape is not in that
    // body's compound. A trigger on a body is thereby kept from meeting the body itself.
    static Rigidbody* bodyOf(const btCollisionObject* o) {
        if (o->getUserIndex() == kColliderObject) return static_cast<ColliderSlot*>(o->getUserPointer())->attached;
        if (o->getUserIndex() == kBodyObject) return static_cast<BodySlot*>(o->getUserPointer())->body;
        return nullptr;
    }

    // Whether two Bullet objects are processed this step: the layer matrix, per-pair
    // ignores, detectCollisions, and the rules of who touches whom.
    bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
        Rigidbody* ra = bodyOf(a);
        Rigidbody* rb = bodyOf(b);
        if (ra && ra == rb) return false;  // parts of one body never meet
        if ((ra && !ra->detectCollisions()) || (rb && !rb->detectCollisions())) return false;
        // One side without contact response is enough to make the pair a trigger pair.
        const bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
        if (trigger) {
            if (!ra && !rb) return false;  // a trigger needs a body on one side
        } else {
            // An object of its own does not count as dynamic even when its Rigidbody is, because a
            // concave mesh follows its body and is not moved by contacts.
            const bool dynamicA = ra && !ra->isKinematic() && a->getUserIndex() == kBodyObject;
            const bool dynamicB = rb && !rb->isKinematic() && b->getUserIndex() == kBodyObject;
            if (!dynamicA && !dynamicB) return false;  // nothing would move
        }
        // Kept between calls so that their storage is reused; this runs for each candidate pair in
        // each step.
        static thread_local std::vector<ColliderSlot*> sa, sb;
        slotsOf(a, sa);
        slotsOf(b, sb);
        // One pair of colliders that may touch is enough to let the two objects through. The
        // answer is for the whole objects, not for single children.
        for (ColliderSlot* x : sa)
            for (ColliderSlot* y : sb)
                if (collidersTouch(*x, *y)) return true;
        return false;
    }

    // Bullet calls this for each overlapping pair of the broadphase during a step. Allowed pairs
    // go on to Bullet's own callback, which computes their contacts.
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        World& w = static_cast<Dispatcher&>(d).world;
        auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!w.pairAllowed(a, b)) {
            // Drop what the pair had found, so that an ignore takes effect at once.
            if (pair.m_algorithm) {
                // The algorithm was built in memory from the dispatcher, so its destructor is
                // called by hand before the memory is given back. The pointer must become null, or
                // Bullet would go on using it instead of making a new one when the pair is allowed
                // again.
                pair.m_algorithm->~btCollisionAlgorithm();
                d.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }

};

// ---------------------------------------------------------------------------------
// Module

Physics::Physics(Engine& engine) : engine_(engine), world_(std::make_unique<World>()) {
    world_->dynamics.setGravity(bt(gravity_));
}

Physics::~Physics() {
    // Components outlive nothing here normally (the engine unloads scenes first), but
    // leave none pointing at a dead world.
    for (auto& slot : world_->bodies) {
        // `dynamics` outlives the slots, so an object left in it would be a dangling pointer when
        // Bullet cleans up.
        if (slot->rigid) world_->dynamics.removeRigidBody(slot->rigid.get());
        slot->body->slot_ = nullptr;
        slot->body->physics_ = nullptr;
    }
    for (auto& slot : world_->colliders) {
        if (slot->own) world_->dynamics.removeCollisionObject(slot->own.get());
        slot->collider->slot_ = nullptr;
        slot->collider->physics_ = nullptr;
    }
}

void Physics::setGravity(const Vec3& gravity) {
    gravity_ = gravity;
    // Bullet copies the world's gravity into its active bodies here, so the loop has to follow and
    // put zero back for those without useGravity.
    world_->dynamics.setGravity(bt(gravity));
    for (auto& slot : world_->bodies) {
        if (!slot->rigid) continue;
        slot->rigid->setGravity(slot->body->useGravity() ? bt(gravity) : btVector3(0, 0, 0));
        // A sleeping body would not react to the new gravity until something else woke it.
        slot->rigid->activate();
    }
}

std::size_t Physics::colliderCount() const { return world_->colliders.size(); }

// ---------------------------------------------------------------------------------
// Colliders and bodies joining and leaving

void Physics::addCollider(Collider& collider) {
    // A collider that already has a slot is left alone, so joining twice does no harm.
    if (collider.slot_) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &collider;
    slot->id = ++world_->lastColliderId;
    collider.slot_ = slot.get();
    collider.physics_ = this;
    world_->colliders.push_back(std::move(slot));
    // No shape is built yet. That waits for resolveStructure, so many colliders joining together
    // cause one pass.
    world_->structureDirty = true;
}

namespace {
// Takes the collider out of the body's list, while the compound still holds the old children. The
// child indices no longer match until the body is rebuilt.
void detachFromBody(ColliderSlot& s) {
    if (!s.body) return;
    std::erase(s.body->colliders, &s);
    s.body->dirty = true;
    s.body = nullptr;
}
}  // namespace

void Physics::removeCollider(Collider& collider) {
    if (!collider.slot_) return;
    ColliderSlot& s = *collider.slot_;
    // The object must leave the Bullet world before its slot is destroyed below.
    if (s.own) world_->dynamics.removeCollisionObject(s.own.get());
    if (s.body) {
        // The compound still points at this shape: rebuild it before the shape goes.
        BodySlot* body = s.body;
        detachFromBody(s);
        rebuildBodyNow(*body);
    }
    // A pair left behind would hold a dead pointer, and a later slot at the same address could be
    // mistaken for one that was already inside.
    std::erase_if(world_->triggerPairs, [&](const auto& p) { return p.first == &s || p.second == &s; });
    collider.slot_ = nullptr;
    World::eraseSlot(world_->colliders, &s);
    world_->structureDirty = true;
}

void Physics::colliderDestroyed(Collider& collider) {
    removeCollider(collider);
    // Ignores survive removeCollider and end here. Otherwise a new collider at the same address
    // would inherit them.
    std::erase_if(world_->ignoredPairs,
                  [&](const auto& p) { return p.first == &collider || p.second == &collider; });
    collider.physics_ = nullptr;
}

// Marks the shape as outdated and leaves the work to the next resolveStructure, so several changes
// in a row cost one build.
void Physics::rebuildCollider(Collider& collider) {
    if (!collider.slot_) return;
    collider.slot_->shapeDirty = true;
    world_->structureDirty = true;
}

void Physics::addBody(Rigidbody& body) {
    if (body.slot_) return;
    auto slot = std::make_unique<BodySlot>();
    slot->body = &body;
    body.slot_ = slot.get();
    body.physics_ = this;
    world_->bodies.push_back(std::move(slot));
    world_->structureDirty = true;
}

void Physics::removeBody(Rigidbody& body) {
    if (!body.slot_) return;
    BodySlot& b = *body.slot_;
    // The Bullet body exists only once the structure was resolved; before that, the stored
    // velocities are still the valid ones.
    if (b.rigid) {
        // Keep the motion for when the body joins again.
        body.velocity_ = glmv(b.rigid->getLinearVelocity());
        body.angularVelocity_ = glmv(b.rigid->getAngularVelocity());
        world_->dynamics.removeRigidBody(b.rigid.get());
    }
    // The colliders stay in the world without a body. With `body` null, the next resolveStructure
    // sees that they need a new place.
    for (ColliderSlot* s : b.colliders) s->body = nullptr;
    // Also covers triggers and concave meshes, which are attached to the body but missing from its
    // list of colliders.
    for (auto& s : world_->colliders)
        if (s->attached == &body) s->attached = nullptr;
    body.slot_ = nullptr;
    World::eraseSlot(world_->bodies, &b);
    world_->structureDirty = true;
}

void Physics::bodySettingsChanged(Rigidbody& body) {
    if (!body.slot_) return;
    // Both flags are needed: structureDirty starts the pass, and `dirty` picks this body in it.
    body.slot_->dirty = true;
    world_->structureDirty = true;
}

// ---------------------------------------------------------------------------------
// Structure: which shape lives where

void Physics::resolveStructure() {
    World& w = *world_;
    if (!w.structureDirty) return;
    // Cleared before the work, so that a change marked during the pass is kept for the next one.
    w.structureDirty = false;
    for (auto& sp : w.colliders) {
        ColliderSlot& s = *sp;
        Collider& col = *s.collider;
        Rigidbody* rb = col.attachedRigidbody();
        BodySlot* wantBody = nullptr;
        // The body counts only while it has a slot here. A collider whose Rigidbody has not joined
        // gets an object of its own.
        if (rb && rb->slot_ && !needsOwnObject(col)) wantBody = rb->slot_;
        const Vec3 scale = col.transform().lossyScale();
        if (scale != s.builtScale) s.shapeDirty = true;
        const bool ownWanted = wantBody == nullptr;
        // The shape moves when its body changes, when it switches between compound and own object,
        // or when its attached Rigidbody changes, since the flags below depend on that one too.
        const bool placementChanged = s.body != wantBody || (ownWanted != (s.own != nullptr)) || s.attached != rb;
        // Layer and trigger flag are copied even if nothing else changed, because the contact
        // rules read these copies.
        s.layer = col.layer();
        s.trigger = col.isTrigger();
        if (!placementChanged && !s.shapeDirty) continue;

        // Taken down first in either case: the object would otherwise point at a shape about to be
        // replaced, or stay in the world next to the compound.
        if (s.own) {
            w.dynamics.removeCollisionObject(s.own.get());
            s.own.reset();
        }
        detachFromBody(s);
        s.attached = rb;
        if (s.shapeDirty || !s.shape) {
            // A compound that still holds the old shape is rebuilt below before use.
            std::unique_ptr<btTriangleMesh> mesh;
            auto shape = makeShape(col, scale, mesh);
            // Bodies still pointing at the old shape must drop it first.
            s.shape = std::move(shape);
            s.mesh = std::move(mesh);
            s.shape->setUserPointer(&s);
            s.builtScale = scale;
            s.shapeDirty = false;
        }
        if (wantBody) {
            s.body = wantBody;
            wantBody->colliders.push_back(&s);
            // Leaves the rebuild to the loop at the end, so a body that gains five colliders is
            // rebuilt once.
            wantBody->dirty = true;
        } else {
            s.own = std::make_unique<btCollisionObject>();
            s.own->setCollisionShape(s.shape.get());
            s.own->setUserIndex(kColliderObject);
            s.own->setUserPointer(&s);
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (rb) flags = btCollisionObject::CF_KINEMATIC_OBJECT;  // follows a body's object
            // Bullet still finds contacts for such an object but does not push anything with them;
            // sendTriggerEvents reads those contacts.
            if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            s.own->setCollisionFlags(flags);
            // Read by PairFilter, which drops a pair only when both sides are 0.
            s.own->setUserIndex2(rb || s.trigger ? 1 : 0);
            // Bullet skips pairs in which both objects are asleep. Staying awake keeps a trigger's
            // contacts coming even when the body inside it sleeps.
            if (rb || s.trigger) s.own->setActivationState(DISABLE_DEACTIVATION);
            s.lastPose = colliderPose(col);
            s.own->setWorldTransform(s.lastPose);
            // The same group and an open mask for each object, so Bullet's own groups reject
            // nothing and the layer rules decide.
            w.dynamics.addCollisionObject(s.own.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
    }
    // Runs after all colliders have been placed, so each compound is built from the final list.
    for (auto& bp : w.bodies)
        if (bp->dirty) rebuildBodyNow(*bp);
}

// Replaces the compound and the Bullet body as a whole and carries the velocity over. It needs a
// shape on each listed collider, and it reads the current transforms, so the collider offsets are
// fixed as they are now.
void Physics::rebuildBodyNow(detail::BodySlot& b) {
    World& w = *world_;
    Rigidbody& body = *b.body;
    btVector3 linear = bt(body.velocity_), angular = bt(body.angularVelocity_);
    if (b.rigid) {
        // The live velocities replace the stored ones once a Bullet body exists, so a rebuild in
        // mid-motion does not stop it.
        linear = b.rigid->getLinearVelocity();
        angular = b.rigid->getAngularVelocity();
        w.dynamics.removeRigidBody(b.rigid.get());
    }
    b.rigid.reset();
    // Without the tree over its children, which false turns off, the compound tests them one after
    // the other.
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.colliders.size()));
    const btTransform bodyPose = poseOf(body.transform());
    const btTransform toLocal = bodyPose.inverse();
    // Each child is placed relative to the body's pose, so the body's position is also its centre
    // of mass. The children must be added in list order for hitSlot to find the right collider.
    for (ColliderSlot* s : b.colliders) b.compound->addChildShape(toLocal * colliderPose(*s->collider), s->shape.get());
    b.compound->setUserIndex(-1);

    // Scene files set the mass field directly: a zero there must not make a static body.
    const float mass = body.isKinematic() ? 0.0f : std::max(body.mass(), kMinMass);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        // A compound without children gives no useful inertia. A value equal to the mass on each
        // axis lets the body still react to torque.
        if (b.colliders.empty()) inertia = btVector3(1, 1, 1) * mass;
        else b.compound->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), inertia);
    info.m_startWorldTransform = bodyPose;
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserIndex(kBodyObject);
    b.rigid->setUserIndex2(1);
    b.rigid->setUserPointer(&b);
    if (body.isKinematic()) {
        b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body has to stay awake, since it is moved by its transform and nothing in
        // Bullet would wake it.
        b.rigid->setActivationState(DISABLE_DEACTIVATION);
    }
    // Drag is applied by hand before each step (see stepWorld).
    b.rigid->setDamping(0, 0);
    w.dynamics.addRigidBody(b.rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Has to follow addRigidBody, which gives a dynamic body the world's gravity and would
    // overwrite a zero set earlier.
    b.rigid->setGravity(body.useGravity() ? bt(gravity_) : btVector3(0, 0, 0));
    if (!body.isKinematic()) {
        b.rigid->setLinearVelocity(linear);
        b.rigid->setAngularVelocity(angular);
    }
    // Records the pose just used, so that the next syncTransforms does not take it for a move by
    // hand.
    b.lastWrittenPosition = body.transform().position();
    b.lastWrittenRotation = body.transform().rotation();
    b.dirty = false;
}

// ---------------------------------------------------------------------------------
// Poses in and out

void Physics::syncTransforms() {
    // Slots that joined since the last pass get their objects first, so that the loops below can
    // place them.
    resolveStructure();
    World& w = *world_;
    for (auto& sp : w.colliders) {
        ColliderSlot& s = *sp;
        // The layer is checked when pairs are tested, so a new one needs no rebuild.
        if (s.collider->layer() != s.layer) s.layer = s.collider->layer();
        if (s.collider->transform().lossyScale() != s.builtScale) {
            s.shapeDirty = true;
            w.structureDirty = true;
        }
        // A collider inside a compound moves with its body and has no pose of its own to update.
        if (!s.own) continue;
        const btTransform pose = colliderPose(*s.collider);
        if (samePose(pose, s.lastPose)) continue;
        s.lastPose = pose;
        s.own->setWorldTransform(pose);
        // A static object is not active, so Bullet would keep its old bounds and miss contacts and
        // query hits at the new place.
        w.dynamics.updateSingleAabb(s.own.get());
    }
    for (auto& bp : w.bodies) {
        BodySlot& slot = *bp;
        Rigidbody* b = slot.body;
        if (!slot.rigid) continue;
        const Transform& t = b->transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        // Kinematic bodies follow their transform; a dynamic one moved by hand is teleported.
        if (glm::length(p - slot.lastWrittenPosition) < 1e-6f && std::abs(glm::dot(q, slot.lastWrittenRotation)) > 1 - 1e-7f)
            continue;
        if (b->isKinematic() && slot.sweeping) {
            // Adds up over several syncs before one step: going from 0 to 1 and then to 3 gives a
            // move of 3.
            slot.kinematicMove += p - slot.lastWrittenPosition;
            // The newest turn, q times the inverse of the old rotation, goes on the left because
            // it comes after the turns gathered so far.
            slot.kinematicTurn = q * glm::inverse(slot.lastWrittenRotation) * slot.kinematicTurn;
        }
        const btTransform pose(bt(q), bt(p));
        slot.rigid->setWorldTransform(pose);
        slot.rigid->setInterpolationWorldTransform(pose);
        // A sleeping body that was moved may now hang in the air or overlap something, so it has
        // to be simulated again.
        if (!b->isKinematic()) slot.rigid->activate();
        w.dynamics.updateSingleAabb(slot.rigid.get());
        slot.lastWrittenPosition = p;
        slot.lastWrittenRotation = q;
    }
    // Handles scale changes found above, so the new shapes are in use before the step or query
    // that follows.
    if (w.structureDirty) resolveStructure();
    // Lets prepareQuery skip another full sync while the frame number stays the same.
    lastSyncFrame_ = engine_.time().nextFrameNumber();
}

void Physics::writeBodyPoses() {
    for (auto& bp : world_->bodies) {
        BodySlot& slot = *bp;
        Rigidbody* b = slot.body;
        // Kinematic bodies are driven by their transform, and a sleeping body has not moved, so
        // neither is written.
        if (!slot.rigid || b->isKinematic() || !slot.rigid->isActive()) continue;
        const btTransform& pose = slot.rigid->getWorldTransform();
        Transform& t = b->transform();
        t.setPosition(glmv(pose.getOrigin()));
        t.setRotation(glmq(pose.getRotation()));
        // Reads back what the transform reports instead of the Bullet pose. Rounding on the way
        // through the transform would otherwise look like a move by hand and wake the body.
        slot.lastWrittenPosition = t.position();
        slot.lastWrittenRotation = t.rotation();
    }
}

// ---------------------------------------------------------------------------------
// Stepping

void Physics::fixedStep(double dt) {
    if (autoSimulation_) simulate(dt);
}

// The order matters: transforms go in before the step, results come out after it, and trigger
// hooks run last, when they see the final poses.
void Physics::simulate(double dt) {
    if (dt <= 0) return;
    syncTransforms();
    applyDrag(static_cast<float>(dt));
    setKinematicVelocities(static_cast<float>(dt));
    // One step of exactly dt: the engine's accumulator already cut time into fixed steps.
    world_->dynamics.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    setKinematicVelocities(0);
    writeBodyPoses();
    sendTriggerEvents();
}

// Called twice per step: with dt to turn the gathered movement into velocities, and with 0 to
// clear both velocity and movement for the next step.
void Physics::setKinematicVelocities(float dt) {
    for (auto& bp : world_->bodies) {
        BodySlot& slot = *bp;
        if (!slot.rigid || !slot.body->isKinematic()) continue;
        if (dt <= 0) {
            // After the step: a kinematic body has no velocity of its own.
            slot.rigid->setLinearVelocity(btVector3(0, 0, 0));
            slot.rigid->setAngularVelocity(btVector3(0, 0, 0));
            slot.kinematicMove = vec::zero;
            slot.kinematicTurn = identityRotation();
            slot.sweeping = false;
            continue;
        }
        slot.rigid->setLinearVelocity(bt(slot.kinematicMove / dt));
        // q and -q are the same turn; a w of at least 0 picks the shorter way round, at most half
        // a turn.
        const Quat turn = slot.kinematicTurn.w < 0 ? -slot.kinematicTurn : slot.kinematicTurn;
        const float angle = 2.0f * std::acos(std::clamp(turn.w, -1.0f, 1.0f));
        // Zero when there was no turn, so the angular velocity comes out as zero too.
        const Vec3 axis = normalizedOrZero(Vec3(turn.x, turn.y, turn.z));
        // A quarter turn about y has w = 0.7071, hence an angle of 1.571, and with dt = 0.02 it
        // gives 78.5 radians per second.
        slot.rigid->setAngularVelocity(bt(axis * (angle / dt)));
    }
}

void Physics::applyDrag(float dt) {
    for (auto& bp : world_->bodies) {
        const Rigidbody* b = bp->body;
        if (!bp->rigid || b->isKinematic()) continue;
        // Drag 0.5 with dt 0.02 keeps 0.99 of the speed. Drag 100 would give 1 - 2 = -1, which the
        // limit turns into a full stop instead of a reversal.
        if (b->drag() > 0) bp->rigid->setLinearVelocity(bp->rigid->getLinearVelocity() * std::max(0.0f, 1 - b->drag() * dt));
        if (b->angularDrag() > 0)
            bp->rigid->setAngularVelocity(bp->rigid->getAngularVelocity() * std::max(0.0f, 1 - b->angularDrag() * dt));
    }
}

namespace {

// Every component of the object, disabled ones included (a trigger often switches a
// behaviour on), but none that is being destroyed.
void notifyObject(Engine& engine, GameObject& object, Collider& other) {
    if (object.isDestroying() || !object.activeInHierarchy()) return;
    // A hook may add or remove components, so the list is copied first and each reference is
    // looked at again before its call.
    std::vector<Ref<Component>> targets;
    for (const auto& c : object.components()) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c || c->isDestroying()) continue;
        // An exception from one hook is logged, and the remaining components still get their call.
        try {
            c->onTriggerEnter(other);
        } catch (const std::exception& e) {
            engine.log().error(c->className() + ".onTriggerEnter failed: " + e.what());
        }
    }
}

}  // namespace

// Reports entering only. The overlaps of this step are gathered from Bullet's contacts and
// compared with those of the step before, and the hooks run once the list is complete.
void Physics::sendTriggerEvents() {
    World& w = *world_;
    std::set<std::pair<ColliderSlot*, ColliderSlot*>> inside;
    const int n = w.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        // With response on both sides it is an ordinary collision and no trigger is involved.
        if (a->hasContactResponse() && b->hasContactResponse()) continue;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // Bullet also keeps points for shapes that are merely close; a positive distance means
            // they do not touch yet.
            if (pt.getDistance() > 0) continue;
            ColliderSlot* sa = hitSlot(a, pt.m_index0);
            ColliderSlot* sb = hitSlot(b, pt.m_index1);
            if (!sa || !sb || sa == sb) continue;
            if (!sa->trigger && !sb->trigger) continue;
            // Bullet's pair was allowed as a whole, so the ignores are checked again for these two
            // colliders.
            if (!w.collidersTouch(*sa, *sb)) continue;
            // Ordered by address, so that several contacts of one pair, reported either way round,
            // become one entry.
            inside.insert(sa < sb ? std::make_pair(sa, sb) : std::make_pair(sb, sa));
        }
    }
    std::vector<std::pair<ColliderSlot*, ColliderSlot*>> fresh;
    for (const auto& pair : inside)
        if (!w.triggerPairs.contains(pair)) fresh.push_back(pair);
    // Stored before any hook runs, so that a collider removed by a hook is also taken out of this
    // set.
    w.triggerPairs = std::move(inside);
    // In join order of the colliders, not of their addresses, so that runs repeat.
    auto ordered = [](const std::pair<ColliderSlot*, ColliderSlot*>& p) {
        return p.first->id < p.second->id ? std::make_pair(p.first->id, p.second->id)
                                          : std::make_pair(p.second->id, p.first->id);
    };
    // Pairs with ids (7, 2) and (3, 5) compare as (2, 7) and (3, 5), so the first is reported
    // first.
    std::sort(fresh.begin(), fresh.end(), [&](const auto& x, const auto& y) { return ordered(x) < ordered(y); });
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> entered;
    for (const auto& [a, b] : fresh) {
        if (a->id < b->id) entered.emplace_back(a->collider, b->collider);
        else entered.emplace_back(b->collider, a->collider);
    }

    // Hooks may destroy or disable what they touch: look each collider up again.
    for (auto& [ra, rb] : entered) {
        Collider* a = ra.get();
        Collider* b = rb.get();
        // A null reference means the collider was destroyed by an earlier hook, a null slot_ that
        // it has left the world.
        if (!a || !b || !a->slot_ || !b->slot_) continue;
        GameObject& oa = a->gameObject();
        GameObject& ob = b->gameObject();
        Rigidbody* bodyA = a->slot_->attached;
        Rigidbody* bodyB = b->slot_->attached;
        notifyObject(engine_, oa, *b);
        if (bodyA && &bodyA->gameObject() != &oa) notifyObject(engine_, bodyA->gameObject(), *b);
        if (!ra || !rb) continue;
        notifyObject(engine_, ob, *a);
        if (bodyB && &bodyB->gameObject() != &ob) notifyObject(engine_, bodyB->gameObject(), *a);
    }
}

// ---------------------------------------------------------------------------------
// Ignoring

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    // Writes one direction of the matrix. Both are set, so that for layers 3 and 8 bit 8 of row 3
    // and bit 3 of row 8 agree and the lookup works in either order.
    auto set = [&](int x, int y) {
        auto& row = world_->ignoredLayers[static_cast<std::size_t>(x)];
        if (ignore) row |= 1u << y;
        else row &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

bool Physics::getIgnoreLayerCollision(int a, int b) const { return world_->layersIgnored(a, b); }

void Physics::ignoreCollision(const Collider& a, const Collider& b, bool ignore) {
    // A collider does not meet itself, so there is nothing to store.
    if (&a == &b) return;
    // So that destroying either one drops the ignore, even if it was never enabled.
    const_cast<Collider&>(a).physics_ = this;
    const_cast<Collider&>(b).physics_ = this;
    if (ignore) world_->ignoredPairs.insert(World::key(&a, &b));
    else world_->ignoredPairs.erase(World::key(&a, &b));
}

bool Physics::getIgnoreCollision(const Collider& a, const Collider& b) const {
    return world_->ignoredPairs.contains(World::key(&a, &b));
}

// ---------------------------------------------------------------------------------
// Bodies

Vec3 Physics::bodyVelocity(const Rigidbody& body, bool angular) const {
    const BodySlot* s = body.slot_;
    // Before the Bullet body is built, the values kept on the Rigidbody are the answer;
    // rebuildBodyNow starts from them.
    if (!s || !s->rigid) return angular ? body.angularVelocity_ : body.velocity_;
    return glmv(angular ? s->rigid->getAngularVelocity() : s->rigid->getLinearVelocity());
}

void Physics::setBodyVelocity(Rigidbody& body, const Vec3& v, bool angular) {
    (angular ? body.angularVelocity_ : body.velocity_) = v;
    BodySlot* s = body.slot_;
    if (!s || !s->rigid) return;
    if (angular) s->rigid->setAngularVelocity(bt(v));
    else s->rigid->setLinearVelocity(bt(v));
    // Setting zero does not wake a sleeping body, which is at rest already.
    if (v != vec::zero) s->rigid->activate();
}

void Physics::applyForce(Rigidbody& body, const Vec3& force, const Vec3* worldPoint, ForceMode mode, bool torque) {
    // A body that has just joined gets its Bullet body here, so that a force applied right away is
    // not lost.
    resolveStructure();
    BodySlot* s = body.slot_;
    if (!s || !s->rigid || body.isKinematic()) return;
    btRigidBody& r = *s->rigid;
    r.activate();
    const btVector3 f = bt(force);
    if (torque) {
        switch (mode) {
            case ForceMode::Force: r.applyTorque(f); break;
            case ForceMode::Impulse: r.applyTorqueImpulse(f); break;
            // Bullet takes a torque, so the wanted angular acceleration is multiplied by the
            // inertia in world space.
            case ForceMode::Acceleration: r.applyTorque(r.getInvInertiaTensorWorld().inverse() * f); break;
            case ForceMode::VelocityChange: r.setAngularVelocity(r.getAngularVelocity() + f); break;
        }
        return;
    }
    // Bullet expects the point relative to the centre of mass. Without a point the force acts at
    // the centre and causes no turning.
    const btVector3 rel = worldPoint ? bt(*worldPoint) - r.getCenterOfMassPosition() : btVector3(0, 0, 0);
    // The same lower limit as in rebuildBodyNow, so that the product below matches the mass Bullet
    // works with.
    const float mass = std::max(body.mass(), kMinMass);
    switch (mode) {
        case ForceMode::Force: r.applyForce(f, rel); break;
        // Multiplying by the mass cancels Bullet's division: an acceleration of 10 on mass 2 is a
        // force of 20. VelocityChange does the same with an impulse.
        case ForceMode::Acceleration: r.applyForce(f * mass, rel); break;
        case ForceMode::Impulse: r.applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: r.applyImpulse(f * mass, rel); break;
    }
}

void Physics::bodyBounds(const Rigidbody& body, Vec3& min, Vec3& max) {
    resolveStructure();
    const BodySlot* s = body.slot_;
    // Leaves min and max as the caller set them when the body has no shape to measure.
    if (!s || !s->rigid || s->colliders.empty()) return;
    btVector3 lo, hi;
    s->rigid->getAabb(lo, hi);
    min = glmv(lo);
    max = glmv(hi);
}

bool Physics::bodySleeping(const Rigidbody& body) const {
    const BodySlot* s = body.slot_;
    // Without a Bullet body the answer is false.
    return s && s->rigid && s->rigid->getActivationState() == ISLAND_SLEEPING;
}

void Physics::sweepKinematic(Rigidbody& body) {
    // Has to be set before syncTransforms sees the move, or the move counts as a teleport. The
    // flag falls again after the step.
    if (body.slot_) body.slot_->sweeping = true;
}

void Physics::wakeBody(Rigidbody& body) {
    BodySlot* s = body.slot_;
    // The argument forces the wake-up, which the plain call leaves out for static and kinematic
    // objects.
    if (s && s->rigid) s->rigid->activate(true);
}

// ---------------------------------------------------------------------------------
// Queries

void Physics::prepareQuery() {
    resolveStructure();
    // The full sync runs once per frame number. Structure changes are picked up before each query,
    // while transforms moved after that sync are seen at the next one.
    if (lastSyncFrame_ != engine_.time().nextFrameNumber()) syncTransforms();
}

namespace {

// Sweeps report what the sphere overlaps at its start as a hit at (about) distance 0.
constexpr float kStartOverlapDistance = 1e-3f;

struct Filter {
    LayerMask mask;
    QueryTriggers triggers;
    bool passes(const ColliderSlot* s) const {
        // hitSlot gives null for an object or child it cannot match, and such a hit is passed
        // over.
        if (!s) return false;
        // The live layer: game code may have moved the object to another since the step.
        if (!mask.contains(s->collider->layer())) return false;
        return !(s->trigger && triggers == QueryTriggers::Ignore);
    }
};

// Keeps the nearest hit per collider.
void addHit(std::vector<RaycastHit>& hits, const RaycastHit& hit) {
    // A ray can meet several triangles of one mesh, each reported as a hit. Distances 4 and then 2
    // for the same collider leave the one at 2.
    for (RaycastHit& h : hits)
        if (h.collider == hit.collider) {
            if (hit.distance < h.distance) h = hit;
            return;
        }
    hits.push_back(hit);
}

void sortNearestFirst(std::vector<RaycastHit>& hits) {
    // Stable, so hits at equal distance keep the order in which Bullet reported them.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// Receives Bullet's ray hits. For the closest hit it shortens the ray as it goes; for all hits it
// leaves the ray at full length and fills `hits`, which must then be set.
struct RayCollector final : btCollisionWorld::RayResultCallback {
    Filter filter;
    btVector3 from, to;
    float length = 0;
    bool closestOnly = true;
    std::vector<RaycastHit>* hits = nullptr;
    RaycastHit best;
    bool found = false;

    // Layers are not Bullet groups here, so each object is let through and the filter decides once
    // the collider is known.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet puts the child's index into m_triangleIndex; without shape info,
        // -1 stands for no child.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderSlot* s = hitSlot(r.m_collisionObject, child);
        // Returning the fraction unchanged keeps the ray going, so a collider behind a filtered
        // one is still found.
        if (!filter.passes(s)) return m_closestHitFraction;
        RaycastHit hit;
        hit.collider = s->collider;
        hit.point = glmv(from.lerp(to, r.m_hitFraction));
        // A normal in the object's own space has to be turned by its rotation to be usable in the
        // world.
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.normal = glmv(n.length2() > 0 ? n.normalized() : n);
        // The fraction runs from 0 to 1 along the ray: 0.25 of a length of 40 is a distance of 10.
        hit.distance = r.m_hitFraction * length;
        m_collisionObject = r.m_collisionObject;
        if (closestOnly) {
            if (!found || hit.distance < best.distance) best = hit;
            found = true;
            // Tells Bullet to leave out anything farther away than this hit.
            m_closestHitFraction = r.m_hitFraction;
        } else {
            addHit(*hits, hit);
        }
        return m_closestHitFraction;
    }
};

// Collects each collider that touches the probe once, whatever the number of contact points.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    Filter filter;
    const btCollisionObject* probe = nullptr;
    std::vector<ColliderSlot*> found;

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the probe as either object, so the other side and its child index are
        // chosen to match.
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        const int child = firstIsProbe ? index1 : index0;
        ColliderSlot* s = hitSlot(other, child);
        if (!filter.passes(s)) return 0;
        if (std::find(found.begin(), found.end(), s) == found.end()) found.push_back(s);
        return 0;
    }
};

struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
    Filter filter;
    float length = 0;
    bool closestOnly = true;
    // The swept sphere at its start, to tell overlaps there from hits on the way.
    btCollisionWorld* world = nullptr;
    btCollisionObject* probe = nullptr;
    std::vector<RaycastHit>* hits = nullptr;
    RaycastHit best;
    bool found = false;

    bool needsCollision(btBroadphaseProxy*) const override { return true; }

    // Runs an exact contact test of the sphere at its start against this one object. The collider
    // is looked up in the result because the object may be a body with several.
    bool startsInside(const btCollisionObject* object, const ColliderSlot* slot) const {
        OverlapCollector overlap;
        overlap.filter = filter;
        overlap.probe = probe;
        world->contactPairTest(probe, const_cast<btCollisionObject*>(object), overlap);
        return std::find(overlap.found.begin(), overlap.found.end(), slot) != overlap.found.end();
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderSlot* s = hitSlot(r.m_hitCollisionObject, child);
        if (!filter.passes(s)) return m_closestHitFraction;
        const float distance = r.m_hitFraction * length;
        // Only a hit at the very start can be an overlap there; check just those.
        if (distance <= kStartOverlapDistance && startsInside(r.m_hitCollisionObject, s)) return m_closestHitFraction;
        RaycastHit hit;
        hit.collider = s->collider;
        hit.point = glmv(r.m_hitPointLocal);
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.normal = glmv(n.length2() > 0 ? n.normalized() : n);
        hit.distance = distance;
        if (closestOnly) {
            if (!found || hit.distance < best.distance) best = hit;
            found = true;
            m_closestHitFraction = r.m_hitFraction;
        } else {
            addHit(*hits, hit);
        }
        return m_closestHitFraction;
    }
};

// Rays longer than the world lose precision in float: stop them just past its bounds.
float clampLength(const btDbvtBroadphase& broadphase, const Vec3& origin, float length) {
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    // Inverted bounds enclose nothing, so the length is kept.
    if (lo.x() > hi.x()) return length;
    float far = 0;
    for (int i = 0; i < 8; ++i) {
        // The three lowest bits of i choose min or max on each axis, which gives the 8 corners of
        // the box.
        const btVector3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
        far = std::max(far, glm::length(glmv(corner) - origin));
    }
    // From the centre of bounds reaching 100 each way, the farthest corner is 173.2 away, so a
    // length of 10000 becomes 174.2. Shorter lengths stay as asked.
    return std::min(length, far + 1.0f);
}

}  // namespace

std::optional<RaycastHit> Physics::raycast(const RayQuery& query) {
    return castRay(query, nullptr);
}

// Serves both kinds of ray query. With `all` null the closest hit is returned; otherwise the hits
// go into `all`, sorted, and the return value is empty.
std::optional<RaycastHit> Physics::castRay(const RayQuery& query, std::vector<RaycastHit>* all) {
    prepareQuery();
    const Vec3 dir = normalizedOrZero(query.direction);
    // A ray without direction or length hits nothing.
    if (dir == vec::zero || query.maxDistance <= 0) return std::nullopt;
    const float length = clampLength(world_->broadphase, query.origin, query.maxDistance);
    RayCollector cb;
    cb.filter = {query.mask, query.triggers};
    cb.from = bt(query.origin);
    cb.to = bt(query.origin + dir * length);
    cb.length = length;
    cb.closestOnly = all == nullptr;
    cb.hits = all;
    world_->dynamics.rayTest(cb.from, cb.to, cb);
    if (all) {
        sortNearestFirst(*all);
        return std::nullopt;
    }
    if (!cb.found) return std::nullopt;
    return cb.best;
}

std::size_t Physics::raycastAll(const RayQuery& query, std::vector<RaycastHit>& hits) {
    // Cleared here because castRay adds to the list and may return before touching it.
    hits.clear();
    castRay(query, &hits);
    return hits.size();
}

std::vector<RaycastHit> Physics::raycastAll(const RayQuery& query) {
    std::vector<RaycastHit> hits;
    raycastAll(query, hits);
    return hits;
}

std::optional<RaycastHit> Physics::sweepSphere(const SphereCastQuery& query, std::vector<RaycastHit>* all) {
    prepareQuery();
    const Vec3 dir = normalizedOrZero(query.direction);
    // Unlike for a ray, a distance of 0 is accepted, since the radius added below still leaves
    // something to sweep.
    if (dir == vec::zero || query.maxDistance < 0) return std::nullopt;
    const float radius = std::max(query.radius, 1e-4f);
    // Sweeps one radius farther than asked; hits beyond maxDistance are dropped after the test.
    const float length = clampLength(world_->broadphase, query.origin, query.maxDistance + radius);
    btSphereShape sphere(radius);
    SweepCollector cb;
    cb.filter = {query.mask, query.triggers};
    cb.length = length;
    cb.closestOnly = all == nullptr;
    cb.hits = all;
    // What the sphere overlaps where it starts is not a hit along the way.
    btCollisionObject probe;
    // The probe is not added to the world; it serves only the contact tests at the start.
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(query.origin)));
    cb.world = &world_->dynamics;
    cb.probe = &probe;
    const btTransform from(btQuaternion::getIdentity(), bt(query.origin));
    const btTransform to(btQuaternion::getIdentity(), bt(query.origin + dir * length));
    world_->dynamics.convexSweepTest(&sphere, from, to, cb, 0);
    if (all) {
        std::erase_if(*all, [&](const RaycastHit& h) { return h.distance > query.maxDistance; });
        sortNearestFirst(*all);
        return std::nullopt;
    }
    // The closest hit may lie in the added stretch, and then nothing was hit within the distance
    // asked for.
    if (!cb.found || cb.best.distance > query.maxDistance) return std::nullopt;
    return cb.best;
}

std::optional<RaycastHit> Physics::sphereCast(const SphereCastQuery& query) { return sweepSphere(query, nullptr); }

std::size_t Physics::sphereCastAll(const SphereCastQuery& query, std::vector<RaycastHit>& hits) {
    hits.clear();
    sweepSphere(query, &hits);
    return hits.size();
}

std::vector<RaycastHit> Physics::sphereCastAll(const SphereCastQuery& query) {
    std::vector<RaycastHit> hits;
    sphereCastAll(query, hits);
    return hits;
}

std::optional<RaycastHit> Physics::linecast(const LinecastQuery& query) {
    const Vec3 d = query.end - query.start;
    const float length = glm::length(d);
    // Start and end at the same point give no direction, and dividing by the length would fail.
    if (length <= 0) return std::nullopt;
    return raycast({.origin = query.start, .direction = d / length, .maxDistance = length, .mask = query.mask,
                    .triggers = query.triggers});
}

std::size_t Physics::overlapSphere(const OverlapSphereQuery& query, std::vector<Collider*>& colliders) {
    colliders.clear();
    prepareQuery();
    // A radius of zero or less still tests a tiny sphere around the centre.
    btSphereShape sphere(std::max(query.radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(query.center)));
    OverlapCollector cb;
    cb.filter = {query.mask, query.triggers};
    cb.probe = &probe;
    // Tests against the world as it stands and does not need a step. The colliders come out in the
    // order Bullet finds them, not by distance.
    world_->dynamics.contactTest(&probe, cb);
    for (ColliderSlot* s : cb.found) colliders.push_back(s->collider);
    return colliders.size();
}

std::vector<Collider*> Physics::overlapSphere(const OverlapSphereQuery& query) {
    std::vector<Collider*> out;
    overlapSphere(query, out);
    return out;
}

// ---------------------------------------------------------------------------------
// RaycastHit helpers

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

}  // namespace duskfall
