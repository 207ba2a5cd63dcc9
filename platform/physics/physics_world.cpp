// Physics, the world: the records of colliders and bodies joining and leaving, the
// Bullet shape of each collider, where each shape lives (in a body's compound or an
// object of its own), and the poses read from and written to the transforms.

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace duskfall {

using namespace detail;

namespace {

constexpr float kMinMass = 1e-7f;  // what Rigidbody::setMass clamps to

// Carries no scale: scale is baked into the shapes by makeShape, because a Bullet transform is
// meant to hold rotation and position only.
btTransform poseOf(const Transform& t) { return btTransform(bt(t.rotation()), bt(t.position())); }

// The world pose of a collider's shape: its object's pose moved to the scaled centre.
btTransform colliderPose(const Collider& c) {
    return btTransform(bt(c.transform().rotation()), bt(c.transform().transformPoint(c.center())));
}

// The squared distance limit of 1e-12 means a millionth of a unit. The dot product is taken as an
// absolute value because q and -q are the same rotation.
bool samePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

float maxAbs(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// Builds the shape with the object's world scale baked in. Only a concave mesh fills `mesh`; its
// shape keeps a bare pointer to that data, so the caller must keep the two together. Boxes,
// spheres and capsules use the absolute scale, while meshes use the signed one so that a negative
// scale mirrors their vertices.
std::unique_ptr<btCollisionShape> makeShape(const Collider& c, const Vec3& scale,
                                            std::unique_ptr<btTriangleMesh>& mesh) {
    const Vec3 s = glm::abs(scale);
    switch (c.kind()) {
        case Collider::Kind::Box: {
            const Vec3 half = glm::abs(static_cast<const BoxCollider&>(c).size()) * s * 0.5f;
            auto box = std::make_unique<btBoxShape>(bt(glm::max(half, Vec3(1e-4f))));
            // Bullet keeps its margin inside the box; thin boxes need a thinner one.
            const float smallest = std::min({half.x, half.y, half.z});
            // Half the thinnest half extent, within limits: a half extent of 0.005 gets a margin
            // of 0.0025, while one of 0.5 would get 0.25 and is held at 0.04.
            box->setMargin(std::clamp(smallest * 0.5f, 1e-4f, 0.04f));
            return box;
        }
        case Collider::Kind::Sphere: {
            // A Bullet sphere cannot become an ellipsoid, so the largest axis decides: radius 0.5
            // under scale (1, 2, 3) becomes 1.5.
            const float r = std::abs(static_cast<const SphereCollider&>(c).radius()) * maxAbs(s);
            return std::make_unique<btSphereShape>(std::max(r, 1e-4f));
        }
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            // Fields read from a scene file are not clamped by the setters.
            const int axis = std::clamp(cap.direction(), 0, 2);
            const float along = s[axis];
            // The modulo picks the two axes other than the capsule's own; the larger one scales
            // the radius.
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(std::abs(cap.radius()) * across, 1e-4f);
            // Bullet wants the length between the cap centres, not the full height. With radius
            // 0.5, height 2, direction 1 and scale (1, 3, 2), r is 1 and the cylinder is 6 - 2 =
            // 4. A height below two radii gives 0, which leaves a sphere.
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
                // Passing false puts off the bounds update, which is then done once for all points
                // after the loop instead of once per point.
                for (const Vec3& p : v) hull->addPoint(bt(p * scale), false);
                hull->recalcLocalAabb();
                return hull;
            }
            mesh = std::make_unique<btTriangleMesh>();
            for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
                // A triangle that names a vertex outside the array is skipped rather than read out
                // of bounds; the loop condition likewise ignores an incomplete triple at the end.
                if (t[i] < 0 || t[i + 1] < 0 || t[i + 2] < 0 || t[i] >= n || t[i + 1] >= n || t[i + 2] >= n) continue;
                mesh->addTriangle(bt(v[t[i]] * scale), bt(v[t[i + 1]] * scale), bt(v[t[i + 2]] * scale));
            }
            // With no usable triangle there is nothing to build a tree over, so the collider gets
            // an empty shape that touches nothing.
            if (mesh->getNumTriangles() == 0) {
                mesh.reset();
                return std::make_unique<btEmptyShape>();
            }
            return std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        }
    }
    return std::make_unique<btEmptyShape>();
}

