/*
 * Puts the player on a start point, either from the delayed routine begun at level start or when
 * the view is handed back. Both paths meet in `moveToStartPoint`, which draws an index;
 * `moveToPoint` turns it into a position and `MovePlayer` applies it.
 */
#include "game/level/move_player_and_camera.h"

#include "game/common/store_keys.h"
#include "platform/core/engine.h"
#include "platform/fpskit/camera_rig.h"
#include "platform/fpskit/player_motor.h"
#include "platform/prefs/prefs.h"

namespace duskfall {

namespace {
constexpr int kStartPointCount = 4;
}

void MovePlayerAndCamera::describe(ClassBuilder<MovePlayerAndCamera>& c) {
    c.field("movePos", &MovePlayerAndCamera::movePos);
    c.field("motor", &MovePlayerAndCamera::motor);
    c.field("cameraRig", &MovePlayerAndCamera::cameraRig);
    c.method("MovePlayer", &MovePlayerAndCamera::MovePlayer);
    c.method("ReleaseMainCameraAndMovePlayer", &MovePlayerAndCamera::ReleaseMainCameraAndMovePlayer);
    c.method("delay", &MovePlayerAndCamera::delay);
    c.looksUp(CameraRig::lookup());
}

void MovePlayerAndCamera::start() {
    takeRigComponents();
    startRoutine("delay", delay());
}

void MovePlayerAndCamera::takeRigComponents() {
    cameraRig = CameraRig::find(engine());
    motor = getComponentInChildren<PlayerMotor>(true);
    // The motor below this object comes first; the rig's own is the fallback.
    if (!motor && cameraRig) motor = cameraRig->motor();
}

Routine MovePlayerAndCamera::delay() {
    co_await wait(1.0);
    moveToStartPoint();
}

void MovePlayerAndCamera::ReleaseMainCameraAndMovePlayer() {
    // Covers a call made before `start` has filled the references. If there is still no rig, only
    // the move happens.
    if (!cameraRig) takeRigComponents();
    if (cameraRig) cameraRig->followPlayer = true;
    moveToStartPoint();
}

void MovePlayerAndCamera::moveToStartPoint() {
    // The draw happens on every level so that the random sequence does not depend on
    // the level number; level 1 then always ends at the first point.
    const int r = random().range(0, kStartPointCount);
    moveToPoint(static_cast<std::size_t>(r));
    // A second move over the random one: if the first point is missing, the player stays at the
    // drawn point.
    if (prefs().getInt(keys::Level) == 1) moveToPoint(0);
}

void MovePlayerAndCamera::moveToPoint(std::size_t index) {
    if (index >= movePos.size() || !movePos[index]) return;
    // A capsule 1.8 high is raised by 0.9. Without a motor the offset is 0 and this object's own
    // transform is moved.
    const float halfHeight = motor ? motor->capsuleHeight() * 0.5f : 0.0f;
    MovePlayer(movePos[index]->position() + vec::up * halfHeight);
}

void MovePlayerAndCamera::MovePlayer(Vec3 position) {
    if (motor) {
        motor->moveTo(position);
    } else {
        transform().setPosition(position);
    }
}

}  // namespace duskfall
