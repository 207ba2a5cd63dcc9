/*
 * Carries one rigid body in front of the camera, toggled by the use button. Each update reads the
 * press, then either lets go of `held` or looks for a new body along the camera ray, and last
 * moves whatever is held. Pickup and release each go through one method, which keeps the body's
 * kinematic flag and the motor's `holdingObject` in step.
 */
#include "platform/fpskit/drag_rigidbody.h"

#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/input_mapper.h"
#include "platform/fpskit/player_motor.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace duskfall {

void DragRigidbody::grab(Rigidbody& body) {
    drop();
    held = &body;
    body.setKinematic(true);
    if (auto* motor = getComponent<PlayerMotor>()) motor->holdingObject = true;
}

void DragRigidbody::drop() {
    // Taken before the reset, because the body is still needed at the end.
    Rigidbody* body = held.get();
    held.reset();
    auto* motor = getComponent<PlayerMotor>();
    // Tests the motor's flag rather than the body, so the flag clears and the drop time is stamped
    // even if the carried body is already gone.
    if (motor && motor->holdingObject) {
        motor->holdingObject = false;
        motor->dropTime = time().time();
    }
    if (body) body->setKinematic(false);
}

void DragRigidbody::update() {
    auto* input = getComponent<InputMapper>();
    if (input && input->pressed(InputButton::Use)) {
        if (held) drop();
        else if (Rigidbody* body = bodyInReach()) grab(*body);
    }
    carry();
}

void DragRigidbody::onDisable() { drop(); }

Rigidbody* DragRigidbody::bodyInReach() const {
    Physics* physics = engine().findModule<Physics>();
    CameraRig* rig = CameraRig::find(engine());
    if (!physics || !rig) return nullptr;
    const auto hit = physics->raycast({.origin = rig->transform().position(),
                                       .direction = rig->transform().forward(),
                                       .maxDistance = reach,
                                       .mask = masks::kPlayerRays});
    if (!hit || !hit->collider || hit->collider->gameObject().compareTag(tags::kUsable)) return nullptr;
    Rigidbody* body = hit->rigidbody();
    // Kinematic bodies are refused because drop() always turns the flag off, which would loosen a
    // prop meant to stay fixed.
    return body && !body->isKinematic() ? body : nullptr;
}

void DragRigidbody::carry() {
    Rigidbody* body = held.get();
    CameraRig* rig = CameraRig::find(engine());
    if (!body || !rig) return;
    body->movePosition(rig->transform().position() + rig->transform().forward() * holdDistance);
}

void DragRigidbody::describe(ClassBuilder<DragRigidbody>& c) {
    c.field("reach", &DragRigidbody::reach);
    c.field("holdDistance", &DragRigidbody::holdDistance);
    c.method("drop", &DragRigidbody::drop);
    c.looksUp(CameraRig::lookup());
}

}  // namespace duskfall