// A concave mesh cannot move by physics: it stays an object of its own, posed from its
// transform like a static collider.
bool needsOwnObject(const Collider& c) {
    // Contact response is a flag of the whole Bullet object, so a trigger inside a body's compound
    // could not be switched off without the solid shapes around it.
    if (c.isTrigger()) return true;
    if (c.kind() == Collider::Kind::Mesh && !static_cast<const MeshCollider&>(c).convex()) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Module

Physics::Physics(Engine& engine) : engine_(engine), world_(std::make_unique<World>()) {
    world_->dynamics.setGravity(bt(gravity_));
}

Physics::~Physics() {
    // Components outlive nothing here normally (the engine unloads scenes first), but
    // leave none pointing at a dead world.
    for (auto& slot : world_->bodies) {
        // Bullet's world only borrows these objects, which the slots own, so they are taken out
        // while both still exist.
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
    world_->dynamics.setGravity(bt(gravity));
    // Each body is set by hand because one with useGravity off must stay at zero, and each is
    // woken because a sleeping body would not react to the new pull.
    for (auto& slot : world_->bodies) {
        if (!slot->rigid) continue;
        slot->rigid->setGravity(slot->body->useGravity() ? bt(gravity) : btVector3(0, 0, 0));
        slot->rigid->activate();
    }
}

std::size_t Physics::colliderCount() const { return world_->colliders.size(); }

// ---------------------------------------------------------------------------------
// Colliders and bodies joining and leaving

void Physics::addCollider(Collider& collider) {
    if (collider.slot_) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &collider;
    slot->id = ++world_->lastColliderId;
    collider.slot_ = slot.get();
    collider.physics_ = this;
    world_->byObject[&collider.gameObject()].push_back(slot.get());
    world_->colliders.push_back(std::move(slot));
    world_->structureDirty = true;
}

namespace {
void forgetByObject(std::unordered_map<const GameObject*, std::vector<ColliderSlot*>>& byObject, const GameObject& o,
                    const ColliderSlot& s) {
    auto it = byObject.find(&o);
    if (it == byObject.end()) return;
    std::erase(it->second, &s);
    // An emptied entry goes too, so the map keeps no key for an object that may soon be freed.
    if (it->second.empty()) byObject.erase(it);
}

// Only marks the body dirty. Its compound still refers to the shape until rebuildBodyNow runs, so
// the shape must outlive that call or not be used in between.
void detachFromBody(ColliderSlot& s) {
    if (!s.body) return;
    std::erase(s.body->colliders, &s);
    s.body->dirty = true;
    s.body = nullptr;
}
}  // namespace

// Takes effect at once, unlike joining, because the slot and its shape are freed here. Everything
// that holds a bare pointer to the slot has to let go before eraseSlot.
void Physics::removeCollider(Collider& collider) {
    if (!collider.slot_) return;
    ColliderSlot& s = *collider.slot_;
    if (s.own) world_->dynamics.removeCollisionObject(s.own.get());
    if (s.body) {
        // The compound still points at this shape: rebuild it before the shape goes.
        BodySlot* body = s.body;
        detachFromBody(s);
        rebuildBodyNow(*body);
    }
    // These pairs hold slot addresses. Dropping them also means that a collider which joins again
    // inside a trigger counts as entering anew.
    std::erase_if(world_->triggerPairs, [&](const auto& p) { return p.first == &s || p.second == &s; });
    collider.slot_ = nullptr;
    forgetByObject(world_->byObject, collider.gameObject(), s);
    World::eraseSlot(world_->colliders, &s);
    world_->structureDirty = true;
}

// Ignored pairs are keyed by collider, not by slot, so they survive a plain removeCollider and are
// dropped only here, before the address can belong to another collider.
void Physics::colliderDestroyed(Collider& collider) {
    removeCollider(collider);
    std::erase_if(world_->ignoredPairs, [&](const auto& p) { return p.first == &collider || p.second == &collider; });
    collider.physics_ = nullptr;
}

// Defers the work to the next resolveStructure, so several changes to one collider cost a single
// rebuild.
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
    // Makes resolveStructure look at the colliders again, so that those which stood alone can move
    // into this body's compound.
    world_->structureDirty = true;
}

void Physics::removeBody(Rigidbody& body) {
    if (!body.slot_) return;
    BodySlot& b = *body.slot_;
    if (b.rigid) {
        // Keep the motion for when the body joins again.
        body.velocity_ = glmv(b.rigid->getLinearVelocity());
        body.angularVelocity_ = glmv(b.rigid->getAngularVelocity());
        world_->dynamics.removeRigidBody(b.rigid.get());
    }
    // A collider left with neither body nor own object fails the placement test in
    // resolveStructure, which then gives it an object of its own if no other body takes it.
    for (ColliderSlot* s : b.colliders) s->body = nullptr;
    // Covers triggers and concave meshes too, which are attached to the body without being in its
    // list.
    for (auto& s : world_->colliders)
        if (s->attached == &body) s->attached = nullptr;
    body.slot_ = nullptr;
    World::eraseSlot(world_->bodies, &b);
    world_->structureDirty = true;
}

void Physics::bodySettingsChanged(Rigidbody& body) {
    if (!body.slot_) return;
    body.slot_->dirty = true;
    // Both flags are needed: without this one resolveStructure returns before it looks at the
    // body.
    world_->structureDirty = true;
}

// ---------------------------------------------------------------------------------
// Structure: which shape lives where

void Physics::resolveStructure() {
    World& w = *world_;
    if (!w.structureDirty) return;
    w.structureDirty = false;
    for (auto& sp : w.colliders) {
        ColliderSlot& s = *sp;
        Collider& col = *s.collider;
        Rigidbody* rb = col.attachedRigidbody();
        BodySlot* wantBody = nullptr;
        // A body that has not joined the world has no slot, so its colliders get objects of their
        // own for now.
        if (rb && rb->slot_ && !needsOwnObject(col)) wantBody = rb->slot_;
        const Vec3 scale = col.transform().lossyScale();
        if (scale != s.builtScale) s.shapeDirty = true;
        const bool ownWanted = wantBody == nullptr;
        // The last test catches a trigger or concave mesh that changes bodies: it keeps its own
        // object and has no compound, yet its flags depend on whether a body is attached.
        const bool placementChanged = s.body != wantBody || (ownWanted != (s.own != nullptr)) || s.attached != rb;
        s.layer = col.layer();
        s.trigger = col.isTrigger();
        if (!placementChanged && !s.shapeDirty) continue;

        // The object leaves the world before its shape may be replaced, since it points at that
        // shape.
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
            // Assigned after the shape, so that the old shape is gone before the triangles it
            // points to are freed.
            s.mesh = std::move(mesh);
            s.shape->setUserPointer(&s);
            s.builtScale = scale;
            s.shapeDirty = false;
        }
        if (wantBody) {
            s.body = wantBody;
            wantBody->colliders.push_back(&s);
            wantBody->dirty = true;
        } else {
            s.own = std::make_unique<btCollisionObject>();
            s.own->setCollisionShape(s.shape.get());
            s.own->setUserIndex(kColliderObject);
            s.own->setUserPointer(&s);
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (rb) flags = btCollisionObject::CF_KINEMATIC_OBJECT;  // follows a body's object
            if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            s.own->setCollisionFlags(flags);
            s.own->setUserIndex2(rb || s.trigger ? 1 : 0);
            // Bullet skips a pair when both sides are inactive, so an object that follows a body
            // or acts as a trigger is kept from falling asleep.
            if (rb || s.trigger) s.own->setActivationState(DISABLE_DEACTIVATION);
            s.lastPose = colliderPose(col);
            s.own->setWorldTransform(s.lastPose);
            // These filters let every pair through the broadphase; layers and ignores are decided
            // later, in pairAllowed.
            w.dynamics.addCollisionObject(s.own.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
    }
    for (auto& bp : w.bodies)
        if (bp->dirty) rebuildBodyNow(*bp);
}

// Replaces the Bullet body and its compound as a whole and carries the motion over. Each collider
// in the list must already have its shape. Velocity comes from the old Bullet body if there is
// one, otherwise from the fields that removeBody and setBodyVelocity fill.
void Physics::rebuildBodyNow(detail::BodySlot& b) {
    World& w = *world_;
    Rigidbody& body = *b.body;
    btVector3 linear = bt(body.velocity_), angular = bt(body.angularVelocity_);
    if (b.rigid) {
        linear = b.rigid->getLinearVelocity();
        angular = b.rigid->getAngularVelocity();
        w.dynamics.removeRigidBody(b.rigid.get());
    }
    // The old body points at the old compound, so it is destroyed first.
    b.rigid.reset();
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.colliders.size()));
    const btTransform bodyPose = poseOf(body.transform());
    const btTransform toLocal = bodyPose.inverse();
    // Children are placed relative to the body: unrotated, a body at x = 10 and a collider at x =
    // 12 give a local x of 2. The compound's origin, which Bullet takes as the centre of mass, is
    // thus the body's transform position.
    for (ColliderSlot* s : b.colliders) b.compound->addChildShape(toLocal * colliderPose(*s->collider), s->shape.get());
    b.compound->setUserIndex(-1);

    // Scene files set the mass field directly: a zero there must not make a static body.
    const float mass = body.isKinematic() ? 0.0f : std::max(body.mass(), kMinMass);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        // An empty compound has no extent to derive inertia from, so a body without colliders
        // turns as if each axis had an inertia equal to its mass.
        if (b.colliders.empty()) inertia = btVector3(1, 1, 1) * mass;
        else b.compound->calculateLocalInertia(mass, inertia);
    }
    // There is no motion state: poses pass through syncTransforms and writeBodyPoses instead.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), inertia);
    info.m_startWorldTransform = bodyPose;
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserIndex(kBodyObject);
    b.rigid->setUserIndex2(1);
    b.rigid->setUserPointer(&b);
    if (body.isKinematic()) {
        b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.rigid->setActivationState(DISABLE_DEACTIVATION);
    }
    // Drag is applied by hand before each step (Physics::applyDrag).
    b.rigid->setDamping(0, 0);
    w.dynamics.addRigidBody(b.rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Has to follow addRigidBody, which gives a dynamic body the world's gravity and would
    // overwrite a zero set earlier.
    b.rigid->setGravity(body.useGravity() ? bt(gravity_) : btVector3(0, 0, 0));
    if (!body.isKinematic()) {
        b.rigid->setLinearVelocity(linear);
        b.rigid->setAngularVelocity(angular);
    }
    // Notes the pose just used, so that the next sync does not take it for a move made by hand.
    b.lastWrittenPosition = body.transform().position();
    b.lastWrittenRotation = body.transform().rotation();
    b.dirty = false;
}

