#pragma once
// MovePlayerAndCamera: the level's player mover on the player rig. One second of
// scaled time after the level starts it puts the player at one of four start points
// (`movePos`), drawn at random with equal chance, or at the first one on level 1.
// `ReleaseMainCameraAndMovePlayer` hands the view back from a cinematic camera to the
// player and places the player by the same rule.
//
// A point lands the player's body half its capsule height above the start point, so
// the capsule stands on it. A start point that is missing (fewer than four in the
// scene, or destroyed) is skipped.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace duskfall {

class CameraRig;
class PlayerMotor;

class MovePlayerAndCamera : public Component {
public:
    /// The start points (scene); at least four.
    std::vector<Ref<Transform>> movePos;
    /// The kit's parts of the rig, taken at start.
    Ref<PlayerMotor> motor;
    Ref<CameraRig> cameraRig;

    /// Places the player body and the camera at `position`.
    void MovePlayer(Vec3 position);
    /// Gives the view back to the player's camera and moves the player to a start point.
    void ReleaseMainCameraAndMovePlayer();

    /// Waits one second, then moves the player to its start point.
    Routine delay();

    void start() override;

    static void describe(ClassBuilder<MovePlayerAndCamera>& c);

private:
    void takeRigComponents();
    void moveToStartPoint();
    void moveToPoint(std::size_t index);
};

}  // namespace duskfall
