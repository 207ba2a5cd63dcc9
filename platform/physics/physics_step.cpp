// Physics, the step: which pairs of objects Bullet processes (the layer matrix,
// per-pair ignores and the rules of who touches whom), the fixed step itself, and the
// trigger enter events it sends afterwards.

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace duskfall {

using namespace detail;

// ---------------------------------------------------------------------------------
// Which pairs meet

void Physics::World::slotsOf(const btCollisionObject* o, std::vector<ColliderSlot*>& out) {
    out.clear();
    if (o->getUserIndex() == kColliderObject) out.push_back(static_cast<ColliderSlot*>(o->getUserPointer()));
    else if (o->getUserIndex() == kBodyObject)
        for (ColliderSlot* s : static_cast<BodySlot*>(o->getUserPointer())->colliders) out.push_back(s);
}

Rigidbody* Physics::World::bodyOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderSlot*>(o->getUserPointer())->attached;
    if (o->getUserIndex() == kBodyObject) return static_cast<BodySlot*>(o->getUserPointer())->body;
    return nullptr;
}

// The layer matrix, per-pair ignores, detectCollisions, and the rules of who touches whom.
bool Physics::World::pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    Rigidbody* ra = bodyOf(a);
    Rigidbody* rb = bodyOf(b);
    if (ra && ra == rb) return false;  // parts of one body never meet
    if ((ra && !ra->detectCollisions()) || (rb && !rb->detectCollisions())) return false;
    const bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
    if (trigger) {
        if (!ra && !rb) return false;  // a trigger needs a body on one side
    } else {
        const bool dynamicA = ra && !ra->isKinematic() && a->getUserIndex() == kBodyObject;
        const bool dynamicB = rb && !rb->isKinematic() && b->getUserIndex() == kBodyObject;
        if (!dynamicA && !dynamicB) return false;  // nothing would move
    }
    static thread_local std::vector<ColliderSlot*> sa, sb;
    slotsOf(a, sa);
    slotsOf(b, sb);
    for (ColliderSlot* x : sa)
        for (ColliderSlot* y : sb)
            if (collidersTouch(*x, *y)) return true;
    return false;
}

void Physics::World::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    World& w = static_cast<Dispatcher&>(d).world;
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!w.pairAllowed(a, b)) {
        // Drop what the pair had found, so that an ignore takes effect at once.
        if (pair.m_algorithm) {
            pair.m_algorithm->~btCollisionAlgorithm();
            d.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

// ---------------------------------------------------------------------------------
// Stepping

void Physics::fixedStep(double dt) {
    if (autoSimulation_) simulate(dt);
}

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
        const Quat turn = slot.kinematicTurn.w < 0 ? -slot.kinematicTurn : slot.kinematicTurn;
        const float angle = 2.0f * std::acos(std::clamp(turn.w, -1.0f, 1.0f));
        const Vec3 axis = normalizedOrZero(Vec3(turn.x, turn.y, turn.z));
        slot.rigid->setAngularVelocity(bt(axis * (angle / dt)));
    }
}

void Physics::applyDrag(float dt) {
    for (auto& bp : world_->bodies) {
        const Rigidbody* b = bp->body;
        if (!bp->rigid || b->isKinematic()) continue;
        if (b->drag() > 0)
            bp->rigid->setLinearVelocity(bp->rigid->getLinearVelocity() * std::max(0.0f, 1 - b->drag() * dt));
        if (b->angularDrag() > 0)
            bp->rigid->setAngularVelocity(bp->rigid->getAngularVelocity() * std::max(0.0f, 1 - b->angularDrag() * dt));
    }
}

namespace {

// Every component of the object, disabled ones included (a trigger often switches a
// behaviour on), but none that is being destroyed.
void notifyObject(Engine& engine, GameObject& object, Collider& other) {
    if (object.isDestroying() || !object.activeInHierarchy()) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : object.components()) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c || c->isDestroying()) continue;
        try {
            c->onTriggerEnter(other);
        } catch (const std::exception& e) {
            engine.log().error(c->className() + ".onTriggerEnter failed: " + e.what());
        }
    }
}

}  // namespace

void Physics::sendTriggerEvents() {
    World& w = *world_;
    std::set<std::pair<ColliderSlot*, ColliderSlot*>> inside;
    const int n = w.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (a->hasContactResponse() && b->hasContactResponse()) continue;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > 0) continue;
            ColliderSlot* sa = hitSlot(a, pt.m_index0);
            ColliderSlot* sb = hitSlot(b, pt.m_index1);
            if (!sa || !sb || sa == sb) continue;
            if (!sa->trigger && !sb->trigger) continue;
            if (!w.collidersTouch(*sa, *sb)) continue;
            inside.insert(sa < sb ? std::make_pair(sa, sb) : std::make_pair(sb, sa));
        }
    }
    std::vector<std::pair<ColliderSlot*, ColliderSlot*>> fresh;
    for (const auto& pair : inside)
        if (!w.triggerPairs.contains(pair)) fresh.push_back(pair);
    w.triggerPairs = std::move(inside);
    // In join order of the colliders, not of their addresses, so that runs repeat.
    auto ordered = [](const std::pair<ColliderSlot*, ColliderSlot*>& p) {
        return p.first->id < p.second->id ? std::make_pair(p.first->id, p.second->id)
                                          : std::make_pair(p.second->id, p.first->id);
    };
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

}  // namespace duskfall
