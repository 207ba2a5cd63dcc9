/*
 * Keeps a body's settings and passes them, with its velocity and forces, to the Physics module.
 * onEnable looks up the module and adds the body. While both physics_ and slot_ are set,
 * velocities are read from and written to the simulated body; otherwise velocity_ and
 * angularVelocity_ hold them. Setters store their value before telling Physics, so that a setting
 * made without a module still takes hold in the component.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace duskfall {

// The floor of 1e-7 keeps a mass set here above zero, as instantChange divides by it: setMass(0)
// and setMass(-5) both store 1e-7.
void Rigidbody::setMass(float kilograms) {
    mass_ = std::max(kilograms, 1e-7f);
    if (physics_ && slot_) physics_->bodySettingsChanged(*this);
}

void Rigidbody::setKinematic(bool kinematic) {
    // Setting the value it already has returns here, so Physics hears only of real changes.
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (physics_ && slot_) physics_->bodySettingsChanged(*this);
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    if (physics_ && slot_) physics_->bodySettingsChanged(*this);
}

void Rigidbody::setDetectCollisions(bool detect) {
    if (detectCollisions_ == detect) return;
    detectCollisions_ = detect;
    if (physics_ && slot_) physics_->bodySettingsChanged(*this);
}

void Rigidbody::setDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    if (physics_ && slot_) physics_->bodySettingsChanged(*this);
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    if (physics_ && slot_) physics_->bodySettingsChanged(*this);
}

Vec3 Rigidbody::velocity() const { return physics_ && slot_ ? physics_->bodyVelocity(*this, false) : velocity_; }

void Rigidbody::setVelocity(const Vec3& v) {
    if (isKinematic_) return;
    if (physics_ && slot_) physics_->setBodyVelocity(*this, v, false);
    else velocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
    return physics_ && slot_ ? physics_->bodyVelocity(*this, true) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (isKinematic_) return;
    if (physics_ && slot_) physics_->setBodyVelocity(*this, w, true);
    else angularVelocity_ = w;
}

namespace {
// What an instant mode does to a velocity when no backend body exists.
Vec3 instantChange(const Vec3& v, ForceMode mode, float mass) {
    if (mode == ForceMode::VelocityChange) return v;
    // An impulse is mass times velocity: (6, 0, 0) on a 2 kg body adds (3, 0, 0) m/s.
    if (mode == ForceMode::Impulse) return v / mass;
    return vec::zero;  // continuous modes act only during a step
}
}  // namespace

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    if (isKinematic_) return;
    if (physics_ && slot_) physics_->applyForce(*this, force, nullptr, mode, false);
    else velocity_ += instantChange(force, mode, mass_);
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (isKinematic_) return;
    // The point matters only to a simulated body; the stored velocity below changes just as in
    // addForce.
    if (physics_ && slot_) physics_->applyForce(*this, force, &worldPoint, mode, false);
    else velocity_ += instantChange(force, mode, mass_);
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    if (isKinematic_) return;
    if (physics_ && slot_) physics_->applyForce(*this, torque, nullptr, mode, true);
}

void Rigidbody::addExplosionForce(float explosionForce, const Vec3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    if (isKinematic_) return;
    const Vec3 origin = transform().position();
    // Distance to the nearest point of the body's bounds: a large crate beside the
    // blast is hit although its centre is farther than the radius.
    Vec3 lo = origin, hi = origin;
    // Both corners start at the origin, so without a simulated body the box is one point and the
    // distance is measured to the origin.
    if (physics_ && slot_) physics_->bodyBounds(*this, lo, hi);
    // Clamping gives the point of the box nearest to the blast; a blast inside the box is its own
    // nearest point, so the distance is 0 and the force is full.
    const Vec3 nearest = glm::clamp(explosionPosition, lo, hi);
    const float dist = glm::length(nearest - explosionPosition);
    if (explosionRadius > 0 && dist > explosionRadius) return;
    // With radius 10 and distance 4 the factor is 1 - 0.4 = 0.6, so a force of 500 pushes with
    // 300. The return above keeps the factor from going negative.
    const float falloff = explosionRadius > 0 ? 1.0f - dist / explosionRadius : 1.0f;
    // Only the direction uses the lowered centre; the distance above is from the real one. With a
    // modifier of 2, a body 3 m to the side at the same height is pushed along (3, 2, 0),
    // normalized.
    const Vec3 apparentCentre = explosionPosition - vec::up * upwardsModifier;
    Vec3 dir = normalizedOrZero(origin - apparentCentre);
    // An origin exactly at the apparent centre gives no direction, so the push goes straight up.
    if (dir == vec::zero) dir = vec::up;
    addForce(dir * (explosionForce * falloff), mode);
}

void Rigidbody::movePosition(const Vec3& worldPosition) {
    transform().setPosition(worldPosition);
    // The transform already holds the new position when sweepKinematic runs; a dynamic body is
    // woken instead.
    if (physics_ && slot_) isKinematic_ ? physics_->sweepKinematic(*this) : wakeUp();
}

void Rigidbody::moveRotation(const Quat& worldRotation) {
    transform().setRotation(worldRotation);
    if (physics_ && slot_) isKinematic_ ? physics_->sweepKinematic(*this) : wakeUp();
}

bool Rigidbody::isSleeping() const { return physics_ && slot_ && physics_->bodySleeping(*this); }

void Rigidbody::wakeUp() {
    if (physics_ && slot_) physics_->wakeBody(*this);
}

void Rigidbody::onEnable() {
    // The lookup may find no module, which is why the other methods test physics_ first.
    physics_ = engine().findModule<Physics>();
    if (physics_) physics_->addBody(*this);
}

void Rigidbody::onDisable() {
    if (physics_) physics_->removeBody(*this);
}

void Rigidbody::onDestroy() {
    // The slot_ test skips a body that holds no slot any more.
    if (physics_ && slot_) physics_->removeBody(*this);
}

void Rigidbody::describe(ClassBuilder<Rigidbody>& c) {
    c.field("mass", &Rigidbody::mass_);
    c.field("drag", &Rigidbody::drag_);
    c.field("angularDrag", &Rigidbody::angularDrag_);
    c.field("useGravity", &Rigidbody::useGravity_);
    c.field("isKinematic", &Rigidbody::isKinematic_);
    c.field("detectCollisions", &Rigidbody::detectCollisions_);
    // This names the stored velocity_, while velocity() asks Physics once the body is simulated.
    c.field("velocity", &Rigidbody::velocity_);
}

}  // namespace duskfall
