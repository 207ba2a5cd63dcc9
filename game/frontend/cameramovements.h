#pragma once
// cameramovements: the level intro's switch from the TV camera to the player's view.
// `OnCamera` (triggered by the scene: an animation event or a button) plays "incamera"
// on `CameraTV`'s legacy animation, waits one second of scaled time (it stands still
// while the time scale is 0), then gives the screen back to the player: the control
// panel shows, both cameras draw to the screen again (no target texture), `Camera1`'s
// audio listener is switched on, the first-person camera, the weapons and the player
// body are activated and the TV camera is deactivated. Missing references skip their
// step.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"
#include "platform/ui/camera.h"
#include "platform/ui/texture.h"

namespace duskfall {

class cameramovements : public Component {
public:
    Ref<Camera> Camera1;
    Ref<Camera> Camera2;
    /// The TV camera's object, with the legacy animation that plays "incamera".
    Ref<GameObject> CameraTV;
    /// The TV's picture; the component does not use it.
    AssetRef<Texture> materialtv;
    Ref<GameObject> Player;
    Ref<GameObject> FpsCamera;
    Ref<GameObject> Weapons;
    /// The touch kit's on-screen controls.
    Ref<GameObject> Controlpanel;

    /// Starts the intro switch.
    void OnCamera();

    static void describe(ClassBuilder<cameramovements>& c);

private:
    Routine switchCameras();
};

}  // namespace duskfall