// ---------------------------------------------------------------------------------
// Poses in and out

void Physics::collectMovedColliders() {
    World& w = *world_;
    w.moved.clear();
    // Colliders under inactive objects are out of the world (they join again, posed
    // afresh, when they wake up).
    auto visit = [&](auto& self, const GameObject& o) -> void {
        if (!o.activeInHierarchy()) return;
        if (auto it = w.byObject.find(&o); it != w.byObject.end())
            w.moved.insert(w.moved.end(), it->second.begin(), it->second.end());
        // Children move along with their parent, so their colliders are collected even if only the
        // parent was written.
        for (const GameObject* child : o.children()) self(self, *child);
    };
    for (const Transform* t : engine_.movedTransforms())
        if (t->lifeToken()) visit(visit, t->gameObject());
    engine_.clearMovedTransforms();
    // Nested moves find a collider twice; join order keeps the broadphase updates as
    // they were when every collider was visited.
    std::sort(w.moved.begin(), w.moved.end(),
              [](const ColliderSlot* a, const ColliderSlot* b) { return a->id < b->id; });
    w.moved.erase(std::unique(w.moved.begin(), w.moved.end()), w.moved.end());
}

// Carries transform changes into Bullet. The structure is resolved first so that newly joined
// components have objects to pose; moved colliders and then bodies follow, and a second resolve at
// the end rebuilds shapes whose scale turned out to have changed.
void Physics::syncTransforms() {
    resolveStructure();
    World& w = *world_;
    // Only what moved: a collider whose transforms nobody wrote has the pose, scale
    // and layer it had at the last sync.
    collectMovedColliders();
    for (ColliderSlot* sp : w.moved) {
        ColliderSlot& s = *sp;
        if (s.collider->layer() != s.layer) s.layer = s.collider->layer();
        if (s.collider->transform().lossyScale() != s.builtScale) {
            s.shapeDirty = true;
            w.structureDirty = true;
        }
        // Shapes inside a compound have no pose of their own here; they travel with their body,
        // handled below.
        if (!s.own) continue;
        const btTransform pose = colliderPose(*s.collider);
        if (samePose(pose, s.lastPose)) continue;
        s.lastPose = pose;
        s.own->setWorldTransform(pose);
        // Refreshes the broadphase box at once instead of leaving it at the old place until a
        // step.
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
        if (glm::length(p - slot.lastWrittenPosition) < 1e-6f &&
            std::abs(glm::dot(q, slot.lastWrittenRotation)) > 1 - 1e-7f)
            continue;
        // Moves add up until the step: two syncs of 0.1 m give 0.2 m, which setKinematicVelocities
        // turns into 10 m/s for a step of 0.02 s. Newer turns multiply from the left because they
        // are applied last. Without sweeping, the body just appears at its new pose.
        if (b->isKinematic() && slot.sweeping) {
            slot.kinematicMove += p - slot.lastWrittenPosition;
            slot.kinematicTurn = q * glm::inverse(slot.lastWrittenRotation) * slot.kinematicTurn;
        }
        const btTransform pose(bt(q), bt(p));
        slot.rigid->setWorldTransform(pose);
        // Set together with the world transform, so that the jump does not remain as a difference
        // between the two.
        slot.rigid->setInterpolationWorldTransform(pose);
        // A sleeping body moved into the air would otherwise hang there.
        if (!b->isKinematic()) slot.rigid->activate();
        w.dynamics.updateSingleAabb(slot.rigid.get());
        slot.lastWrittenPosition = p;
        slot.lastWrittenRotation = q;
    }
    if (w.structureDirty) resolveStructure();
    lastSyncFrame_ = engine_.time().nextFrameNumber();
}

