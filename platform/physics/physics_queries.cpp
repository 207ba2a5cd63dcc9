// Physics, the queries: ray, sphere and line casts and overlap spheres, through
// Bullet's result callbacks filtered by layer mask and trigger policy.

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace duskfall {

using namespace detail;

// ---------------------------------------------------------------------------------
// Queries

void Physics::prepareQuery() {
    resolveStructure();
    if (lastSyncFrame_ != engine_.time().nextFrameNumber()) syncTransforms();
}

namespace {

// Sweeps report what the sphere overlaps at its start as a hit at (about) distance 0.
constexpr float kStartOverlapDistance = 1e-3f;

struct Filter {
    LayerMask mask;
    QueryTriggers triggers;
    bool passes(const ColliderSlot* s) const {
        if (!s) return false;
        // The live layer: game code may have moved the object to another since the step.
        if (!mask.contains(s->collider->layer())) return false;
        return !(s->trigger && triggers == QueryTriggers::Ignore);
    }

    /// True for an object none of whose colliders the filter takes: asked before the
    /// narrow phase, the costly part of a cast, which such an object can skip.
    bool takesNone(const btCollisionObject* object) const {
        if (object->getUserIndex() == kBodyObject) {
            const auto* body = static_cast<const BodySlot*>(object->getUserPointer());
            return std::none_of(body->colliders.begin(), body->colliders.end(),
                                [&](const ColliderSlot* s) { return passes(s); });
        }
        if (object->getUserIndex() != kColliderObject) return false;
        return !passes(static_cast<const ColliderSlot*>(object->getUserPointer()));
    }
};

// Keeps the nearest hit per collider.
void addHit(std::vector<RaycastHit>& hits, const RaycastHit& hit) {
    for (RaycastHit& h : hits)
        if (h.collider == hit.collider) {
            if (hit.distance < h.distance) h = hit;
            return;
        }
    hits.push_back(hit);
}

// What a cast keeps of its hits: the nearest, or the nearest of each collider in `hits`.
struct HitKeeper {
    std::vector<RaycastHit>* hits = nullptr;  // null: the nearest hit only
    RaycastHit best;
    bool found = false;

    /// Keeps `hit`; true when the cast wants the nearest only, so that the hit's
    /// fraction bounds the rest of the cast.
    bool keep(const RaycastHit& hit) {
        if (hits) {
            addHit(*hits, hit);
            return false;
        }
        if (!found || hit.distance < best.distance) best = hit;
        found = true;
        return true;
    }
};

// A hit normal in world space, unit length (or zero).
Vec3 worldNormal(const btVector3& normal, bool inWorldSpace, const btCollisionObject* object) {
    const btVector3 n = inWorldSpace ? normal : object->getWorldTransform().getBasis() * normal;
    return glmv(n.length2() > 0 ? n.normalized() : n);
}

void sortNearestFirst(std::vector<RaycastHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

struct RayCollector final : btCollisionWorld::RayResultCallback {
    Filter filter;
    btVector3 from, to;
    float length = 0;
    HitKeeper kept;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return !filter.takesNone(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderSlot* s = hitSlot(r.m_collisionObject, child);
        if (!filter.passes(s)) return m_closestHitFraction;
        RaycastHit hit;
        hit.collider = s->collider;
        hit.point = glmv(from.lerp(to, r.m_hitFraction));
        hit.normal = worldNormal(r.m_hitNormalLocal, normalInWorldSpace, r.m_collisionObject);
        hit.distance = r.m_hitFraction * length;
        m_collisionObject = r.m_collisionObject;
        if (kept.keep(hit)) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    Filter filter;
    const btCollisionObject* probe = nullptr;
    std::vector<Collider*>* found = nullptr;  // each collider touched, once (the caller's list)
    // Asked whether the probe touches this one collider: only `touchedOnly` is set
    // (a sweep asks for each object it may start in; no list is made for it).
    const ColliderSlot* only = nullptr;
    bool touchedOnly = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object == probe || !filter.takesNone(object);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        const int child = firstIsProbe ? index1 : index0;
        ColliderSlot* s = hitSlot(other, child);
        if (!filter.passes(s)) return 0;
        if (only) touchedOnly = touchedOnly || s == only;
        else if (found && std::find(found->begin(), found->end(), s->collider) == found->end())
            found->push_back(s->collider);
        return 0;
    }
};

struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
    Filter filter;
    float length = 0;
    // The swept sphere at its start, to tell overlaps there from hits on the way.
    btCollisionWorld* world = nullptr;
    btCollisionObject* probe = nullptr;
    HitKeeper kept;

    // Before the narrow phase, which is the costly part of a sweep (a sphere that
    // starts inside a convex shape sends Bullet's cast into its penetration solver,
    // step after step): what could only give hits this cast drops is left out.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return !givesNoHit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    // True for an object none of whose colliders the filter takes, and for a convex
    // collider of its own that the sphere overlaps where it starts (a hit at the start
    // that is an overlap is dropped; a convex shape gives no later one). Concave meshes
    // always go through: one triangle may touch at the start while another blocks.
    bool givesNoHit(const btCollisionObject* object) const {
        if (filter.takesNone(object)) return true;
        if (object->getUserIndex() != kColliderObject) return false;
        const auto* slot = static_cast<const ColliderSlot*>(object->getUserPointer());
        return object->getCollisionShape()->isConvex() && startsInside(object, slot);
    }

    bool startsInside(const btCollisionObject* object, const ColliderSlot* slot) const {
        OverlapCollector overlap;
        overlap.filter = filter;
        overlap.probe = probe;
        overlap.only = slot;
        world->contactPairTest(probe, const_cast<btCollisionObject*>(object), overlap);
        return overlap.touchedOnly;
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
        hit.normal = worldNormal(r.m_hitNormalLocal, normalInWorldSpace, r.m_hitCollisionObject);
        hit.distance = distance;
        if (kept.keep(hit)) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

// Rays longer than the world lose precision in float: stop them just past its bounds.
float clampLength(const btDbvtBroadphase& broadphase, const Vec3& origin, float length) {
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    if (lo.x() > hi.x()) return length;
    float far = 0;
    for (int i = 0; i < 8; ++i) {
        const btVector3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
        far = std::max(far, glm::length(glmv(corner) - origin));
    }
    return std::min(length, far + 1.0f);
}

}  // namespace

std::optional<RaycastHit> Physics::raycast(const RayQuery& query) { return castRay(query, nullptr); }

std::optional<RaycastHit> Physics::castRay(const RayQuery& query, std::vector<RaycastHit>* all) {
    prepareQuery();
    const Vec3 dir = normalizedOrZero(query.direction);
    if (dir == vec::zero || query.maxDistance <= 0) return std::nullopt;
    const float length = clampLength(world_->broadphase, query.origin, query.maxDistance);
    RayCollector cb;
    cb.filter = {query.mask, query.triggers};
    cb.from = bt(query.origin);
    cb.to = bt(query.origin + dir * length);
    cb.length = length;
    cb.kept.hits = all;
    world_->dynamics.rayTest(cb.from, cb.to, cb);
    if (all) {
        sortNearestFirst(*all);
        return std::nullopt;
    }
    if (!cb.kept.found) return std::nullopt;
    return cb.kept.best;
}

std::size_t Physics::raycastAll(const RayQuery& query, std::vector<RaycastHit>& hits) {
    hits.clear();
    castRay(query, &hits);
    return hits.size();
}

std::optional<RaycastHit> Physics::sweepSphere(const SphereCastQuery& query, std::vector<RaycastHit>* all) {
    prepareQuery();
    const Vec3 dir = normalizedOrZero(query.direction);
    if (dir == vec::zero || query.maxDistance < 0) return std::nullopt;
    const float radius = std::max(query.radius, 1e-4f);
    const float length = clampLength(world_->broadphase, query.origin, query.maxDistance + radius);
    btSphereShape sphere(radius);
    SweepCollector cb;
    cb.filter = {query.mask, query.triggers};
    cb.length = length;
    cb.kept.hits = all;
    // What the sphere overlaps where it starts is not a hit along the way.
    btCollisionObject probe;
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
    if (!cb.kept.found || cb.kept.best.distance > query.maxDistance) return std::nullopt;
    return cb.kept.best;
}

std::optional<RaycastHit> Physics::sphereCast(const SphereCastQuery& query) { return sweepSphere(query, nullptr); }

std::size_t Physics::sphereCastAll(const SphereCastQuery& query, std::vector<RaycastHit>& hits) {
    hits.clear();
    sweepSphere(query, &hits);
    return hits.size();
}

std::optional<RaycastHit> Physics::linecast(const LinecastQuery& query) {
    const Vec3 d = query.end - query.start;
    const float length = glm::length(d);
    if (length <= 0) return std::nullopt;
    return raycast({.origin = query.start,
                    .direction = d / length,
                    .maxDistance = length,
                    .mask = query.mask,
                    .triggers = query.triggers});
}

std::size_t Physics::overlapSphere(const OverlapSphereQuery& query, std::vector<Collider*>& colliders) {
    colliders.clear();
    prepareQuery();
    btSphereShape sphere(std::max(query.radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(query.center)));
    OverlapCollector cb;
    cb.filter = {query.mask, query.triggers};
    cb.probe = &probe;
    cb.found = &colliders;
    world_->dynamics.contactTest(&probe, cb);
    return colliders.size();
}

// ---------------------------------------------------------------------------------
// RaycastHit helpers

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

}  // namespace duskfall
