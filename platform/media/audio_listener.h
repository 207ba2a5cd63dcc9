#pragma once
// AudioListener: the ears of the scene, usually on the camera the player sees through.
// Sounds are heard from the enabled listener on an active object; a scene that
// switches cameras switches listeners with them. Headless nothing is heard and the
// listener keeps only its enabled state.

#include "platform/core/component.h"

namespace duskfall {

class AudioListener : public Component {};

}  // namespace duskfall