void Physics::writeBodyPoses() {
    for (auto& bp : world_->bodies) {
        BodySlot& slot = *bp;
        Rigidbody* b = slot.body;
        // Kinematic bodies are led by their transform, and a sleeping body has not moved since its
        // pose was last written.
        if (!slot.rigid || b->isKinematic() || !slot.rigid->isActive()) continue;
        const btTransform& pose = slot.rigid->getWorldTransform();
        Transform& t = b->transform();
        t.setPosition(glmv(pose.getOrigin()));
        t.setRotation(glmq(pose.getRotation()));
        // Read back from the transform rather than taken from Bullet, because conversion through
        // parents can round. Comparing with the same reading keeps syncTransforms from seeing a
        // move that nobody made.
        slot.lastWrittenPosition = t.position();
        slot.lastWrittenRotation = t.rotation();
    }
}

// ---------------------------------------------------------------------------------
// Bodies

Vec3 Physics::bodyVelocity(const Rigidbody& body, bool angular) const {
    const BodySlot* s = body.slot_;
    if (!s || !s->rigid) return angular ? body.angularVelocity_ : body.velocity_;
    return glmv(angular ? s->rigid->getAngularVelocity() : s->rigid->getLinearVelocity());
}

// The field is stored even without a Bullet body, so a velocity set early is picked up by
// rebuildBodyNow. A zero velocity stops the body but does not wake a sleeping one.
void Physics::setBodyVelocity(Rigidbody& body, const Vec3& v, bool angular) {
    (angular ? body.angularVelocity_ : body.velocity_) = v;
    BodySlot* s = body.slot_;
    if (!s || !s->rigid) return;
    if (angular) s->rigid->setAngularVelocity(bt(v));
    else s->rigid->setLinearVelocity(bt(v));
    if (v != vec::zero) s->rigid->activate();
}

