/*
 * Connects a collider's enable, disable and destroy events to the Physics module, and passes
 * setting changes on as shape rebuilds.
 */
#include "platform/physics/collider.h"

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace duskfall {

void Collider::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(const Vec3& center) {
    center_ = center;
    shapeChanged();
}

void Collider::shapeChanged() {
    // Without a module or a slot the setters only store their value.
    if (physics_ && slot_) physics_->rebuildCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A disabled body doesn't end the search, so an enabled one further up can still own the
    // collider.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (Rigidbody* rb = o->getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

int Collider::layer() const { return gameObject().layer(); }

void Collider::onEnable() {
    // Not cleared in onDisable(), because onDestroy() still needs it.
    physics_ = engine().findModule<Physics>();
    if (physics_) physics_->addCollider(*this);
}

void Collider::onDisable() {
    if (physics_) physics_->removeCollider(*this);
}

void Collider::onDestroy() {
    if (physics_) physics_->colliderDestroyed(*this);
}

void Collider::describe(ClassBuilder<Collider>& c) {
    c.field("isTrigger", &Collider::isTrigger_);
    c.field("center", &Collider::center_);
}

}  // namespace duskfall
