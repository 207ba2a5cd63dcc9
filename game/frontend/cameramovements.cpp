/*
 * Runs a timed hand-over between cameras as a routine. OnCamera returns to its caller once the
 * routine is started, and the steps after the wait run when it resumes.
 */
#include "game/frontend/cameramovements.h"

#include "platform/core/engine.h"
#include "platform/media/animation.h"
#include "platform/media/audio_listener.h"

namespace duskfall {

namespace {

constexpr char introClip[] = "incamera";
constexpr double introSeconds = 1;

}  // namespace

void cameramovements::OnCamera() { startRoutine("OnCamera", switchCameras()); }

Routine cameramovements::switchCameras() {
    if (CameraTV)
        if (auto* animation = CameraTV->getComponent<Animation>()) animation->play(introClip);
    // The wait happens even when there was no clip to play, and its length is not tied to that of
    // the clip.
    co_await wait(introSeconds);
    setActiveIfSet(Controlpanel, true);
    if (Camera1) Camera1->setTargetTexture({});
    if (Camera2) Camera2->setTargetTexture({});
    if (Camera1)
        if (auto* listener = Camera1->gameObject().getComponent<AudioListener>()) listener->setEnabled(true);
    // No wait separates these steps, so the player's objects become active and the TV camera
    // inactive in the same resumption.
    setActiveIfSet(FpsCamera, true);
    setActiveIfSet(Weapons, true);
    setActiveIfSet(Player, true);
    setActiveIfSet(CameraTV, false);
}

void cameramovements::describe(ClassBuilder<cameramovements>& c) {
    c.field("Camera1", &cameramovements::Camera1);
    c.field("Camera2", &cameramovements::Camera2);
    c.field("CameraTV", &cameramovements::CameraTV);
    c.field("materialtv", &cameramovements::materialtv);
    c.field("Player", &cameramovements::Player);
    c.field("FpsCamera", &cameramovements::FpsCamera);
    c.field("Weapons", &cameramovements::Weapons);
    c.field("Controlpanel", &cameramovements::Controlpanel);
    c.method("OnCamera", &cameramovements::OnCamera);
}

}  // namespace duskfall