void Physics::applyForce(Rigidbody& body, const Vec3& force, const Vec3* worldPoint, ForceMode mode, bool torque) {
    // Pending rebuilds come first, since a rebuild after this call would replace the body and lose
    // the force gathered on it.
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
            // inertia tensor, obtained by inverting the stored inverse.
            case ForceMode::Acceleration: r.applyTorque(r.getInvInertiaTensorWorld().inverse() * f); break;
            case ForceMode::VelocityChange: r.setAngularVelocity(r.getAngularVelocity() + f); break;
        }
        return;
    }
    // Bullet expects the offset from the centre of mass; a push away from it also spins the body,
    // while a null point acts at the centre.
    const btVector3 rel = worldPoint ? bt(*worldPoint) - r.getCenterOfMassPosition() : btVector3(0, 0, 0);
    // Uses the same floor as rebuildBodyNow, so that the mass cancels out: an acceleration of 3 on
    // a mass of 2 is applied as a force of 6, which Bullet divides by 2 again.
    const float mass = std::max(body.mass(), kMinMass);
    switch (mode) {
        case ForceMode::Force: r.applyForce(f, rel); break;
        case ForceMode::Acceleration: r.applyForce(f * mass, rel); break;
        case ForceMode::Impulse: r.applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: r.applyImpulse(f * mass, rel); break;
    }
}

