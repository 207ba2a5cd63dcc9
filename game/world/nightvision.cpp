/*
 * Enabling is the trigger; with no flashlight set, it only switches itself off.
 */
#include "game/world/nightvision.h"

#include "platform/core/engine.h"

namespace duskfall {

void nightvision::onEnable() {
    if (flashlight) flashlight->setActive(!flashlight->activeSelf());
    setEnabled(false);
}

}  // namespace duskfall
