#pragma once
// PlayerMotor: the player's body on the player object ("FPS Player"). Each frame it
// reads the input mapper on the same object and keeps the movement state the game and
// the NPCs read: move inputs, sprint and the time it stopped, crouch, prone and
// prone-moving, the lean, and the flags water and carrying set. It moves the player
// object along the camera's flattened view; with a physics world it stops short of
// what is in the way (a sphere of the capsule's radius swept from its centre; what it
// already touches where it starts does not stop it).
//
// Read by the game: `capsule` and `capsuleHeight()` (NPC eye lines aim at a quarter of
// it), `leanObj` / `leanCol` / `leanAmt` (NPCs may target the lean object),
// `sprintActive`, `canRun`, `sprintStopTime`, `crouched`, `prone`, `proneMove`,
// `holdingBreath`, `drowning`, `dropTime` (stamped by the draggable-object handler),
// `holdingObject`, `hideWeapon`, `heightOffset`.
// Written by the game: `inputX` / `inputY` (zeroed at death), `speedMult` (the move-
// speed multiplier, 1 after bullet time), `cancelSprint()`, `moveTo()`.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_types.h"

namespace duskfall {

class InputMapper;
class Physics;

class PlayerMotor : public Component {
public:
    // Tuning (scene).
    float walkSpeed = 4;    ///< m/s
    float sprintSpeed = 8;  ///< m/s
    float crouchSpeed = 2;  ///< m/s
    float proneSpeed = 1;   ///< m/s
    /// Body height standing, crouched and prone (the capsule's height follows), metres.
    float standingHeight = 2;
    float crouchHeight = 1.2f;
    float proneHeight = 0.6f;
    /// Sideways offset of the lean object at full lean (metres) and lean rate (1/s).
    float leanDistance = 0.6f;
    float leanSpeed = 4;

    // Parts of the rig (scene).
    Ref<CapsuleCollider> capsule;  ///< the body capsule
    Ref<Transform> leanObj;        ///< moved sideways by the lean
    Ref<Collider> leanCol;         ///< the lean object's collider

    // State.
    float inputX = 0, inputY = 0;  ///< strafe (right +) and forward (+), -1..1
    bool sprintActive = false;     ///< the sprint button is held
    bool canRun = false;           ///< running now (sprint held, moving forward, standing)
    double sprintStopTime = -10;   ///< when running last stopped (scaled seconds)
    bool crouched = false;
    bool prone = false;
    bool proneMove = false;      ///< prone and moving
    float leanAmt = 0;           ///< -1 (left) .. 1 (right)
    bool holdingBreath = false;  ///< under water
    bool drowning = false;
    float speedMult = 1;         ///< move-speed multiplier
    double dropTime = -10;       ///< when a carried object was last dropped
    bool holdingObject = false;  ///< carrying an object (draggable-object handler)
    bool hideWeapon = false;     ///< the weapon is lowered (ladders, carrying)
    float heightOffset = 0;      ///< how much lower the eye is than standing (metres)

    /// The current body height (standing, crouched or prone).
    float capsuleHeight() const;
    /// Ends a sprint now (stamps `sprintStopTime` if one was running).
    void cancelSprint();
    /// Places the player body at a world point (the camera rig follows in its late update).
    void moveTo(const Vec3& position);

    void start() override;
    void update() override;

    static void describe(ClassBuilder<PlayerMotor>& c);

private:
    void readInput(const InputMapper& input);
    void updateLean(float target, float dt);
    void updateHeight();
    void move(float dt);
    /// `delta` shortened so the body stops short of what is in the way.
    Vec3 clearPath(const Vec3& delta);
    /// False when nothing along `sweep` can stop it (the sweep then needs no running).
    bool mayBlock(Physics& physics, const SphereCastQuery& sweep);

    std::vector<Collider*> alongPath_, atStart_;  // reused by mayBlock
};

}  // namespace duskfall
