#include "platform/fpskit/player_motor.h"

#include <algorithm>
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/input_mapper.h"

#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"

namespace duskfall {

float PlayerMotor::capsuleHeight() const {
    if (prone) return proneHeight;
    if (crouched) return crouchHeight;
    return standingHeight;
}

void PlayerMotor::cancelSprint() {
    if (canRun) sprintStopTime = time().time();
    sprintActive = false;
    canRun = false;
}

void PlayerMotor::moveTo(const Vec3& position) { transform().setPosition(position); }

void PlayerMotor::start() { updateHeight(); }

void PlayerMotor::update() {
    const float dt = static_cast<float>(time().deltaTime());
    if (auto* input = getComponent<InputMapper>()) readInput(*input);
    updateHeight();
    move(dt);
}

void PlayerMotor::readInput(const InputMapper& input) {
    if (input.pressed(InputButton::Crouch)) {
        crouched = !crouched;
        prone = false;
    }
    if (input.pressed(InputButton::Prone)) {
        prone = !prone;
        crouched = false;
    }
    const Vec2 axis = input.moveAxis();
    inputX = axis.x;
    inputY = axis.y;

    sprintActive = input.held(InputButton::Sprint);
    const bool running = sprintActive && inputY > 0 && !crouched && !prone;
    if (canRun && !running) sprintStopTime = time().time();
    canRun = running;
    proneMove = prone && (inputX != 0 || inputY != 0);

    const float right = input.held(InputButton::LeanRight) ? 1.0f : 0.0f;
    const float left = input.held(InputButton::LeanLeft) ? 1.0f : 0.0f;
    const float lean = right - left;
    updateLean(lean, static_cast<float>(time().deltaTime()));
}

void PlayerMotor::updateLean(float target, float dt) {
    const float step = leanSpeed * dt;
    if (leanAmt < target) leanAmt = std::min(target, leanAmt + step);
    else leanAmt = std::max(target, leanAmt - step);
    if (leanObj) {
        Vec3 p = leanObj->localPosition();
        p.x = leanAmt * leanDistance;
        leanObj->setLocalPosition(p);
    }
}

void PlayerMotor::updateHeight() {
    const float h = capsuleHeight();
    heightOffset = standingHeight - h;
    if (capsule && capsule->height() != h) capsule->setHeight(h);
}

void PlayerMotor::move(float dt) {
    Vec3 forward = transform().forward();
    if (CameraRig* rig = CameraRig::find(engine())) forward = rig->transform().forward();
    forward.y = 0;
    forward = normalizedOrZero(forward);
    const Vec3 right = glm::cross(vec::up, forward);
    Vec3 wish = right * inputX + forward * inputY;
    if (glm::length(wish) > 1) wish = glm::normalize(wish);

    float speed = walkSpeed;
    if (prone) speed = proneSpeed;
    else if (crouched) speed = crouchSpeed;
    else if (canRun) speed = sprintSpeed;

    const Vec3 delta = wish * speed * speedMult * dt;
    if (glm::length(delta) > 0) transform().setPosition(transform().position() + clearPath(delta));
}

Vec3 PlayerMotor::clearPath(const Vec3& delta) {
    Physics* physics = engine().findModule<Physics>();
    if (!physics || !capsule) return delta;
    constexpr float kSkin = 0.02f;  // keeps the body from resting exactly on a surface
    const float length = glm::length(delta);
    const SphereCastQuery sweep{.origin = transform().position() + transform().rotation() * capsule->center(),
                                .radius = std::max(capsule->radius(), 0.01f),
                                .direction = delta,
                                .maxDistance = length + kSkin,
                                .mask = masks::kPlayerRays};
    if (!mayBlock(*physics, sweep)) return delta;
    const auto hit = physics->sphereCast(sweep);
    if (!hit) return delta;
    return delta * (std::max(0.0f, hit->distance - kSkin) / length);
}

// The sweep leaves out what the body already overlaps where it starts, so when all that
// lies along the way is already touching (zombies pressing on the player), nothing can
// stop it. Two overlap tests say so far more cheaply than the sweep, which works out a
// penetration depth for every pair that starts in contact only to drop the hit.
bool PlayerMotor::mayBlock(Physics& physics, const SphereCastQuery& sweep) {
    // A hit at `maxDistance` leaves the sphere within the conservative advance's
    // tolerance (a millimetre) of the path's bounding sphere; the pad covers it amply.
    constexpr float kPad = 0.05f;
    const float half = sweep.maxDistance * 0.5f;
    physics.overlapSphere({.center = sweep.origin + normalizedOrZero(sweep.direction) * half,
                           .radius = sweep.radius + half + kPad,
                           .mask = sweep.mask,
                           .triggers = sweep.triggers},
                          alongPath_);
    if (alongPath_.empty()) return false;
    // A concave mesh touches where one of its triangles does, yet another of them can
    // still stop the body: the sweep decides.
    for (const Collider* c : alongPath_)
        if (c->kind() == Collider::Kind::Mesh && !static_cast<const MeshCollider*>(c)->convex()) return true;
    physics.overlapSphere(
        {.center = sweep.origin, .radius = sweep.radius, .mask = sweep.mask, .triggers = sweep.triggers}, atStart_);
    return !std::ranges::all_of(alongPath_,
                                [&](const Collider* c) { return std::ranges::find(atStart_, c) != atStart_.end(); });
}

void PlayerMotor::describe(ClassBuilder<PlayerMotor>& c) {
    c.field("walkSpeed", &PlayerMotor::walkSpeed);
    c.field("sprintSpeed", &PlayerMotor::sprintSpeed);
    c.field("crouchSpeed", &PlayerMotor::crouchSpeed);
    c.field("proneSpeed", &PlayerMotor::proneSpeed);
    c.field("standingHeight", &PlayerMotor::standingHeight);
    c.field("crouchHeight", &PlayerMotor::crouchHeight);
    c.field("proneHeight", &PlayerMotor::proneHeight);
    c.field("leanDistance", &PlayerMotor::leanDistance);
    c.field("leanSpeed", &PlayerMotor::leanSpeed);
    c.field("capsule", &PlayerMotor::capsule);
    c.field("leanObj", &PlayerMotor::leanObj);
    c.field("leanCol", &PlayerMotor::leanCol);
    c.field("speedMult", &PlayerMotor::speedMult);
    c.method("cancelSprint", &PlayerMotor::cancelSprint);
    c.looksUp(CameraRig::lookup());
}

}  // namespace duskfall