// Leaves `min` and `max` untouched when the body has not joined or has no colliders in its
// compound, so the caller must set them beforehand. The box belongs to the pose Bullet holds;
// transform changes are not synced here.
void Physics::bodyBounds(const Rigidbody& body, Vec3& min, Vec3& max) {
    resolveStructure();
    const BodySlot* s = body.slot_;
    if (!s || !s->rigid || s->colliders.empty()) return;
    btVector3 lo, hi;
    s->rigid->getAabb(lo, hi);
    min = glmv(lo);
    max = glmv(hi);
}

bool Physics::bodySleeping(const Rigidbody& body) const {
    const BodySlot* s = body.slot_;
    // A body that is merely ready to sleep still counts as awake, as does one without a Bullet
    // body.
    return s && s->rigid && s->rigid->getActivationState() == ISLAND_SLEEPING;
}

// Must be called before the sync that picks up the move. The mark lasts until the step is over,
// when setKinematicVelocities(0) clears it along with the gathered motion.
void Physics::sweepKinematic(Rigidbody& body) {
    if (body.slot_) body.slot_->sweeping = true;
}

void Physics::wakeBody(Rigidbody& body) {
    BodySlot* s = body.slot_;
    // Passing true makes Bullet apply the call to kinematic bodies too, which it would otherwise
    // skip.
    if (s && s->rigid) s->rigid->activate(true);
}

}  // namespace duskfall
